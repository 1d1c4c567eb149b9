// The calculator window's behaviour: OK on the start-up card shows the
// calculator; Enter in any of its controls calculates through the
// WebAssembly module and writes the produced outputs, then shows the
// outcome's message, if any, as a modal box; About opens the credits.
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
  const APPLICATION_TITLE = 'Ledgerwick';

  let calls = null; // set once the module is ready

  function startModule() {
    if (typeof createTallyvane !== 'function') {
      return;
    }
    createTallyvane().then((module) => {
      calls = tallyvaneCalls(module);
      document.documentElement.dataset.ready = 'true';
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
    return calls.requestJson(byId('cboVocation').value, byId('optPromoNo').checked, fieldText);
  }

  const messageBox = byId('MessageBox');
  let returnFocus = null;

  function showMessage(message) {
    byId('MessageBox-title').textContent = message.title || APPLICATION_TITLE;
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

  // Returns whether a message box opened.
  function calculateNow() {
    if (!calls) {
      return false; // not ready yet: nothing is said, and every typed text stays
    }
    const outcome = JSON.parse(calls.answer(request()));
    if (outcome.message?.code === 'usage') {
      throw new Error(`the calculator refused the request: ${outcome.message.text}`);
    }
    for (const [key, id] of OUTPUTS) {
      if (Object.hasOwn(outcome.outputs, key)) {
        byId(id).value = outcome.outputs[key];
      }
    }
    if (outcome.message) {
      showMessage(outcome.message);
      return true;
    }
    return false;
  }

  // Like the window's key preview: Enter in any control calculates, and
  // then still reaches the control.
  byId('Mainform').addEventListener('keydown', (event) => {
    // With a message box open, the key must not go on to press its OK,
    // which now has the focus.
    if (event.key === 'Enter' && !event.isComposing && !messageBox.open && calculateNow()) {
      event.preventDefault();
    }
  });

  byId('Command1').addEventListener('click', () => {
    byId('SplashScreen').hidden = true;
    byId('Mainform').hidden = false;
    byId('cboVocation').focus();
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

  startModule();
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    });
  }
})();
