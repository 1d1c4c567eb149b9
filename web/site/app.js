// The calculator window's behaviour: OK on the start-up card shows the
// calculator; Enter in any of its controls, or Calculate, calculates through
// the WebAssembly module and writes the produced outputs, then shows the
// outcome's message, if any, as a modal box; About opens the credits. The
// address carries the request, so that it can be shared and opened again.
'use strict';

(() => {
  const byId = (id) => document.getElementById(id);

  // The outputs in the order the window writes them, by their JSON keys.
  const OUTPUTS = [
    ['magMana', 'MagMana'],
    ['magDuration', 'MagDuration'],
    ['skillDuration0', 'SkillDuration_0'],
    ['skillDuration1', 'SkillDuration_1'],
    ['skillDuration2', 'SkillDuration_2'],
    ['minDuration', 'MinDuration'],
    ['maxDuration', 'MaxDuration'],
    ['experience', 'Experience'],
  ];
  const RANGES = [
    ['magic', 'MagStart', 'MagEnd'],
    ['fist', 'SkillStart_0', 'SkillEnd_0'],
    ['sword', 'SkillStart_1', 'SkillEnd_1'],
    ['shielding', 'SkillStart_2', 'SkillEnd_2'],
    ['distance', 'DistStart', 'DistEnd'],
    ['level', 'ExpStart', 'ExpEnd'],
  ];

  // Set once the module is ready: calculate(requestJson) answers with the
  // module's outcome, or null when the request could not be handed over.
  let calculate = null;
  let generalError = null;

  function startModule() {
    if (typeof createTallyvane !== 'function') {
      return;
    }
    createTallyvane().then((module) => {
      generalError = JSON.parse(module.UTF8ToString(module._tallyvane_general_error())).message;
      // One buffer for every request the module takes; a longer one is
      // refused here, before any of it is copied in.
      const limit = module._tallyvane_request_limit();
      const buffer = module._malloc(limit + 1);
      calculate = (requestJson) => {
        // Every UTF-16 unit is at least one byte of UTF-8: a quick refusal
        // of a long text before it is measured.
        if (buffer === 0 || requestJson.length > limit || module.lengthBytesUTF8(requestJson) > limit) {
          return null;
        }
        module.stringToUTF8(requestJson, buffer, limit + 1);
        return JSON.parse(module.UTF8ToString(module._tallyvane_calculate(buffer)));
      };
      document.documentElement.dataset.ready = 'true';
      moduleReady();
    });
  }

  // A range is START:END, so a colon inside a field cannot be sent as it
  // is. A text with a colon is never a number, and the calculation only
  // asks of a field whether it is a number and which: any other text that
  // is not one stands in for it with the same outcome.
  function fieldText(id) {
    const text = byId(id).value;
    return text.includes(':') ? 'x' : text;
  }

  function request() {
    const fields = {
      vocation: byId('cboVocation').value,
      promotion: byId('optPromoNo').checked ? 'no' : 'yes',
    };
    for (const [key, start, end] of RANGES) {
      fields[key] = `${fieldText(start)}:${fieldText(end)}`;
    }
    return JSON.stringify(fields);
  }

  // The request in the address: #vocation=Knight&promotion=yes&magic=0:0...
  // Each text is form-encoded on its own, so that the colon between start
  // and end is the only bare one and a colon typed into a box survives.
  const encode = (text) => new URLSearchParams([['', text]]).toString().slice(1);
  const decode = (text) => new URLSearchParams(`=${text}`).get('');

  function addressFragment() {
    const parts = [
      `vocation=${encode(byId('cboVocation').value)}`,
      `promotion=${byId('optPromoNo').checked ? 'no' : 'yes'}`,
    ];
    for (const [key, start, end] of RANGES) {
      parts.push(`${key}=${encode(byId(start).value)}:${encode(byId(end).value)}`);
    }
    return `#${parts.join('&')}`;
  }

  // A box takes no more than it could be typed into it.
  function fill(id, text) {
    const box = byId(id);
    box.value = box.maxLength > 0 ? text.slice(0, box.maxLength) : text;
  }

  // Fills the boxes from the address; returns whether it held a request.
  function fillFromAddress() {
    let found = false;
    for (const pair of location.hash.slice(1).split('&')) {
      const [rawKey, raw = ''] = pair.split(/=(.*)/s);
      const key = decode(rawKey);
      if (key === 'vocation') {
        found = true;
        const vocation = decode(raw);
        if ([...byId('cboVocation').options].some((option) => option.value === vocation)) {
          byId('cboVocation').value = vocation;
        }
      } else if (key === 'promotion') {
        found = true;
        const promotion = decode(raw);
        if (promotion === 'yes' || promotion === 'no') {
          byId(promotion === 'yes' ? 'optPromoYes' : 'optPromoNo').checked = true;
        }
      } else {
        const range = RANGES.find(([name]) => name === key);
        if (!range) {
          continue;
        }
        found = true;
        // A bare colon parts the two texts; an address written with the
        // colon encoded is parted at its first one.
        const colon = raw.indexOf(':');
        let texts = colon >= 0 ? [decode(raw.slice(0, colon)), decode(raw.slice(colon + 1))] : null;
        if (!texts) {
          const whole = decode(raw);
          const at = whole.indexOf(':');
          texts = at >= 0 ? [whole.slice(0, at), whole.slice(at + 1)] : null;
        }
        if (texts) {
          fill(range[1], texts[0]);
          fill(range[2], texts[1]);
        }
      }
    }
    return found;
  }

  const messageBox = byId('MessageBox');
  let returnFocus = null;

  function showMessage(message) {
    byId('MessageBox-title').textContent = message.title;
    byId('MessageBox-text').textContent = message.text;
    byId('MessageBox-icon').hidden = message.style !== 'Warning';
    messageBox.setAttribute('role', message.style === 'Warning' ? 'alertdialog' : 'dialog');
    returnFocus = document.activeElement;
    messageBox.showModal();
    byId('MessageBox-ok').focus();
  }

  byId('MessageBox-ok').addEventListener('click', () => messageBox.close());
  messageBox.addEventListener('close', () => {
    if (returnFocus && returnFocus.isConnected) {
      returnFocus.focus();
    }
    returnFocus = null;
  });

  const announcement = byId('Announcement');

  // Returns whether a message box opened.
  function calculateNow() {
    if (!calculate) {
      return false; // not ready yet: nothing is said, and every typed text stays
    }
    let outcome = null;
    try {
      outcome = calculate(request());
    } catch {
      outcome = null;
    }
    history.replaceState(history.state, '', addressFragment());
    // A request the module would not take is told as the window tells a
    // calculation that failed.
    if (!outcome || outcome.message?.code === 'usage' || typeof outcome.outputs !== 'object') {
      announcement.textContent = '';
      showMessage(generalError);
      return true;
    }
    const heard = [];
    for (const [key, id] of OUTPUTS) {
      if (Object.hasOwn(outcome.outputs, key)) {
        const box = byId(id);
        box.value = outcome.outputs[key];
        heard.push(`${box.getAttribute('aria-label')} ${box.value}`);
      }
    }
    announcement.textContent = heard.join(', ');
    if (outcome.message) {
      showMessage(outcome.message);
      return true;
    }
    return false;
  }

  const form = byId('CalculatorForm');
  // Like the window's key preview: Enter in any control calculates, and
  // then still reaches the control. In a box it would also submit the
  // form: that is held back, so that one press calculates once.
  form.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || event.isComposing || messageBox.open || event.target === byId('Calculate')) {
      return;
    }
    if (event.target instanceof HTMLInputElement) {
      event.preventDefault();
    }
    // With a message box open, the key must not go on to press its OK,
    // which now has the focus.
    if (calculateNow()) {
      event.preventDefault();
    }
  });
  // Calculate, and a phone keyboard's Go.
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (!messageBox.open) {
      calculateNow();
    }
  });

  // An address with a request is calculated as soon as the calculator shows
  // and the module can answer, whichever comes last.
  let calculateOnShow = fillFromAddress();

  function calculateFromAddress() {
    if (calculateOnShow && calculate && !byId('Mainform').hidden) {
      calculateOnShow = false;
      calculateNow();
    }
  }

  byId('Command1').addEventListener('click', () => {
    byId('SplashScreen').hidden = true;
    byId('Mainform').hidden = false;
    byId('cboVocation').focus();
    calculateFromAddress();
  });

  const about = byId('Aboutform');
  byId('About').addEventListener('click', () => {
    if (!about.open) {
      about.show();
    }
    byId('AboutClose').focus();
  });
  byId('AboutClose').addEventListener('click', () => about.close());
  about.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      about.close();
      byId('About').focus();
    }
  });

  // Offline use and updates. The worker is registered once the module is
  // ready, so that its precache does not compete with the module for the
  // link. A new build's worker waits until the player asks for it.
  let reloadAsked = false;
  let registration = null;

  function offerUpdate(worker) {
    if (worker && navigator.serviceWorker.controller) {
      byId('UpdateReady').hidden = false;
    }
  }

  function registerWorker() {
    if (!('serviceWorker' in navigator)) {
      return;
    }
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (reloadAsked) {
        reloadAsked = false;
        location.reload();
      }
    });
    navigator.serviceWorker.register('sw.js').then((registered) => {
      registration = registered;
      offerUpdate(registered.waiting);
      registered.addEventListener('updatefound', () => {
        const worker = registered.installing;
        worker?.addEventListener('statechange', () => {
          if (worker.state === 'installed') {
            offerUpdate(worker);
          }
        });
      });
      // A page left open for days still hears of a new build.
      document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'visible') {
          registered.update().catch(() => {});
        }
      });
    }).catch(() => {});
  }

  byId('Reload').addEventListener('click', () => {
    const waiting = registration?.waiting;
    if (!waiting) {
      location.reload(); // already taken over, by another tab's Reload
      return;
    }
    reloadAsked = true;
    waiting.postMessage({type: 'SKIP_WAITING'});
  });

  function moduleReady() {
    calculateFromAddress();
    registerWorker();
  }

  startModule();
})();
