// The web edition in each engine players use, one table of cases run in
// Chromium, Firefox and WebKit (TALLYVANE_ENGINE picks one; all three
// without it). Each engine's browser starts once and runs the cases in
// fresh tabs. What the page must show comes from the windows' forms.
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {cp, mkdir, mkdtemp, readFile, rm, writeFile} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';
import {serve} from '../../web/serve.mjs';
import {messageBox, serveSite, SITE, siteName, SOURCE_DIR} from './browser.mjs';
import {serveCached} from './cachingserver.mjs';
import {ENGINES, launchEngine} from './engines.mjs';
import {calculatorForm, splashForm} from './forms.mjs';
import {planCases} from './plancases.mjs';

// Each engine's pictures, to look at; docs/ has the ones the README shows.
const SHOTS = process.env.TALLYVANE_ENGINE_SCREENSHOTS ?? join(SOURCE_DIR, 'build/web-screenshots');
const TIMEOUT = {timeout: 180000};
const FORM = calculatorForm();
const SPLASH = splashForm();
const TITLE = 'Tallyvane 1.0';
const GENERAL_ERROR = {title: `${TITLE} - Error`,
  text: 'An error occured. This might be caused by invalid form values.', icon: true};
// The web edition's own buttons, after the frames and before About.
const CALCULATE = 'Calculate';
const CHARACTERS = 'Characters';
// The web edition's own controls of each range, its share box and its plan
// button, after the range's last output: [that output, the range's name].
const OWN_ROWS = [['Mana to spend', 'Magic level'], ['Experience', 'Experience level'],
  ['Fist fighting duration', 'Fist fighting'], ['Sword, club and axe fighting duration', 'Sword, club and axe fighting'],
  ['Shielding duration', 'Shielding'], ['Distance fighting maximum duration', 'Distance fighting']];
// The outputs in the order a calculation writes them, as the live region
// reads them out.
const ANNOUNCED = ['MagMana', 'MagDuration', 'SkillDuration_0', 'SkillDuration_1', 'SkillDuration_2', 'MinDuration',
  'MaxDuration', 'Experience'];
const ADDRESS_KEYS = [['magic', 'MagStart', 'MagEnd'], ['fist', 'SkillStart_0', 'SkillEnd_0'],
  ['sword', 'SkillStart_1', 'SkillEnd_1'], ['shielding', 'SkillStart_2', 'SkillEnd_2'],
  ['distance', 'DistStart', 'DistEnd'], ['level', 'ExpStart', 'ExpEnd']];
const PHONE = {width: 360, height: 740, deviceScaleFactor: 2};
const DESKTOP = {width: 1280, height: 800};

const BOX_ID = new Map(FORM.boxes.map((box) => [box.name, box.id]));
const idOf = (name) => BOX_ID.get(name) ?? FORM.radios.find((radio) => radio.name === name)?.id ??
  FORM.comboBoxes.find((box) => box.name === name)?.id ?? assert.fail(`no control named ${name}`);

async function ready(tab) {
  await tab.waitFor(() => document.documentElement.dataset.ready === 'true');
}

async function calculator(engine, address, options) {
  const tab = await engine.open(address, options);
  await ready(tab);
  await tab.click(`#${SPLASH.buttons[0].id}`);
  await tab.waitFor(() => !document.getElementById('Mainform').hidden);
  return tab;
}

// Types into the box as a player does: a click into it, everything
// selected and deleted, then the text key by key.
async function setText(tab, name, text) {
  const id = idOf(name);
  await tab.click(`#${id}`);
  await tab.evaluate((box) => document.getElementById(box).select(), id);
  await tab.press('Backspace');
  if (text) {
    await tab.type(text);
  }
}

async function focusBox(tab, name) {
  await tab.evaluate((id) => document.getElementById(id).focus(), idOf(name));
}

async function outputs(tab) {
  return tab.evaluate((boxes) => Object.fromEntries(boxes.map(({id, name}) =>
    [name, document.getElementById(id).value])), FORM.boxes.filter((box) => box.output));
}


async function closeMessage(tab, key) {
  await tab.press(key);
  await tab.waitFor(() => !document.getElementById('MessageBox').open);
}

// Until a calculation that typing set off has run: the page waits for a
// pause of a quarter second, and a later timer of the page's fires later.
async function settle(tab) {
  await tab.evaluate(() => new Promise((done) => setTimeout(done, 600)));
}

// Every calculation the page makes ends in one replaceState, so counting
// them counts the calculations; the count starts once typing has settled.
async function countCalculations(tab) {
  await settle(tab);
  await tab.evaluate(() => {
    window.tallyvaneCalculations = 0;
    const replace = history.replaceState.bind(history);
    history.replaceState = (...args) => {
      ++window.tallyvaneCalculations;
      return replace(...args);
    };
  });
  return async () => tab.evaluate(() => window.tallyvaneCalculations);
}

// What marks the page shows on the status line, the boxes and the outputs.
// An output is stale when it is both seen as such (its dashed edge) and
// described as such; one that is only one of them is half marked.
const STALE = 'Not calculated from the boxes as they are now';
async function marks(tab) {
  return tab.evaluate((ids, note) => {
    const status = document.getElementById('Status');
    const described = (box) => (box.getAttribute('aria-describedby') ?? '').split(' ')
      .map((id) => document.getElementById(id)?.textContent).includes(note);
    const seen = (box) => getComputedStyle(box).borderTopStyle === 'dashed';
    const boxes = ids.map((id) => document.getElementById(id));
    return {
      status: status.textContent,
      invalid: [...document.querySelectorAll('[aria-invalid="true"]')].map((box) => {
        // Seen as well: a border of its own colour.
        const style = getComputedStyle(box);
        return `${box.id}${style.borderTopWidth === '2px' ? '' : ' (not seen)'}`;
      }),
      stale: boxes.filter((box) => described(box) && seen(box)).map((box) => box.id),
      half: boxes.filter((box) => described(box) !== seen(box)).map((box) => box.id),
      dialog: document.getElementById('MessageBox').open,
    };
  }, ANNOUNCED, STALE);
}

async function waitForText(tab, id, text) {
  await tab.waitFor((box, value) => document.getElementById(box).value === value, id, text);
}

let axeSource;
async function axeViolations(tab) {
  axeSource ??= await readFile(join(SOURCE_DIR, 'tests/web/node_modules/axe-core/axe.min.js'), 'utf8');
  if (!(await tab.evaluate(() => typeof window.axe === 'object'))) {
    await tab.addScript(axeSource);
  }
  return tab.evaluate(async () => {
    const results = await window.axe.run(document, {resultTypes: ['violations']});
    return results.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
  });
}

// Requests anywhere but the page's own server, as the page saw them.
async function foreignRequests(tab) {
  return tab.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name)
    .filter((name) => new URL(name).origin !== location.origin));
}

// Every visible element that starts left of the page, where nobody can
// scroll, or ends right of what scrolling reaches; and every caption or
// box whose text does not fit it.
async function outOfReach(tab, root) {
  return tab.evaluate((rootSelector) => {
    const found = [];
    const away = new Set();
    const reach = document.scrollingElement.scrollWidth;
    const describe = (element) => `${element.tagName.toLowerCase()}${element.id ? `#${element.id}` : ''}` +
      ` "${(element.textContent || element.value || '').trim().slice(0, 24)}"`;
    for (const element of document.querySelectorAll(`${rootSelector}, ${rootSelector} *, footer, footer *`)) {
      if (element.closest('.visually-hidden') || element.getClientRects().length === 0) {
        continue;
      }
      const box = element.getBoundingClientRect();
      const left = box.left + scrollX;
      // The outermost element out of reach says it; its contents go with it.
      const outside = left < -0.5 || box.right + scrollX > reach + 0.5;
      if (outside) {
        away.add(element);
      }
      if (outside && !away.has(element.parentElement)) {
        found.push(left < -0.5 ? `${describe(element)} at x = ${Math.round(left)}`
          : `${describe(element)} ends at x = ${Math.round(box.right + scrollX)} of ${reach}`);
      }
      if (element.matches('input, legend, label, button, h1, .head, #Promotion') &&
          (element.scrollWidth > element.clientWidth + 1 || element.scrollHeight > element.clientHeight + 1)) {
        found.push(`${describe(element)} cut: ${element.scrollWidth}x${element.scrollHeight} in ` +
          `${element.clientWidth}x${element.clientHeight}`);
      }
    }
    return found;
  }, root);
}

// The widest figures the outputs can show.
const WIDEST = [['MagMana', '2147483647 Mana'], ['MagDuration', '596523:14'], ['Experience', '-2146502600'],
  ['SkillDuration_0', '596523:14'], ['MinDuration', '596523:14'], ['MaxDuration', '596523:14']];

async function showWidest(tab) {
  await tab.evaluate((figures) => {
    for (const [id, text] of figures) {
      document.getElementById(id).value = text;
    }
  }, WIDEST);
}

// The frames' boxes, rounded to a tenth of a pixel.
async function frameBoxes(tab) {
  return tab.evaluate((ids) => ids.map((id) => {
    const box = document.getElementById(id).getBoundingClientRect();
    return [id, ...[box.x, box.y, box.width, box.height].map((v) => Math.round(v * 10) / 10)];
  }), [...FORM.frames.map((frame) => frame.id), 'Mainform']);
}

// How much taller than its contents each frame is: the room between its
// last child and its bottom padding.
async function frameSlack(tab) {
  return tab.evaluate((ids) => ids.map((id) => {
    const frame = document.getElementById(id);
    const style = getComputedStyle(frame);
    const bottom = frame.getBoundingClientRect().bottom - parseFloat(style.borderBottomWidth) -
      parseFloat(style.paddingBottom);
    const children = [...frame.children].filter((child) => child.getClientRects().length > 0 &&
      getComputedStyle(child).position !== 'absolute');
    const last = Math.max(...children.map((child) => child.getBoundingClientRect().bottom +
      parseFloat(getComputedStyle(child).marginBottom)));
    return [id, Math.round(bottom - last)];
  }), FORM.frames.map((frame) => frame.id));
}

// A copy of the built site that is a later build: another page, another
// script under its own content's name, and another worker, so another cache.
async function laterBuild(folder) {
  await cp(SITE, folder, {recursive: true});
  const script = siteName('app.js');
  const changed = `${await readFile(join(folder, script), 'utf8')}\ndocument.documentElement.dataset.build = 'later';\n`;
  const hash = createHash('sha256').update(changed).digest('hex').slice(0, 8);
  const renamed = script.replace(/\.[0-9a-f]{8}\.js$/, `.${hash}.js`);
  await writeFile(join(folder, renamed), changed);
  await rm(join(folder, script));
  const page = join(folder, 'index.html');
  const html = await readFile(page, 'utf8');
  const later = html.replace('<meta charset="utf-8">',
    '<meta charset="utf-8">\n<meta name="tallyvane-build" content="later">').replace(`"${script}"`, `"${renamed}"`);
  assert.ok(later.includes(`"${renamed}"`), `the page names ${script}`);
  await writeFile(page, later);
  const worker = join(folder, 'sw.js');
  const source = await readFile(worker, 'utf8');
  const sum = (text) => createHash('sha256').update(text).digest('hex');
  const next = source.replace(/(['"`])tallyvane-/, '$1tallyvane-later-').replace(`'./${script}'`, `'./${renamed}'`)
    .replace(`'${sum(html)}'`, `'${sum(later)}'`);
  assert.notEqual(next, source, 'the worker names its cache tallyvane-...');
  assert.ok(next.includes(`'./${renamed}'`), `the worker keeps ${script}`);
  assert.ok(next.includes(`'${sum(later)}'`), 'the worker holds the page\'s SHA-256');
  await writeFile(worker, `${next}\n// later build\n`);
  return renamed;
}

const CASES = [
  ['the start-up card shows its picture and OK, which opens the calculator', async (engine, site) => {
    const tab = await engine.open(site.address);
    try {
      assert.equal(await tab.evaluate(() => document.title), TITLE);
      const picture = await tab.evaluate(() => {
        const image = document.querySelector('#SplashScreen img');
        return {drawn: image.complete && image.naturalWidth > 0, alt: image.alt};
      });
      assert.ok(picture.drawn, 'start-up picture drawn');
      assert.match(picture.alt, /^Tallyvane 1\.0/);
      const ok = SPLASH.buttons[0];
      assert.equal(await tab.findByName(ok.text, 'button'), ok.id);
      // autofocus lands once the engine has run its focus steps after load,
      // which a busy machine can put off for a moment.
      await tab.waitFor((id) => document.activeElement?.id === id, ok.id).catch(() => {});
      assert.equal(await tab.evaluate(() => document.activeElement?.id), ok.id);
      assert.equal(await tab.evaluate(() => document.getElementById('Mainform').hidden), true);
      assert.deepEqual(await axeViolations(tab), []);
      await ready(tab);
      await tab.press('Enter');
      await tab.waitFor(() => !document.getElementById('Mainform').hidden);
      assert.equal(await tab.evaluate(() => document.getElementById('SplashScreen').hidden), true);
      assert.equal(await tab.evaluate(() => document.activeElement?.id), FORM.comboBoxes[0].id);
      assert.deepEqual(await tab.errors(), []);
      assert.deepEqual(await foreignRequests(tab), []);
    } finally {
      await tab.close();
    }
  }],

  ['the calculator has the window\'s captions, names, texts and tab order', async (engine, site) => {
    const tab = await calculator(engine, site.address);
    try {
      const shown = await tab.evaluate((form) => {
        const text = (id) => document.getElementById(id)?.textContent.trim();
        return {
          frames: form.frames.map(({id}) => document.getElementById(id)?.innerText.trim().split('\n')[0].trim()),
          labels: form.labels.map(([id]) => [id, text(id)]),
          tips: form.pictures.map(({id}) => document.getElementById(id)?.title),
          boxes: form.boxes.map(({id}) => {
            const box = document.getElementById(id);
            return {value: box.value, output: box.readOnly, maxLength: box.maxLength > 0 ? box.maxLength : null};
          }),
          radios: form.radios.map(({id}) => {
            const radio = document.getElementById(id);
            return {text: radio.closest('label')?.textContent.trim(), checked: radio.checked};
          }),
          buttons: form.buttons.map(({id}) => text(id)),
          ids: [...document.querySelectorAll('[id]')].map((element) => element.id),
        };
      }, FORM);
      assert.deepEqual(shown.frames, FORM.frames.map((frame) => frame.title));
      assert.deepEqual(shown.labels, FORM.labels);
      assert.deepEqual(shown.tips, FORM.pictures.map((picture) => picture.toolTip));
      // A box the window leaves unlimited takes the page's bound of 40.
      assert.deepEqual(shown.boxes, FORM.boxes.map(({text, output, maxLength}) => ({value: text, output,
        maxLength: maxLength ?? (output ? null : 40)})));
      assert.deepEqual(shown.radios, FORM.radios.map(({text, checked}) => ({text, checked})));
      // Distance's two figures keep their names in sight once calculated.
      assert.deepEqual(await tab.evaluate(() => ['MinDuration', 'MaxDuration'].map((id) => {
        const label = document.getElementById(id).labels[0];
        return [label?.textContent, label?.getClientRects().length > 0];
      })), [['minimum', true], ['maximum', true]]);
      assert.deepEqual(shown.buttons, FORM.buttons.map((button) => button.text));
      assert.deepEqual(shown.ids.filter((id, i) => shown.ids.indexOf(id) !== i), [], 'ids used twice');

      // The names a screen reader finds, in this engine's accessibility tree.
      for (const {id, name} of [...FORM.boxes, ...FORM.radios, ...FORM.comboBoxes]) {
        assert.equal(await tab.findByName(name, FORM.boxes.some((box) => box.id === id) ? 'textbox' : undefined), id,
          name);
      }
      for (const {id, title} of FORM.frames) {
        assert.equal(await tab.findByName(title, 'group'), id, title);
      }
      for (const {id, name} of FORM.pictures) {
        assert.equal(await tab.findByName(name, 'image'), id, name);
      }
      for (const {id, text} of FORM.buttons) {
        assert.equal(await tab.findByName(text, 'button'), id, text);
      }

      // The phone's keyboard: digits, and an action key that calculates.
      const keyboards = await tab.evaluate((form) => form.boxes.map(({id}) => {
        const box = document.getElementById(id);
        // The attributes, since not every engine reflects them.
        return [id, box.readOnly ? null : box.getAttribute('inputmode'),
          box.readOnly ? null : box.getAttribute('enterkeyhint')];
      }), FORM);
      assert.deepEqual(keyboards, FORM.boxes.map(({id, output}) => [id, output ? null : 'decimal',
        output ? null : 'go']));

      const expected = [...FORM.tabOrder];
      expected.splice(expected.indexOf(FORM.buttons.at(-1).text), 0, CALCULATE, CHARACTERS);
      for (const [after, name] of OWN_ROWS) {
        expected.splice(expected.indexOf(after) + 1, 0, `${name} done percent`, `Level by level: ${name}`);
      }
      const order = [];
      for (let i = 0; i < expected.length; ++i) {
        order.push(await tab.evaluate(() => document.activeElement.getAttribute('aria-label') ??
          document.activeElement.textContent.trim()));
        await tab.press('Tab');
      }
      assert.deepEqual(order, expected);
      assert.deepEqual(await axeViolations(tab), []);
      assert.deepEqual(await tab.errors(), []);
    } finally {
      await tab.close();
    }
  }],

  ['calculates by real keys: Enter in any control, once, read out by the live region', async (engine, site) => {
    const tab = await calculator(engine, site.address);
    try {
      const calculations = await countCalculations(tab);
      // [changes, control that gets Enter, outputs that change]
      const cases = [
        [[['Experience end level', '2']], 'Experience end level',
          {'Distance fighting minimum duration': '00:00', 'Distance fighting maximum duration': '00:00'}],
        [[['Vocation', 'Sorcerer'], ['Magic level end', '50']], 'Magic level end',
          {'Mana to spend': '465540 Mana', 'Magic level regeneration time': '517:16'}],
        [[['Promotion no', true]], 'Promotion no', {'Magic level regeneration time': '775:54'}],
        [[['Vocation', 'Knight'], ['Magic level end', '0'], ['Fist fighting end', '80'],
          ['Sword, club and axe fighting end', '80'], ['Shielding end', '80']], 'Vocation',
        {'Fist fighting duration': '219:05', 'Sword, club and axe fighting duration': '219:05',
          'Shielding duration': '438:11', 'Mana to spend': '0 Mana', 'Magic level regeneration time': '00:00'}],
        [[['Distance fighting end', '59']], 'Distance fighting start',
          {'Distance fighting minimum duration': '331455:27', 'Distance fighting maximum duration': '582558:03'}],
        [[['Experience end level', '507']], 'Mana to spend', {'Experience': '2146502600'}],
        [[['Fist fighting start', '10.5'], ['Fist fighting end', '1.2e1']], 'Fist fighting duration',
          {'Fist fighting duration': '00:01'}],
      ];
      let expected = await outputs(tab);
      for (const [changes, where, changed] of cases) {
        for (const [name, value] of changes) {
          if (name === 'Vocation') {
            await tab.evaluate((id, vocation) => {
              const box = document.getElementById(id);
              box.value = vocation;
              box.dispatchEvent(new Event('change', {bubbles: true}));
            }, idOf(name), value);
          } else if (value === true) {
            await tab.click(`#${idOf(name)}`);
          } else {
            await setText(tab, name, value);
          }
        }
        await focusBox(tab, where);
        await settle(tab);
        const before = await calculations();
        await tab.press('Enter');
        expected = {...expected, ...changed};
        assert.deepEqual(await outputs(tab), expected, `Enter in ${where}`);
        assert.equal((await messageBox(tab)).open, false);
        await settle(tab);
        assert.equal(await calculations(), before + 1, `one calculation for Enter in ${where}`);
        const said = await tab.evaluate(() => {
          const region = document.getElementById('Announcement');
          return region && [region.getAttribute('role'), region.getAttribute('aria-live'), region.textContent];
        });
        const names = new Map(FORM.boxes.map((box) => [box.id, box.name]));
        const values = Object.fromEntries(FORM.boxes.map((box) => [box.id, expected[box.name]]));
        const spoken = ANNOUNCED.map((id) => `${names.get(id)} ${values[id]}`).join(', ');
        assert.deepEqual(said, ['status', 'polite', spoken]);
      }
      assert.deepEqual(await tab.errors(), []);
      assert.deepEqual(await foreignRequests(tab), []);
    } finally {
      await tab.close();
    }
  }],

  ['calculates by the Calculate button, which submits the form', async (engine, site) => {
    const tab = await calculator(engine, site.address);
    try {
      assert.equal(await tab.findByName(CALCULATE, 'button'), CALCULATE);
      assert.deepEqual(await tab.evaluate(() => {
        const button = document.getElementById('Calculate');
        return [button.type, button.form?.id, button.form?.noValidate];
      }), ['submit', 'CalculatorForm', true]);
      const calculations = await countCalculations(tab);
      // How many calculations one step made, typing's own left out.
      const madeBy = async (step) => {
        await settle(tab);
        const before = await calculations();
        await step();
        await settle(tab);
        return (await calculations()) - before;
      };
      await setText(tab, 'Magic level end', '5');
      assert.equal(await madeBy(() => tab.click('#Calculate')), 1);
      assert.equal((await outputs(tab))['Mana to spend'], '48400 Mana');
      // Still the calculator's page: the form never leaves it.
      assert.equal(await tab.evaluate(() => document.getElementById('Mainform').hidden), false);
      await setText(tab, 'Magic level end', '13');
      assert.equal(await madeBy(async () => {
        await tab.click('#Calculate');
        await tab.waitFor(() => document.getElementById('MessageBox').open);
      }), 1);
      assert.equal(await madeBy(() => closeMessage(tab, 'Enter')), 0, 'closing the message calculates nothing');
      // The button by keys: Enter or Space on it is one press, one calculation.
      await setText(tab, 'Magic level end', '5');
      for (const [key, name] of [['Enter', 'Enter'], [' ', 'Space']]) {
        await tab.evaluate(() => document.getElementById('Calculate').focus());
        assert.equal(await madeBy(() => tab.press(key)), 1, `${name} on the button`);
        assert.equal((await outputs(tab))['Mana to spend'], '48400 Mana', name);
      }
      assert.deepEqual(await tab.errors(), []);
    } finally {
      await tab.close();
    }
  }],

  ['shows a warning as a modal box, then gives the focus back', async (engine, site) => {
    const tab = await calculator(engine, site.address);
    try {
      // The live region says what the last calculation produced, and a
      // warning produces nothing.
      await tab.press('Enter');
      const cases = [
        [[['Fist fighting end', '151']], 'Fist fighting end',
          {title: GENERAL_ERROR.title, text: 'Warning: End-skill too high', icon: true}, 'Enter'],
        [[['Fist fighting end', '10'], ['Magic level end', '13']], 'Magic level end',
          {title: 'Ledgerwick', text: 'Warning: Magic level end-skill too high.', icon: false}, 'Escape'],
      ];
      for (const [changes, where, expected, closeWith] of cases) {
        for (const [name, value] of changes) {
          await setText(tab, name, value);
        }
        const before = await outputs(tab);
        await focusBox(tab, where);
        await tab.press('Enter');
        await tab.waitFor(() => document.getElementById('MessageBox').open);
        assert.deepEqual(await messageBox(tab), {open: true, modal: true, focused: true, ...expected});
        assert.deepEqual(await outputs(tab), before, 'a warning changes no output');
        assert.equal(await tab.evaluate(() => document.getElementById('Announcement')?.textContent), '',
          'the dialog speaks, not the live region');
        assert.deepEqual(await axeViolations(tab), [], `axe with ${expected.text}`);
        await closeMessage(tab, closeWith);
        assert.equal(await tab.evaluate(() => document.activeElement.id), idOf(where), `focus back after ${closeWith}`);
      }
      assert.deepEqual(await tab.errors(), []);
    } finally {
      await tab.close();
    }
  }],

  ['refuses a request the module cannot read with the general error', async (engine, site) => {
    const tab = await calculator(engine, site.address);
    try {
      await setText(tab, 'Fist fighting end', '11');
      await tab.press('Enter');
      const before = await outputs(tab);
      // A lone surrogate cannot be typed, but can be pasted or set by a
      // script: no UTF-8 holds it.
      await tab.evaluate((id) => {
        document.getElementById(id).value = '1\uD800';
      }, idOf('Magic level end'));
      await focusBox(tab, 'Magic level end');
      await tab.press('Enter');
      await tab.waitFor(() => document.getElementById('MessageBox').open);
      assert.deepEqual(await messageBox(tab), {open: true, modal: true, focused: true, ...GENERAL_ERROR});
      await closeMessage(tab, 'Enter');
      assert.deepEqual(await outputs(tab), before);
      // And the page still calculates.
      await setText(tab, 'Magic level end', '5');
      await tab.press('Enter');
      assert.equal((await outputs(tab))['Mana to spend'], '48400 Mana');
    } finally {
      await tab.close();
    }
  }],

  ['calculates as one types, and marks the box a message is about and each figure it did not produce',
    async (engine, site) => {
      const tab = await calculator(engine, site.address);
      try {
        const none = {status: '', invalid: [], stale: [], half: [], dialog: false};
        const before = ['MagMana', 'MagDuration', 'SkillDuration_0'];
        // [typed, output to wait for and its text, or the status line's text; marks]
        const cases = [
          [[['Fist fighting end', '80']], ['SkillDuration_0', '219:05'], none],
          [[['Fist fighting end', '151']], 'Fist fighting end: Warning: End-skill too high',
            {...none, invalid: ['SkillEnd_0'], stale: ANNOUNCED}],
          [[['Fist fighting end', '80'], ['Sword, club and axe fighting start', 'x']],
            'Sword, club and axe fighting start: An error occured. This might be caused by invalid form values.',
            {...none, invalid: ['SkillStart_1'], stale: ANNOUNCED.filter((id) => !before.includes(id))}],
          [[['Sword, club and axe fighting start', '10'], ['Experience end level', '8']], ['Experience', '4200'],
            none],
        ];
        for (const [typed, expected, marked] of cases) {
          for (const [name, value] of typed) {
            await setText(tab, name, value);
          }
          if (Array.isArray(expected)) {
            await waitForText(tab, ...expected);
          } else {
            await tab.waitFor((text) => document.getElementById('Status').textContent === text, expected);
          }
          await settle(tab);
          const found = await marks(tab);
          assert.deepEqual(found, {...marked, status: Array.isArray(expected) ? '' : expected},
            typed.map(([name, value]) => `${name} ${value}`).join(', '));
          if (!Array.isArray(expected)) {
            // The figures stay as they were, marked, and the address says the boxes.
            assert.equal((await outputs(tab))['Fist fighting duration'], '219:05');
          }
          assert.deepEqual(await axeViolations(tab), [], `axe after ${typed.at(-1).join(' ')}`);
        }
        assert.deepEqual(await tab.evaluate(() => [document.getElementById('Status').getAttribute('role'),
          document.getElementById('Status').getAttribute('aria-live')]), ['status', 'polite']);
        const fragment = Object.fromEntries(new URLSearchParams((await tab.evaluate(() => location.hash)).slice(1)));
        assert.equal(fragment.level, '1:8');
        // An address the browser refuses to keep leaves the calculation standing.
        await tab.evaluate(() => {
          history.replaceState = () => {
            throw new DOMException('The address is too long', 'SecurityError');
          };
        });
        await setText(tab, 'Fist fighting end', '81');
        await tab.press('Enter');
        assert.equal((await outputs(tab))['Fist fighting duration'], '241:02');
        // Enter still opens the message, and marks the box too.
        await setText(tab, 'Magic level end', '13');
        await tab.press('Enter');
        await tab.waitFor(() => document.getElementById('MessageBox').open);
        assert.equal((await messageBox(tab)).text, 'Warning: Magic level end-skill too high.');
        await closeMessage(tab, 'Enter');
        assert.deepEqual(await marks(tab), {status: 'Magic level end: Warning: Magic level end-skill too high.',
          invalid: ['MagEnd'], stale: ANNOUNCED, half: [], dialog: false});
        assert.deepEqual(await tab.errors(), []);
      } finally {
        await tab.close();
      }
    }],

  ['fills the boxes from a link opened in the same tab, and calculates', async (engine, site) => {
    const tab = await calculator(engine, `${site.address}#fist=10:80`);
    try {
      await waitForText(tab, 'SkillDuration_0', '219:05');
      await setText(tab, 'Experience end level', '8');
      await settle(tab);
      const follow = async (fragment) => {
        await tab.evaluate((href) => {
          document.getElementById('SameTabLink')?.remove();
          const link = Object.assign(document.createElement('a'), {id: 'SameTabLink', href, textContent: 'a link'});
          document.body.append(link);
        }, fragment);
        await tab.click('#SameTabLink');
      };
      // Keys left out take the boxes' initial values, as a page opened on
      // the link would have them.
      await follow('#vocation=Knight&sword=10:80&level=1:5');
      await waitForText(tab, 'SkillDuration_1', '219:05');
      assert.deepEqual(await tab.evaluate(() => ['SkillEnd_0', 'SkillEnd_1', 'ExpEnd']
        .map((id) => document.getElementById(id).value)), ['10', '80', '5']);
      const shown = await outputs(tab);
      assert.equal(shown['Fist fighting duration'], '00:00');
      assert.equal(shown.Experience, '800');
      assert.equal((await messageBox(tab)).open, false);
      // A text longer than its box is cut where the box ends, never inside
      // a character: a pair of surrogates across the bound goes whole.
      await follow(`#fist=${encodeURIComponent(`${'9'.repeat(39)}\u{1f600}`)}:80`);
      await tab.waitFor(() => document.getElementById('SkillStart_0').value.startsWith('999'));
      assert.deepEqual(await tab.evaluate(() => [document.getElementById('SkillStart_0').value,
        document.getElementById('SkillStart_0').maxLength]), ['9'.repeat(39), 40]);
      // A link whose request is refused says so as Enter would.
      await follow('#magic=0:13');
      await tab.waitFor(() => document.getElementById('MessageBox').open);
      assert.equal((await messageBox(tab)).text, 'Warning: Magic level end-skill too high.');
      await closeMessage(tab, 'Enter');
      assert.equal(await tab.evaluate(() => document.getElementById('MagEnd').value), '13');
      assert.deepEqual(await tab.errors(), []);
    } finally {
      await tab.close();
    }
  }],

  ['says so when the module cannot start, and keeps a linked request for a reload', async (engine) => {
    // A host whose policy lets no WebAssembly compile.
    const folder = await mkdtemp(join(tmpdir(), 'tallyvane-blocked-'));
    await cp(SITE, folder, {recursive: true});
    const page = join(folder, 'index.html');
    const html = await readFile(page, 'utf8');
    const blocked = html.replace(" 'wasm-unsafe-eval'", '');
    assert.notEqual(blocked, html, 'the page allows WebAssembly by its policy');
    await writeFile(page, blocked);
    const own = await serve({'/': folder});
    const tab = await engine.open(`${own.address}#fist=10:80`);
    try {
      await tab.waitFor(() => document.documentElement.dataset.ready === 'failed');
      const notice = await tab.evaluate(() => {
        const element = document.getElementById('ModuleFailed');
        return [element.getClientRects().length > 0, element.getAttribute('role'), element.textContent];
      });
      assert.deepEqual(notice, [true, 'alert', 'The calculator could not be loaded: this browser, or the ' +
        'site\'s settings, did not let its WebAssembly module start. Reloading the page may help, or another browser.']);
      await tab.click(`#${SPLASH.buttons[0].id}`);
      await tab.waitFor(() => !document.getElementById('Mainform').hidden);
      await setText(tab, 'Fist fighting end', '80');
      await tab.press('Enter');
      await settle(tab);
      assert.equal((await messageBox(tab)).open, false);
      assert.equal(await tab.evaluate(() => location.hash), '#fist=10:80');
      assert.equal(await tab.evaluate(() => document.getElementById('ModuleFailed').getClientRects().length > 0),
        true);
    } finally {
      await tab.close();
      await own.close();
      await rm(folder, {recursive: true, force: true});
    }
  }],

  ['keeps the request in its address, which opens it again', async (engine, site) => {
    const tab = await calculator(engine, site.address);
    let opened = null;
    try {
      const historyLength = await tab.evaluate(() => history.length);
      await setText(tab, 'Fist fighting end', '80');
      await setText(tab, 'Experience end level', '8');
      await tab.click(`#${idOf('Promotion no')}`);
      await focusBox(tab, 'Fist fighting end');
      await tab.press('Enter');
      const address = await tab.evaluate(() => location.href);
      const fragment = [...new URLSearchParams(new URL(address).hash.slice(1))];
      assert.deepEqual(fragment, [['vocation', 'Knight'], ['promotion', 'no'], ['magic', '0:0'], ['fist', '10:80'],
        ['sword', '10:10'], ['shielding', '10:10'], ['distance', '10:10'], ['level', '1:8']]);
      assert.equal(await tab.evaluate(() => history.length), historyLength, 'no history entry added');
      const shown = await outputs(tab);
      await tab.close();

      // The same address, a magic level end over the limit, unknown keys,
      // a bad vocation, and keys left out keep the defaults.
      opened = await engine.open(null);
      const params = new URLSearchParams([['vocation', 'Bard'], ['promotion', 'no'], ['fist', '10:80'],
        ['level', '1:8'], ['colour', 'red']]);
      await opened.goto(`${site.address}#${params}`);
      await ready(opened);
      await opened.click(`#${SPLASH.buttons[0].id}`);
      await opened.waitFor(() => !document.getElementById('Mainform').hidden);
      assert.deepEqual(await outputs(opened), shown);
      assert.equal(await opened.evaluate(() => document.getElementById('cboVocation').value), 'Knight');
      assert.equal(await opened.evaluate(() => document.getElementById('optPromoNo').checked), true);

      await opened.goto(`${site.address}#vocation=Knight&magic=0%3A13`);
      await opened.reload();
      await ready(opened);
      await opened.click(`#${SPLASH.buttons[0].id}`);
      await opened.waitFor(() => document.getElementById('MessageBox').open);
      assert.equal((await messageBox(opened)).text, 'Warning: Magic level end-skill too high.');
      assert.equal(await opened.evaluate(() => document.getElementById('MagEnd').value), '13');
    } finally {
      await tab.close();
      await opened?.close();
    }
  }],

  ['keeps every frame where it is after OK, with nothing cut', async (engine, site) => {
    for (const viewport of [DESKTOP, PHONE, {width: 320, height: 640}]) {
      const tab = await calculator(engine, site.address, {viewport});
      try {
        const first = await frameBoxes(tab);
        // The first click into a box, which in WebKit has moved every frame
        // under the pointer between the press and the release.
        await tab.click(`#${idOf('Magic level start')}`);
        assert.deepEqual(await frameBoxes(tab), first, `at ${viewport.width} px, after a click`);
        // A relayout from scratch, as any later change of size would force.
        await tab.evaluate(() => {
          const page = document.getElementById('Mainform');
          page.style.display = 'none';
          void page.offsetHeight;
          page.style.display = '';
          void page.offsetHeight;
        });
        await tab.setViewport({...viewport, width: viewport.width + 1});
        await tab.setViewport(viewport);
        assert.deepEqual(await frameBoxes(tab), first, `at ${viewport.width} px`);
        if (viewport.width < 600) {
          // One frame under another, none stretched: each as tall as its contents.
          const slack = await frameSlack(tab);
          assert.deepEqual(slack.filter(([, room]) => room > 4), [],
            `room under the frames' contents at ${viewport.width} px`);
        }
        // Smaller text in a box makes a phone zoom in when it gets the focus.
        const small = await tab.evaluate(() => [...document.querySelectorAll(
          '#Mainform :is(input:not([type="radio"]), select)')]
          .filter((box) => parseFloat(getComputedStyle(box).fontSize) < 16).map((box) => box.id));
        assert.deepEqual(small, [], `box text under 16 px at ${viewport.width} px`);
        await showWidest(tab);
        assert.deepEqual(await outOfReach(tab, '#Mainform'), [], `at ${viewport.width} px`);
        const wide = await tab.evaluate(() => document.scrollingElement.scrollWidth > innerWidth);
        assert.equal(wide, false, `the page is wider than ${viewport.width} px`);
      } finally {
        await tab.close();
      }
    }
  }],

  ['keeps everything in reach with the browser\'s text at 150 % and 200 %', async (engine, site) => {
    // Every size and width looked at before saying what is out of reach.
    const found = {};
    for (const textScale of [1.5, 2]) {
      for (const width of [320, 360]) {
        const tab = await engine.open(site.address, {viewport: {width, height: 740}, textScale});
        try {
          assert.equal(await tab.evaluate(() => {
            const probe = document.createElement('div');
            probe.style.fontSize = 'medium';
            document.body.append(probe);
            const size = getComputedStyle(probe).fontSize;
            probe.remove();
            return size;
          }), `${16 * textScale}px`, 'the browser\'s text size');
          await ready(tab);
          const where = `${textScale * 100} % at ${width} px`;
          const card = await outOfReach(tab, '#SplashScreen');
          // OK below the picture, whose words it would cover.
          card.push(...await tab.evaluate(() => {
            const picture = document.querySelector('#SplashScreen img').getBoundingClientRect();
            const ok = document.getElementById('Command1').getBoundingClientRect();
            return ok.top < picture.bottom - 0.5 ? [`OK at y = ${Math.round(ok.top)} over the picture, ` +
              `which ends at ${Math.round(picture.bottom)}`] : [];
          }));
          await tab.click(`#${SPLASH.buttons[0].id}`);
          await tab.waitFor(() => !document.getElementById('Mainform').hidden);
          await showWidest(tab);
          const calculator = await outOfReach(tab, '#Mainform');
          // About's buttons and links inside the screen, nothing in it
          // scrolled sideways.
          await tab.click('#About');
          await tab.waitFor(() => document.getElementById('Aboutform').open);
          const about = await tab.evaluate(() => {
            const dialog = document.getElementById('Aboutform');
            const faults = [...dialog.querySelectorAll('button, a')].filter((element) => {
              const box = element.getBoundingClientRect();
              return box.left < -0.5 || box.right > innerWidth + 0.5;
            }).map((element) => `${element.id} outside the screen`);
            if (dialog.scrollWidth > dialog.clientWidth + 1) {
              faults.push(`About ${dialog.scrollWidth} px wide in ${dialog.clientWidth}`);
            }
            return faults;
          });
          if (card.length + calculator.length + about.length > 0) {
            found[where] = {card, calculator, about};
          }
        } finally {
          await tab.close();
        }
      }
    }
    assert.deepEqual(found, {});
  }],

  ['reloads and calculates with the server gone, after one visit', async (engine) => {
    const own = await serveSite();
    const tab = await engine.open(own.address);
    try {
      await ready(tab);
      await tab.evaluate(async () => {
        await navigator.serviceWorker.ready;
      });
      // The first visit's page is not yet controlled; a reload is.
      await tab.reload();
      await tab.waitFor(() => navigator.serviceWorker.controller !== null);
      await own.close();
      await tab.reload();
      await ready(tab);
      await tab.click(`#${SPLASH.buttons[0].id}`);
      await setText(tab, 'Magic level end', '1');
      await tab.press('Enter');
      assert.equal((await outputs(tab))['Mana to spend'], '400 Mana');
      const manifest = await tab.evaluate(async () => (await fetch('manifest.webmanifest')).json());
      assert.equal(manifest.name, TITLE);
      // What the calculator needs is kept, not the licences and sources.
      const kept = await tab.evaluate(async () => {
        const names = (await caches.keys()).filter((name) => name.startsWith('tallyvane-'));
        const cache = await caches.open(names[0]);
        return (await cache.keys()).map((request) => new URL(request.url).pathname);
      });
      assert.ok(kept.includes('/tallyvane.wasm') || kept.some((path) => path.endsWith('.wasm')), `kept ${kept}`);
      assert.deepEqual(kept.filter((path) => /licen[cs]e|\.txt$|\.tar|\.patch/i.test(path)), []);
    } finally {
      await tab.close();
      await own.close();
    }
  }],

  ['behind a cache of ten minutes, offers a new build and shows it after Reload', async (engine) => {
    const folder = await mkdtemp(join(tmpdir(), 'tallyvane-later-'));
    const host = await serveCached(SITE);
    const tab = await engine.open(host.address);
    try {
      await laterBuild(join(folder, 'site'));
      await ready(tab);
      await tab.evaluate(async () => {
        await navigator.serviceWorker.ready;
      });
      await tab.reload();
      await tab.waitFor(() => navigator.serviceWorker.controller !== null);
      const build = () => document.querySelector('meta[name="tallyvane-build"]')?.content ?? 'first';
      assert.equal(await tab.evaluate(build), 'first');

      host.deploy(join(folder, 'site'));
      await tab.reload();
      await ready(tab);
      await tab.evaluate(async () => {
        await (await navigator.serviceWorker.getRegistration())?.update();
      });
      await tab.waitFor(() => {
        const notice = document.getElementById('UpdateReady');
        return notice && !notice.hidden && notice.getClientRects().length > 0;
      });
      assert.equal(await tab.evaluate(build), 'first', 'nothing changes before the player says so');
      assert.match(await tab.evaluate(() => document.getElementById('UpdateReady').textContent),
        /A new version of Tallyvane is ready\./);
      // Below the card or the calculator, covering none of it; "Not now"
      // puts it away until the next load, which offers the waiting build
      // again.
      assert.equal(await tab.evaluate(() => document.getElementById('UpdateReady').getBoundingClientRect().top >=
        document.querySelector('#SplashScreen:not([hidden]), #Mainform:not([hidden])').getBoundingClientRect().bottom),
      true, 'the notice covers the page');
      await tab.click('#UpdateLater');
      assert.equal(await tab.evaluate(() => document.getElementById('UpdateReady').hidden), true);
      await tab.reload();
      await ready(tab);
      await tab.waitFor(() => !document.getElementById('UpdateReady').hidden);
      assert.equal(await tab.evaluate(build), 'first');
      await tab.click('#Reload');
      // The page goes away under the question, and comes back as the other.
      for (let tries = 0; (await tab.evaluate(build).catch(() => null)) !== 'later'; ++tries) {
        assert.ok(tries < 200, 'the later build shows after Reload');
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      await ready(tab);
      assert.equal(await tab.evaluate(() => document.documentElement.dataset.build), 'later',
        'the later build\'s script runs');
      assert.equal(await tab.evaluate(() => document.getElementById('UpdateReady').hidden), true);
      const cacheNames = await tab.evaluate(async () =>
        (await caches.keys()).filter((name) => name.startsWith('tallyvane-')));
      assert.equal(cacheNames.length, 1, `caches ${cacheNames}`);
      assert.match(cacheNames[0], /^tallyvane-later-/);
    } finally {
      await tab.close();
      await host.close();
      await rm(folder, {recursive: true, force: true});
    }
  }],

  ...planCases({calculator, ready, setText, outputs, messageBox, closeMessage, axeViolations,
    okId: SPLASH.buttons[0].id}),

  ['keeps its build whole when a new one arrives half, online and offline, then takes the whole one',
    async (engine) => {
      const folder = await mkdtemp(join(tmpdir(), 'tallyvane-half-'));
      const host = await serveCached(SITE);
      const tab = await engine.open(host.address);
      const build = () => document.querySelector('meta[name="tallyvane-build"]')?.content ?? 'first';
      const cacheNames = () => tab.evaluate(async () =>
        (await caches.keys()).filter((name) => name.startsWith('tallyvane-')));
      // Asks for the server's build and waits until whatever it found has
      // installed or failed to.
      const lookForUpdate = () => tab.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update().catch(() => {});
        for (let i = 0; i < 300 && registration.installing; ++i) {
          await new Promise((done) => setTimeout(done, 50));
        }
        return Boolean(registration.waiting);
      });
      const calculates = async (where) => {
        await ready(tab);
        await tab.click(`#${SPLASH.buttons[0].id}`);
        await setText(tab, 'Fist fighting end', '80');
        await tab.press('Enter');
        assert.equal((await outputs(tab))['Fist fighting duration'], '219:05', where);
      };
      try {
        const whole = join(folder, 'whole');
        const script = await laterBuild(whole);
        // The same build with its new script cut short under its own name,
        // labelled consistently, as a host serves it in the middle of a deploy.
        const half = join(folder, 'half');
        await cp(whole, half, {recursive: true});
        const text = await readFile(join(half, script));
        await writeFile(join(half, script), text.subarray(0, text.length >> 1));
        await rm(join(half, `${script}.gz`), {force: true});

        await ready(tab);
        await tab.evaluate(async () => {
          await navigator.serviceWorker.ready;
        });
        await tab.reload();
        await tab.waitFor(() => navigator.serviceWorker.controller !== null);
        const first = await cacheNames();
        assert.equal(first.length, 1, `caches ${first}`);

        host.deploy(half);
        await tab.reload();
        await ready(tab);
        assert.equal(await lookForUpdate(), false, 'a half build waits for nothing');
        assert.deepEqual(await cacheNames(), first, 'a failed install leaves no cache, and the old one whole');
        assert.equal(await tab.evaluate(() => document.getElementById('UpdateReady').hidden), true);
        assert.equal(await tab.evaluate(build), 'first');
        host.setOffline(true);
        await tab.reload();
        await calculates('offline, after the half build');
        assert.equal(await tab.evaluate(build), 'first');

        host.setOffline(false);
        host.deploy(whole);
        await tab.reload();
        await ready(tab);
        assert.equal(await lookForUpdate(), true, 'the whole build installs');
        await tab.waitFor(() => !document.getElementById('UpdateReady').hidden);
        await tab.click('#Reload');
        for (let tries = 0; (await tab.evaluate(build).catch(() => null)) !== 'later'; ++tries) {
          assert.ok(tries < 200, 'the later build shows after Reload');
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
        await ready(tab);
        const later = await cacheNames();
        assert.equal(later.length, 1, `caches ${later}`);
        assert.match(later[0], /^tallyvane-later-/);
        host.setOffline(true);
        await tab.reload();
        await calculates('offline, after the whole build');
        assert.equal(await tab.evaluate(build), 'later');
      } finally {
        await tab.close();
        await host.close();
        await rm(folder, {recursive: true, force: true});
      }
    }],

  ['web-screenshots', async (engine, site) => {
    await mkdir(SHOTS, {recursive: true});
    const shots = [
      ['desktop', {viewport: DESKTOP}], ['desktop-dark', {viewport: DESKTOP, dark: true}],
      ['phone', {viewport: PHONE}], ['phone-dark', {viewport: PHONE, dark: true}],
      ['phone-text200', {viewport: {width: 360, height: 740}, textScale: 2}],
    ];
    for (const [name, options] of shots) {
      const tab = await calculator(engine, site.address, options);
      try {
        await setText(tab, 'Fist fighting end', '80');
        await tab.press('Enter');
        await tab.evaluate(() => document.activeElement?.blur?.());
        await tab.screenshot(join(SHOTS, `web-${engine.name}-${name}.png`), {fullPage: true});
      } finally {
        await tab.close();
      }
    }
    // The plans as the screen shows them: a Sorcerer's magic level 0 to 70
    // with a third of level 0 done, and a Knight's levels 1 to 2000.
    const plans = [
      ['plan-magic-phone-dark', {viewport: PHONE, dark: true}, 'Sorcerer', 'MagEnd', '70', 'MagDone', '33', 'MagPlan'],
      ['plan-levels', {viewport: DESKTOP}, 'Knight', 'ExpEnd', '2000', 'ExpDone', '', 'ExpPlan'],
      ['plan-levels-text200', {viewport: {width: 360, height: 740}, textScale: 2}, 'Knight', 'ExpEnd', '2000',
        'ExpDone', '', 'ExpPlan'],
    ];
    for (const [name, options, vocation, end, endText, done, doneText, button] of plans) {
      const tab = await calculator(engine, site.address, options);
      try {
        await tab.evaluate((texts) => {
          for (const [id, text] of texts) {
            document.getElementById(id).value = text;
          }
        }, [['cboVocation', vocation], [end, endText], [done, doneText]]);
        await tab.click(`#${button}`);
        await tab.waitFor(() => document.getElementById('PlanTable')?.getAttribute('aria-busy') === 'false' &&
          document.querySelector('#PlanChart svg'));
        await tab.screenshot(join(SHOTS, `web-${engine.name}-${name}.png`));
      } finally {
        await tab.close();
      }
    }
  }],
];

const chosen = process.env.TALLYVANE_ENGINE ? process.env.TALLYVANE_ENGINE.split(',') : ENGINES;
for (const name of chosen) {
  describe(name, () => {
    let engine;
    let site;
    before(async () => {
      site = await serveSite();
      engine = await launchEngine(name, site.address);
    });
    after(async () => {
      await site?.close();
      await engine?.close();
    });
    for (const [title, run] of CASES) {
      test(title, TIMEOUT, () => run(engine, site));
    }
  });
}
