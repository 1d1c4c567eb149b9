// The calculator window's behaviour: OK on the start-up card shows the
// calculator; Enter in any of its controls, or Calculate, calculates through
// the WebAssembly module and writes the produced outputs, then shows the
// outcome's message, if any, as a modal box. Between those, every change of
// a box recalculates after a pause in typing, and a message goes to the
// status line under the form instead. About opens the credits. The address
// carries the request, so that it can be shared and opened again.
'use strict';

(() => {
  const byId = (id) => document.getElementById(id);

  const form = byId('CalculatorForm');
  let calls = null; // set once the module is ready

  // A module that cannot load or compile (a host's policy without
  // 'wasm-unsafe-eval', a file cut short) says so; the address keeps its
  // request for the reload that may answer it.
  function moduleFailed() {
    byId('ModuleFailed').hidden = false;
    document.documentElement.dataset.ready = 'failed';
  }

  function startModule() {
    if (typeof createTallyvane !== 'function') {
      moduleFailed();
      return;
    }
    createTallyvane().then((module) => {
      calls = tallyvaneCalls(module);
      document.documentElement.dataset.ready = 'true';
      moduleReady();
    }, moduleFailed);
  }

  function request(extra) {
    return calls.requestJson(byId('cboVocation').value, byId('optPromoNo').checked,
      (id) => byId(id)?.value, extra);
  }

  // What only the plan and the characters need comes when first asked for.
  const later = (file) => import(`./${file}`);
  const planScript = () => later('later/plan.js');
  const charactersScript = () => later('later/characters.js');
  // The range whose plan is open, which the address carries.
  let planShown = '';

  // The request in the address: #vocation=Knight&promotion=yes&magic=0:0...
  // Each text is form-encoded on its own, so that the colon between start
  // and end is the only bare one and a colon typed into a box survives.
  const encode = (text) => new URLSearchParams([['', text]]).toString().slice(1);
  const decode = (text) => new URLSearchParams(`=${text}`).get('');

  function addressFragment() {
    const {vocation, promotionNo, ranges} = calls.fields;
    const parts = [
      `${vocation.option}=${encode(byId(vocation.id).value)}`,
      `${promotionNo.option}=${byId(promotionNo.id).checked ? 'no' : 'yes'}`,
    ];
    for (const {option, start, end} of ranges) {
      const done = byId(doneId(start.id)).value;
      parts.push(`${option}=${encode(byId(start.id).value)}:${encode(byId(end.id).value)}` +
        (done ? `:${encode(done)}` : ''));
    }
    if (planShown) {
      parts.push(`plan=${planShown}`);
    }
    return `#${parts.join('&')}`;
  }

  // A box takes no more than it could be typed into it, and never half a
  // character: a pair of surrogates is kept whole or left out.
  function fill(id, text) {
    const box = byId(id);
    let end = box.maxLength > 0 ? Math.min(box.maxLength, text.length) : text.length;
    if (end < text.length && /[\uD800-\uDBFF]/.test(text[end - 1]) && /[\uDC00-\uDFFF]/.test(text[end])) {
      --end;
    }
    box.value = text.slice(0, end);
  }

  // The boxes and choices as the page starts with them.
  function resetBoxes() {
    for (const control of form.elements) {
      if (control.type === 'radio') {
        control.checked = control.defaultChecked;
      } else if (control instanceof HTMLSelectElement) {
        control.selectedIndex = Math.max(0, [...control.options].findIndex((option) => option.defaultSelected));
      } else if (control instanceof HTMLInputElement && !control.readOnly) {
        control.value = control.defaultValue;
      }
    }
  }

  // Fills the boxes from the address, each key left out with its initial
  // value, as a page opened on it would be; returns whether it held a
  // request. An address without one changes nothing.
  let planAsked = '';
  function fillFromAddress() {
    const {vocation, promotionNo, ranges} = calls.fields;
    const pairs = location.hash.slice(1).split('&');
    const options = [vocation.option, promotionNo.option, ...ranges.map(({option}) => option)];
    if (pairs.some((pair) => options.includes(decode(pair.split('=')[0])))) {
      resetBoxes();
    }
    let found = false;
    planAsked = '';
    for (const pair of pairs) {
      const [rawKey, raw = ''] = pair.split(/=(.*)/s);
      const key = decode(rawKey);
      if (key === vocation.option) {
        found = true;
        const name = decode(raw);
        if ([...byId(vocation.id).options].some((option) => option.value === name)) {
          byId(vocation.id).value = name;
        }
      } else if (key === promotionNo.option) {
        found = true;
        const promotion = decode(raw);
        if (promotion === 'yes' || promotion === 'no') {
          byId(promotion === 'yes' ? 'optPromoYes' : promotionNo.id).checked = true;
        }
      } else if (key === 'plan') {
        // A plan of no range is ignored as an unknown key is.
        const option = decode(raw);
        planAsked = ranges.some((range) => range.option === option) ? option : '';
      } else {
        const range = ranges.find(({option}) => option === key);
        if (!range) {
          continue;
        }
        found = true;
        // Bare colons part start, end and the share done; an address
        // written with its colons encoded is parted at its first two.
        let texts = raw.includes(':') ? raw.split(':').map(decode) : decode(raw).split(':');
        if (texts.length > 3) {
          texts = [texts[0], texts[1], texts.slice(2).join(':')];
        }
        if (texts.length > 1) {
          fill(range.start.id, texts[0]);
          fill(range.end.id, texts[1]);
          fill(doneId(range.start.id), texts[2] ?? '');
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
  const statusLine = byId('Status');
  let invalidBox = null;
  // Results as one types: once typing pauses, so that a figure half typed
  // is not answered at every key.
  const TYPING_PAUSE = 250;
  let typingTimer = 0;

  // The box a message is about, from the answer's field and part.
  function boxOf(message) {
    const range = calls.fields.ranges.find(({option}) => option === message?.field);
    const text = range?.[message.part];
    return text ? byId(text.id) : null;
  }

  // The status line says the last calculation's message, naming its box,
  // which is marked invalid until a calculation no longer speaks of it.
  function sayMessage(message) {
    invalidBox?.removeAttribute('aria-invalid');
    invalidBox?.removeAttribute('aria-describedby');
    invalidBox = message ? boxOf(message) : null;
    invalidBox?.setAttribute('aria-invalid', 'true');
    invalidBox?.setAttribute('aria-describedby', 'Status');
    const name = invalidBox?.getAttribute('aria-label');
    statusLine.textContent = !message ? '' : name ? `${name}: ${message.text}` : message.text;
  }

  // An output the latest calculation did not produce no longer answers
  // the boxes: it is marked, and described as such, until one does.
  function writeOutputs(outputs) {
    const heard = [];
    for (const {key, id} of calls.outputs) {
      const box = byId(id);
      const produced = Object.hasOwn(outputs, key);
      if (produced) {
        box.value = outputs[key];
        heard.push(`${box.getAttribute('aria-label')} ${box.value}`);
      }
      box.classList.toggle('stale', !produced);
      if (produced) {
        box.removeAttribute('aria-describedby');
      } else {
        box.setAttribute('aria-describedby', 'StaleNote');
      }
    }
    return heard;
  }

  // A long text in a box may make an address a browser refuses to keep:
  // the calculation stands all the same.
  function keepAddress() {
    try {
      history.replaceState(history.state, '', addressFragment());
    } catch {
      // the address keeps what it had
    }
  }

  // What the plan and the characters are handed: the boxes, the module and
  // the message box.
  const page = {
    calls: () => calls,
    byId,
    fill,
    request,
    showMessage,
    calculate: () => calculateNow(),
    // The range whose plan shows, or '' once it is closed.
    planShown(option) {
      planShown = option;
      keepAddress();
    },
  };

  // A script that does not arrive, offline before it was ever kept, is
  // said rather than ignored.
  function run(script, action) {
    script().then((loaded) => action(loaded), () => showMessage({title: document.title, style: 'Warning',
      text: 'This part of the page could not be loaded. Reloading it while online may help.'}));
  }

  // A plan is of the boxes as they are. told: its refusal, if any, has been
  // shown already.
  function openPlan(option, told = false) {
    if (calls) {
      run(planScript, (plan) => plan.openPlan(page, option, told));
    }
  }

  // Each row's plan button is its start box's namesake: SkillPlan_0.
  byId('CalculatorForm').addEventListener('click', (event) => {
    const button = event.target.closest('.plan');
    const range = button && calls?.fields.ranges.find(({start}) => start.id.replace('Start', 'Plan') === button.id);
    if (range) {
      openPlan(range.option);
    }
  });
  byId('Characters').addEventListener('click', () => run(charactersScript, (characters) => characters.open(page)));

  // The last request is kept on the device once anything is calculated.
  function remember() {
    charactersScript().then((characters) => characters.remember(page), () => {});
  }

  // Calculates the boxes as they are. With modal, as Enter and Calculate
  // do, a message opens a box and the live region reads the outputs out;
  // otherwise the status line alone says it. Returns whether a message box
  // opened.
  function calculateNow(modal = true) {
    clearTimeout(typingTimer);
    if (!calls) {
      return false; // not ready yet: nothing is said, and every typed text stays
    }
    let outcome = null;
    try {
      const answer = calls.answer(request());
      outcome = answer === null ? null : JSON.parse(answer);
    } catch {
      outcome = null;
    }
    keepAddress();
    remember();
    // A request the module would not take is told as the window tells a
    // calculation that failed.
    if (!outcome || outcome.message?.code === 'usage' || typeof outcome.outputs !== 'object') {
      outcome = {outputs: {}, message: calls.generalError};
    }
    const heard = writeOutputs(outcome.outputs);
    sayMessage(outcome.message);
    if (!modal) {
      return false;
    }
    announcement.textContent = outcome.message ? '' : heard.join(', ');
    if (outcome.message) {
      showMessage(outcome.message);
      return true;
    }
    return false;
  }

  // Like the window's key preview: Enter in any control calculates, and
  // then still reaches the control. In a box it would also submit the
  // form: that is held back, so that one press calculates once.
  form.addEventListener('keydown', (event) => {
    // A plan button calculates when pressed.
    if (event.key !== 'Enter' || event.isComposing || messageBox.open || event.target.matches('#Calculate, .plan')) {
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

  function calculateSoon() {
    clearTimeout(typingTimer);
    if (calls && !byId('Mainform').hidden) {
      typingTimer = setTimeout(() => calculateNow(false), TYPING_PAUSE);
    }
  }
  form.addEventListener('input', calculateSoon);
  form.addEventListener('change', calculateSoon);

  // An address with a request fills the boxes once the module has named
  // them, and is calculated as soon as the calculator shows and the module
  // can answer, whichever comes last.
  let calculateOnShow = false;

  function calculateFromAddress() {
    if (calculateOnShow && calls && !byId('Mainform').hidden) {
      calculateOnShow = false;
      const told = calculateNow();
      // The plan of levels past what the calculation's 32 bits hold opens
      // after its general error.
      if (planAsked && told) {
        messageBox.addEventListener('close', () => openPlan(planAsked, true), {once: true});
      } else if (planAsked) {
        openPlan(planAsked);
      }
    }
  }

  // A link opened in this tab changes only the fragment: it is read as a
  // page opened on it would read it. The page's own replaceState never
  // comes here.
  addEventListener('hashchange', () => {
    if (calls && !messageBox.open) {
      calculateOnShow = fillFromAddress();
      calculateFromAddress();
    }
  });

  byId('Command1').addEventListener('click', () => {
    byId('SplashScreen').hidden = true;
    byId('Mainform').hidden = false;
    byId('cboVocation').focus();
    calculateFromAddress();
  });

  const about = byId('Aboutform');
  byId('About').addEventListener('click', () => {
    if (!about.open) {
      about.showModal();
    }
    byId('AboutClose').focus();
  });
  byId('AboutClose').addEventListener('click', () => about.close());
  about.addEventListener('close', () => byId('About').focus());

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

  byId('UpdateLater').addEventListener('click', () => {
    byId('UpdateReady').hidden = true;
  });

  byId('Reload').addEventListener('click', () => {
    const waiting = registration?.waiting;
    if (!waiting) {
      location.reload(); // already taken over, by another tab's Reload
      return;
    }
    reloadAsked = true;
    waiting.postMessage({type: 'SKIP_WAITING'});
  });

  // A request in the address wins over the one kept on the device.
  async function moduleReady() {
    calculateOnShow = fillFromAddress() ||
      (stored() && await charactersScript().then((characters) => characters.restore(page), () => false));
    calculateFromAddress();
    registerWorker();
  }

  // Whether the device keeps anything of the page's, without loading the
  // code that reads it; storage a browser refuses is none.
  function stored() {
    try {
      return localStorage.length > 0;
    } catch {
      return false;
    }
  }

  startModule();
})();
