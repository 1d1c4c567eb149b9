// The cases of the page's own parts around the calculator, which every
// engine runs with the others: the share of a level done, the plan level by
// level with its chart and CSV, and the characters kept on the device.
import assert from 'node:assert/strict';
import {serveSite} from './browser.mjs';

const PERCENT_REFUSED = 'fist takes a PERCENT done from 0 to below 100 with at most 2 decimals, not "100"';
const TITLE = 'Tallyvane 1.0';
// The names of the ranges' share boxes and the ids the page gives them.
const SHARE_BOXES = [['Magic level done percent', 'MagDone'], ['Fist fighting done percent', 'SkillDone_0'],
  ['Sword, club and axe fighting done percent', 'SkillDone_1'], ['Shielding done percent', 'SkillDone_2'],
  ['Distance fighting done percent', 'DistDone'], ['Experience level done percent', 'ExpDone']];

// What the page hands the browser to download, caught in the page: the
// file's name and its text.
async function catchDownloads(tab) {
  await tab.evaluate(() => {
    window.tallyvaneDownloads = [];
    const blobs = new Map();
    const made = URL.createObjectURL.bind(URL);
    URL.createObjectURL = (blob) => {
      const url = made(blob);
      blobs.set(url, blob);
      return url;
    };
    HTMLAnchorElement.prototype.click = function click() {
      const blob = blobs.get(this.href);
      blob.text().then((text) => window.tallyvaneDownloads.push({name: this.download, type: blob.type, text}));
    };
  });
  return async (count) => {
    await tab.waitFor((n) => window.tallyvaneDownloads.length >= n, count);
    return tab.evaluate(() => window.tallyvaneDownloads);
  };
}

// The plan shown, once its last rows and its chart are in.
async function plan(tab) {
  await tab.waitFor(() => document.getElementById('PlanTable')?.getAttribute('aria-busy') === 'false' &&
    (document.getElementById('PlanChart').hidden || document.querySelector('#PlanChart svg')));
  return tab.evaluate(() => {
    const dialog = document.getElementById('Planform');
    const table = document.getElementById('PlanTable');
    return {
      open: dialog?.open ?? false,
      modal: dialog?.matches(':modal') ?? false,
      title: document.getElementById('Planform-title')?.textContent,
      heads: [...table.tHead.rows[0].cells].map((cell) => cell.textContent),
      rows: [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent)),
      caption: table.caption.textContent,
      // The chart: its bars and line drawn, and hidden from screen readers,
      // which read the table.
      chart: [...document.querySelectorAll('#PlanChart svg path.bars, #PlanChart svg path.total')]
        .map((path) => path.getAttribute('d').length > 0),
      chartHidden: document.querySelector('#PlanChart svg')?.getAttribute('aria-hidden'),
    };
  });
}

const fragment = (tab) => tab.evaluate(() => [...new URLSearchParams(location.hash.slice(1))]);

async function characterNames(tab) {
  return tab.evaluate(() => [...document.querySelectorAll('#CharacterList .pick')].map((pick) => pick.textContent));
}

async function pickButton(tab, kind, name) {
  return tab.evaluate((k, n) => {
    const item = [...document.querySelectorAll('#CharacterList li')]
      .find((li) => li.querySelector('.pick')?.textContent === n);
    item.querySelector(`.${k}`).id ||= `character-${k}-${Math.random().toString(36).slice(2)}`;
    return item.querySelector(`.${k}`).id;
  }, kind, name);
}

async function boxTexts(tab, ids) {
  return tab.evaluate((all) => all.map((id) => document.getElementById(id).value), ids);
}

async function waitClosed(tab, id) {
  await tab.waitFor((dialog) => !document.getElementById(dialog)?.open, id);
}

export function planCases({calculator, ready, setText, outputs, messageBox, closeMessage, axeViolations, okId}) {
  const typeInto = async (tab, id, text) => {
    await tab.click(`#${id}`);
    await tab.evaluate((box) => document.getElementById(box).select(), id);
    await tab.press('Backspace');
    if (text) {
      await tab.type(text);
    }
  };
  const enterIn = async (tab, id) => {
    await tab.evaluate((box) => document.getElementById(box).focus(), id);
    await tab.press('Enter');
  };
  const afterOk = async (tab) => {
    await ready(tab);
    await tab.click(`#${okId}`);
    await tab.waitFor(() => !document.getElementById('Mainform').hidden);
  };

  return [
    ['the share boxes: named, empty as none, sent with the request and kept in the address', async (engine, site) => {
      const tab = await calculator(engine, site.address);
      try {
        for (const [name, id] of SHARE_BOXES) {
          assert.equal(await tab.findByName(name, 'textbox'), id, name);
        }
        assert.deepEqual(await tab.evaluate((boxes) => boxes.map(([, id]) => {
          const box = document.getElementById(id);
          return [box.value, box.getAttribute('inputmode'), box.getAttribute('enterkeyhint')];
        }), SHARE_BOXES), SHARE_BOXES.map(() => ['', 'decimal', 'go']));
        await setText(tab, 'Fist fighting end', '80');
        // [share typed, fist fighting's duration, the fist key in the address]
        for (const [share, duration, address] of [['', '219:05', '10:80'], ['99.99', '219:04', '10:80:99.99'],
          ['0', '219:05', '10:80:0'], ['37.5', '219:05', '10:80:37.5']]) {
          await typeInto(tab, 'SkillDone_0', share);
          await enterIn(tab, 'SkillDone_0');
          assert.equal((await outputs(tab))['Fist fighting duration'], duration, `${share} done`);
          assert.deepEqual((await fragment(tab)).find(([key]) => key === 'fist'), ['fist', address]);
        }
        await typeInto(tab, 'SkillDone_0', '100');
        await enterIn(tab, 'SkillDone_0');
        await tab.waitFor(() => document.getElementById('MessageBox').open);
        assert.deepEqual(await messageBox(tab), {open: true, modal: true, focused: true,
          title: `${TITLE} - Error`, text: PERCENT_REFUSED, icon: true});
        await closeMessage(tab, 'Enter');
        assert.equal(await tab.evaluate(() => document.activeElement.id), 'SkillDone_0');
        assert.deepEqual(await axeViolations(tab), []);
        await tab.close();

        // Opened from the address, each part of the range in its box.
        const opened = await engine.open(`${site.address}#vocation=Knight&fist=10:80:99.99&magic=0%3A3%3A5&plan=colour`);
        try {
          await afterOk(opened);
          // A plan of no range opens none.
          await new Promise((resolve) => setTimeout(resolve, 300));
          assert.equal(await opened.evaluate(() => Boolean(document.getElementById('Planform'))), false);
          assert.deepEqual(await opened.errors(), []);
          assert.deepEqual(await boxTexts(opened, ['SkillStart_0', 'SkillEnd_0', 'SkillDone_0', 'MagEnd', 'MagDone']),
            ['10', '80', '99.99', '3', '5']);
          assert.equal((await outputs(opened))['Fist fighting duration'], '219:04');
        } finally {
          await opened.close();
        }
      } finally {
        await tab.close();
      }
    }],

    ['a plan opens from its row and from the address, with its chart, table and CSV', async (engine, site) => {
      const tab = await calculator(engine, site.address);
      try {
        const downloads = await catchDownloads(tab);
        await setText(tab, 'Magic level end', '5');
        await typeInto(tab, 'MagDone', '50');
        const button = await tab.findByName('Level by level: Magic level', 'button');
        assert.equal(button, 'MagPlan');
        await tab.click('#MagPlan');
        await tab.waitFor(() => document.getElementById('Planform')?.open);
        assert.deepEqual(await plan(tab), {
          open: true, modal: true, title: 'Level by level: Magic level',
          heads: ['Level', 'Mana', 'Total mana', 'Time'],
          // Half of level 0's 400 mana done.
          rows: [['0', '200', '200', '00:40'], ['1', '1200', '1400', '04:40'], ['2', '3600', '5000', '16:40'],
            ['3', '10800', '15800', '52:40'], ['4', '32400', '48200', '160:40']],
          caption: 'Magic level from 0 to 5: 5 levels, each row from its level to the next',
          chart: [true, true], chartHidden: 'true',
        });
        assert.deepEqual((await fragment(tab)).slice(-2), [['level', '1:2'], ['plan', 'magic']]);
        assert.equal(await tab.evaluate(() => document.activeElement.id), 'PlanClose');
        assert.deepEqual(await axeViolations(tab), []);

        await tab.click('#PlanCsv');
        assert.deepEqual(await downloads(1), [{name: 'tallyvane-magic-0-5.csv', type: 'text/csv;charset=utf-8',
          text: 'Level,Mana,Total mana,Seconds,Time\r\n0,200,200,2400,00:40\r\n1,1200,1400,16800,04:40\r\n' +
            '2,3600,5000,60000,16:40\r\n3,10800,15800,189600,52:40\r\n4,32400,48200,578400,160:40\r\n'}]);

        await tab.press('Escape');
        await waitClosed(tab, 'Planform');
        // The address drops the plan once it has closed.
        await tab.waitFor(() => !location.hash.includes('plan='));
        assert.equal(await tab.evaluate(() => document.activeElement.id), 'MagPlan');

        // Distance has two times, and a range that goes nowhere no rows.
        await setText(tab, 'Distance fighting end', '13');
        await tab.click('#DistPlan');
        await tab.waitFor(() => document.getElementById('Planform')?.open);
        const distance = await plan(tab);
        assert.deepEqual([distance.heads, distance.rows], [
          ['Level', 'Tries', 'Total tries', 'Minimum time', 'Maximum time'],
          [['10', '30', '30', '00:00', '00:00'], ['11', '42', '72', '00:01', '00:02'],
            ['12', '59', '131', '00:02', '00:04']]]);
        await tab.click('#PlanClose');
        await waitClosed(tab, 'Planform');
        await tab.click('#SkillPlan_1');
        await tab.waitFor(() => document.getElementById('Planform')?.open);
        assert.deepEqual(await tab.evaluate(() => [document.getElementById('PlanEmpty').hidden,
          document.getElementById('PlanEmpty').textContent, document.getElementById('PlanTable').hidden]),
        [false, 'Sword, club and axe fighting from 10 to 10: no levels to train, since the start is not below the end.',
          true]);
        await tab.press('Escape');
        await waitClosed(tab, 'Planform');

        // A plan too long to list is refused, as the calculation refuses.
        await setText(tab, 'Experience end level', '20000');
        await tab.click('#ExpPlan');
        await tab.waitFor(() => document.getElementById('MessageBox').open);
        assert.equal((await messageBox(tab)).text, 'level has more than 10000 levels, more than a plan lists');
        await closeMessage(tab, 'Enter');
        assert.deepEqual(await tab.errors(), []);
      } finally {
        await tab.close();
      }

      // From the address: after OK the calculation's general error, since
      // its 32 bits end before level 2000, then the plan in 64 bits.
      const linked = await engine.open(`${site.address}#vocation=Knight&level=1:2000&plan=level`);
      try {
        await afterOk(linked);
        await linked.waitFor(() => document.getElementById('MessageBox').open);
        assert.equal((await messageBox(linked)).text, 'An error occured. This might be caused by invalid form values.');
        await closeMessage(linked, 'Enter');
        await linked.waitFor(() => document.getElementById('Planform')?.open);
        const levels = await plan(linked);
        assert.equal(levels.rows.length, 1999);
        assert.deepEqual([levels.heads, levels.rows[0], levels.rows[506], levels.rows.at(-1)], [
          ['Level', 'Experience', 'Total experience'], ['1', '100', '100'],
          ['507', '12776600', '2159279200'], ['1999', '199500400', '132933899800']]);
        assert.equal(levels.caption, 'Experience level from 1 to 2000: 1999 levels, each row from its level to the next');
        assert.deepEqual(levels.chart, [true, true]);
      } finally {
        await linked.close();
      }

      // On a small phone with the text at 200 %, everything stays inside
      // the dialog, which stays inside the screen.
      const small = await calculator(engine, site.address, {viewport: {width: 320, height: 640}, textScale: 2});
      try {
        await setText(small, 'Experience end level', '2000');
        await small.click('#ExpPlan');
        await plan(small);
        assert.deepEqual(await small.evaluate(() => {
          const dialog = document.getElementById('Planform');
          const inside = dialog.getBoundingClientRect();
          const right = inside.left + dialog.clientLeft + dialog.clientWidth;
          return [dialog.scrollWidth <= dialog.clientWidth, inside.left >= 0, inside.right <= innerWidth,
            ...[...dialog.querySelectorAll('h2, button, svg, table')].filter((element) =>
              element.getBoundingClientRect().right > right + 0.5).map((element) => element.id || element.tagName)];
        }), [true, true, true]);
      } finally {
        await small.close();
      }
    }],

    ['the plan opens offline from the second visit on, without adding to the first', async (engine) => {
      const own = await serveSite();
      const tab = await engine.open(own.address);
      const laterFiles = () => tab.evaluate(async () => {
        const names = (await caches.keys()).filter((name) => name.startsWith('tallyvane-'));
        const cache = await caches.open(names[0]);
        return (await cache.keys()).map((request) => new URL(request.url).pathname)
          .filter((path) => path.startsWith('/later/')).map((path) => path.replace(/\.[0-9a-f]{8}\./, '.')).sort();
      });
      try {
        await ready(tab);
        await tab.evaluate(async () => {
          await navigator.serviceWorker.ready;
        });
        assert.deepEqual(await laterFiles(), [], 'the first visit keeps none of them');
        await tab.reload();
        await tab.waitFor(() => navigator.serviceWorker.controller !== null);
        const all = ['/later/characters.css', '/later/characters.js', '/later/plan.css', '/later/plan.js'];
        for (let tries = 0; (await laterFiles()).length < all.length; ++tries) {
          assert.ok(tries < 200, `kept ${await laterFiles()}`);
          await new Promise((resolve) => setTimeout(resolve, 50));
        }
        assert.deepEqual(await laterFiles(), all);
        await own.close();
        await tab.reload();
        await afterOk(tab);
        await setText(tab, 'Magic level end', '2');
        await tab.click('#MagPlan');
        assert.deepEqual((await plan(tab)).rows, [['0', '400', '400', '01:20'], ['1', '1200', '1600', '05:20']]);
        assert.deepEqual(await tab.errors(), []);
      } finally {
        await tab.close();
        await own.close();
      }
    }],

    ['characters: saved, picked, renamed, deleted, exported and imported; the last one opens again',
      async (engine, site) => {
        const tab = await calculator(engine, site.address);
        try {
          const downloads = await catchDownloads(tab);
          const openCharacters = async () => {
            await tab.click('#Characters');
            await tab.waitFor(() => document.getElementById('Charactersform')?.open);
          };
          const saveAs = async (name) => {
            await typeInto(tab, 'CharacterName', name);
            await tab.press('Enter');
            await tab.waitFor((n) => document.getElementById('CharactersStatus').textContent === `Saved \u201C${n}\u201D.`,
              name);
          };
          await setText(tab, 'Fist fighting end', '80');
          await typeInto(tab, 'SkillDone_0', '37.5');
          await openCharacters();
          assert.equal(await tab.evaluate(() => document.activeElement.id), 'CharacterName');
          assert.equal(await tab.evaluate(() => document.getElementById('CharactersNone').hidden), false);
          await saveAs('Ayla');
          await tab.click('#CharactersClose');
          await waitClosed(tab, 'Charactersform');
          await tab.evaluate(() => {
            document.getElementById('cboVocation').value = 'Druid';
          });
          await setText(tab, 'Magic level end', '30');
          await openCharacters();
          await saveAs('Bryn');
          assert.deepEqual(await characterNames(tab), ['Ayla', 'Bryn']);
          assert.deepEqual(await axeViolations(tab), []);

          // Picking fills every box as it was saved, and calculates.
          await tab.click(`#${await pickButton(tab, 'pick', 'Ayla')}`);
          await waitClosed(tab, 'Charactersform');
          assert.deepEqual(await boxTexts(tab, ['cboVocation', 'MagEnd', 'SkillEnd_0', 'SkillDone_0']),
            ['Knight', '0', '80', '37.5']);
          assert.equal((await outputs(tab))['Fist fighting duration'], '219:05');

          await openCharacters();
          await tab.click(`#${await pickButton(tab, 'rename', 'Bryn')}`);
          await tab.type('Bryn the Druid');
          await tab.press('Enter');
          await tab.waitFor(() => document.querySelectorAll('#CharacterList .pick').length === 2);
          assert.deepEqual(await characterNames(tab), ['Ayla', 'Bryn the Druid']);
          assert.equal(await tab.evaluate(() => document.activeElement.textContent), 'Bryn the Druid');
          await tab.click(`#${await pickButton(tab, 'delete', 'Ayla')}`);
          assert.deepEqual(await characterNames(tab), ['Bryn the Druid']);
          assert.equal(await tab.evaluate(() => document.getElementById('CharactersStatus').textContent),
            'Deleted \u201CAyla\u201D.');
          await tab.click('#CharactersUndo');
          assert.deepEqual(await characterNames(tab), ['Ayla', 'Bryn the Druid']);

          await tab.click('#CharactersExport');
          const [exported] = await downloads(1);
          assert.equal(exported.name, 'tallyvane-characters.json');
          const file = JSON.parse(exported.text);
          assert.equal(file.version, 1);
          assert.deepEqual(file.characters.map(({name, request}) => [name, request.vocation, request.magic,
            request.fist]), [
            ['Ayla', 'Knight', {start: '0', end: '0', percent: ''}, {start: '10', end: '80', percent: '37.5'}],
            ['Bryn the Druid', 'Druid', {start: '0', end: '30', percent: ''}, {start: '10', end: '80', percent: '37.5'}],
          ]);
          // Imported back, with one of the names taken by another request.
          file.characters[1].request.magic.end = '31';
          file.characters.push({name: 'Cade', request: {vocation: 'Paladin', distance: '20:60:12.5'}});
          const importFile = (name, text) => tab.evaluate((n, t) => {
            const input = document.getElementById('CharactersFile');
            const transfer = new DataTransfer();
            transfer.items.add(new File([t], n, {type: 'application/json'}));
            input.files = transfer.files;
            input.dispatchEvent(new Event('change'));
          }, name, text);
          await importFile('friends.json', JSON.stringify(file));
          await tab.waitFor(() => document.querySelectorAll('#CharacterList .pick').length === 4);
          assert.deepEqual(await characterNames(tab), ['Ayla', 'Bryn the Druid', 'Bryn the Druid (2)', 'Cade']);
          assert.equal(await tab.evaluate(() => document.getElementById('CharactersStatus').textContent),
            'Imported 2 of the 3 characters in \u201Cfriends.json\u201D.');
          await importFile('notes.txt', 'not a list');
          await tab.waitFor(() => /notes/.test(document.getElementById('CharactersStatus').textContent));
          assert.equal(await tab.evaluate(() => document.getElementById('CharactersStatus').textContent),
            '\u201Cnotes.txt\u201D holds no characters this page can read.');
          await tab.click(`#${await pickButton(tab, 'pick', 'Cade')}`);
          await waitClosed(tab, 'Charactersform');
          assert.deepEqual(await boxTexts(tab, ['cboVocation', 'DistStart', 'DistEnd', 'DistDone', 'SkillEnd_0']),
            ['Paladin', '20', '60', '12.5', '80']);

          // The last request calculated opens again without the address.
          await tab.goto(site.address);
          await afterOk(tab);
          await tab.waitFor(() => document.getElementById('DistEnd').value === '60');
          assert.deepEqual(await boxTexts(tab, ['cboVocation', 'DistStart', 'DistEnd', 'DistDone', 'SkillEnd_0']),
            ['Paladin', '20', '60', '12.5', '80']);
          const figures = await outputs(tab);
          assert.deepEqual([figures['Fist fighting duration'], figures['Distance fighting minimum duration']],
            ['48456:39', '10:31'], 'its figures shown');
          // And one in the address wins.
          await tab.goto(`${site.address}#vocation=Sorcerer&fist=10:20`);
          await tab.reload();
          await afterOk(tab);
          assert.deepEqual(await boxTexts(tab, ['cboVocation', 'DistEnd', 'SkillEnd_0']), ['Sorcerer', '10', '20']);
          assert.deepEqual(await tab.errors(), []);
        } finally {
          await tab.close();
        }
      }],

    ['a stored entry the page cannot read is set aside, and the page starts without it', async (engine, site) => {
      const tab = await engine.open(site.address);
      try {
        await ready(tab);
        const broken = {'tallyvane.last': '{"version":1,"request":', 'tallyvane.characters': '{"version":7,"list":[]}'};
        await tab.evaluate((entries) => {
          localStorage.clear();
          for (const [key, value] of Object.entries(entries)) {
            localStorage.setItem(key, value);
          }
        }, broken);
        await tab.reload();
        await afterOk(tab);
        await tab.evaluate(() => document.getElementById('SkillEnd_0').value === '10');
        assert.equal((await outputs(tab))['Experience'], '100');
        await tab.click('#Characters');
        await tab.waitFor(() => document.getElementById('Charactersform')?.open);
        const stored = await tab.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
        const aside = Object.keys(stored).filter((key) => key.includes('.unreadable.')).sort();
        assert.deepEqual(aside.map((key) => key.replace(/\d+$/, 'N')),
          ['tallyvane.characters.unreadable.N', 'tallyvane.last.unreadable.N']);
        assert.deepEqual(aside.map((key) => stored[key]), [broken['tallyvane.characters'], broken['tallyvane.last']]);
        assert.equal(stored['tallyvane.characters'], undefined);
        assert.equal(await tab.evaluate(() => document.getElementById('CharactersStatus').textContent),
          `Stored entries this page could not read were kept aside, under ${aside[1]}, ${aside[0]}.`);
        // Saving still works, beside what was set aside.
        await tab.click('#CharacterName');
        await tab.type('Dara');
        await tab.press('Enter');
        await tab.waitFor(() => document.querySelectorAll('#CharacterList .pick').length === 1);
        assert.deepEqual(await tab.evaluate(() => JSON.parse(localStorage.getItem('tallyvane.characters'))
          .characters.map((character) => character.name)), ['Dara']);
        assert.deepEqual(await tab.errors(), []);
      } finally {
        await tab.close();
      }
    }],
  ];
}
