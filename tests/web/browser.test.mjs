// The web edition in Debian's chromium, where the checks need what only its
// debugging protocol gives (held requests, installability, touch emulation)
// or go deeper than the cases every engine runs (engines.test.mjs): the
// calculator's messages, the About dialog, the layout at several widths, the
// licences and axe-core on every step. Controls are found by their
// accessible names, as a screen reader finds them.
import assert from 'node:assert/strict';
import {mkdir, readFile} from 'node:fs/promises';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';
import {axeViolations, control, launch, messageBox, openPage, serveSite, siteName, SOURCE_DIR} from './browser.mjs';
import {aboutForm, calculatorForm} from './forms.mjs';

const GAME_SITE = process.env.TALLYVANE_GAME_SITE ?? 'https://game.example/';
const DOWNLOAD = process.env.TALLYVANE_DOWNLOAD_ADDRESS ?? 'https://tallyvane.example/';
const SHOTS = process.env.TALLYVANE_SCREENSHOTS ?? join(SOURCE_DIR, 'build/web-screenshots');
const TIMEOUT = {timeout: 120000};

// The outputs' accessible names, from the window's form.
const OUTPUT_NAMES = calculatorForm().outputs;

let chromium;
let site;
before(async () => {
  chromium = await launch();
  site = await serveSite();
});
after(async () => {
  await site?.close();
  await chromium?.close();
});

// The box of that name: the Experience frame shares its name with its box.
function box(page, name) {
  return control(page, name, name === 'Experience' ? 'textbox' : undefined);
}

async function textOf(page, name) {
  return (await box(page, name)).evaluate((element) =>
    element instanceof HTMLInputElement || element instanceof HTMLSelectElement ? element.value : element.textContent);
}

// Read through the names in the markup, since a modal box hides the boxes
// from the accessibility tree while it is open.
async function outputs(page) {
  return page.evaluate((names) => Object.fromEntries(names.map((name) =>
    [name, document.querySelector(`input[aria-label="${name}"]`).value])), OUTPUT_NAMES);
}

async function setText(page, name, text) {
  const field = await box(page, name);
  await field.click({count: 3});
  await field.evaluate((element) => element.select());
  await page.keyboard.press('Backspace');
  if (text) {
    await field.type(text);
  }
}

async function chooseVocation(page, vocation) {
  await (await control(page, 'Vocation')).select(vocation);
}

async function ready(page) {
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
}

// The calculator, past its start-up card, with the module loaded.
async function calculator(options) {
  const opened = await openPage(chromium.browser, site.address, options);
  await ready(opened.page);
  await (await control(opened.page, 'OK', 'button')).click();
  await opened.page.waitForSelector('#Mainform:not([hidden])');
  return opened;
}


function assertOwnOrigin(seen) {
  const origin = new URL(site.address).origin;
  const foreign = seen.requests.filter((url) => !url.startsWith(origin + '/'));
  assert.deepEqual(foreign, [], 'requests to other hosts');
}

describe('the page\'s policy', () => {
  test('refuses scripts, styles, pictures and connections from anywhere else', TIMEOUT, async () => {
    const {page, context, seen} = await openPage(chromium.browser, site.address);
    try {
      assert.deepEqual(seen.errors, [], 'the page itself breaks none of its rules');
      const refused = await page.evaluate(() => new Promise((done) => {
        const directives = new Set();
        document.addEventListener('securitypolicyviolation', (event) => {
          directives.add(event.effectiveDirective);
          if (directives.size === 4) {
            done([...directives].sort());
          }
        });
        const script = document.createElement('script');
        script.src = 'http://127.0.0.2:9/x.js';
        const inline = document.createElement('script');
        inline.textContent = 'window.ran = true';
        const picture = new Image();
        picture.src = 'http://127.0.0.2:9/x.png';
        const style = document.createElement('style');
        style.textContent = 'body { color: red }';
        document.head.append(script, inline, style);
        fetch('http://127.0.0.2:9/x').catch(() => {});
        setTimeout(() => done([...directives].sort()), 5000);
      }));
      assert.deepEqual(refused, ['connect-src', 'img-src', 'script-src-elem', 'style-src-elem']);
      assert.equal(await page.evaluate(() => window.ran), undefined);
    } finally {
      await context.close();
    }
  });
});

describe('the calculator', () => {
  test('keeps the magic boxes to two characters, and the outputs read-only but selectable', TIMEOUT, async () => {
    const {page, context} = await calculator();
    try {
      for (const name of ['Magic level start', 'Magic level end']) {
        await setText(page, name, '123');
        assert.equal(await textOf(page, name), '12');
      }
      for (const name of OUTPUT_NAMES) {
        const field = await box(page, name);
        const before = await textOf(page, name);
        await field.click();
        await page.keyboard.type('99');
        await page.keyboard.press('Backspace');
        assert.equal(await textOf(page, name), before, `${name} changed by typing`);
        const selected = await field.evaluate((element) => {
          element.select();
          return element.readOnly && element.value.substring(element.selectionStart, element.selectionEnd);
        });
        assert.equal(selected, before);
      }
    } finally {
      await context.close();
    }
  });

  test('shows each warning as a modal box, and closes it on Enter or Escape', TIMEOUT, async () => {
    const {page, context, seen} = await calculator();
    try {
      const cases = [
        ['Knight', [['Fist fighting end', '151']], 'Fist fighting end',
          {title: 'Tallyvane 1.0 - Error', text: 'Warning: End-skill too high', icon: true}, 'Enter'],
        ['Knight', [['Magic level end', '13']], 'Magic level end',
          {title: 'Ledgerwick', text: 'Warning: Magic level end-skill too high.', icon: false}, 'Escape'],
        ['Knight', [['Distance fighting end', '60']], 'Shielding start',
          {title: 'Ledgerwick', text: 'Warning: Distance fighting end-skill too high.', icon: false}, 'Enter'],
        ['Paladin', [['Magic level end', '39']], 'Vocation',
          {title: 'Tallyvane 1.0 - Error', text: 'Warning: Magic level end-skill too high', icon: true}, 'Escape'],
        ['Sorcerer', [['Shielding end', '35']], 'Shielding end',
          {title: 'Tallyvane 1.0 - Error', text: 'Warning: End-skill too high', icon: true}, 'Enter'],
      ];
      for (const [vocation, changes, where, expected, closeWith] of cases) {
        await setText(page, 'Magic level end', '0');
        await setText(page, 'Fist fighting end', '10');
        await setText(page, 'Shielding end', '10');
        await setText(page, 'Distance fighting end', '10');
        await chooseVocation(page, vocation);
        for (const [name, value] of changes) {
          await setText(page, name, value);
        }
        const before = await outputs(page);
        await (await box(page, where)).focus();
        await page.keyboard.press('Enter');
        await page.waitForSelector('#MessageBox[open]');
        assert.deepEqual(await messageBox(page), {open: true, modal: true, focused: true, ...expected});
        assert.deepEqual(await axeViolations(page), [], `axe with ${expected.text}`);
        assert.deepEqual(await outputs(page), before, 'a warning changes no output');
        await page.keyboard.press(closeWith);
        await page.waitForSelector('#MessageBox:not([open])');
        const focused = await page.evaluate(() => document.activeElement.getAttribute('aria-label'));
        assert.equal(focused, where, `focus back after ${closeWith}`);
        assert.deepEqual(await outputs(page), before, 'closing calculates nothing');
      }
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test('writes the outputs produced before the general error, then shows it', TIMEOUT, async () => {
    const {page, context} = await calculator();
    try {
      await setText(page, 'Fist fighting end', '11');
      await page.keyboard.press('Enter');
      await setText(page, 'Magic level end', '5');
      await setText(page, 'Fist fighting end', '10');
      await setText(page, 'Sword, club and axe fighting start', 'x:y');
      await setText(page, 'Experience end level', '8');
      await page.keyboard.press('Enter');
      await page.waitForSelector('#MessageBox[open]');
      assert.deepEqual(await messageBox(page), {open: true, modal: true, focused: true,
        title: 'Tallyvane 1.0 - Error', text: 'An error occured. This might be caused by invalid form values.',
        icon: true});
      assert.deepEqual(await outputs(page), {
        'Mana to spend': '48400 Mana', 'Magic level regeneration time': '161:20',
        'Fist fighting duration': '00:00', 'Sword, club and axe fighting duration': '00:00',
        'Shielding duration': '00:00', 'Distance fighting minimum duration': '00:00',
        'Distance fighting maximum duration': '00:00', 'Experience': '100'});
      await (await control(page, 'OK', 'button')).click();
      await page.waitForSelector('#MessageBox:not([open])');
      assert.equal(await textOf(page, 'Sword, club and axe fighting start'), 'x:y');
    } finally {
      await context.close();
    }
  });

  test('says nothing and loses nothing on Enter before the module is ready', TIMEOUT, async () => {
    const {page, context} = await openPage(chromium.browser, null);
    try {
      let release;
      const held = new Promise((resolve) => {
        release = resolve;
      });
      await page.setRequestInterception(true);
      page.on('request', async (request) => {
        if (request.url().endsWith('.wasm')) {
          await held;
        }
        await request.continue();
      });
      await page.goto(site.address, {waitUntil: 'domcontentloaded'});
      await (await control(page, 'OK', 'button')).click();
      await setText(page, 'Magic level end', '5');
      await page.keyboard.press('Enter');
      assert.equal(await page.evaluate(() => document.documentElement.dataset.ready), undefined);
      assert.equal((await messageBox(page)).open, false);
      assert.equal(await textOf(page, 'Magic level end'), '5');
      assert.equal(await textOf(page, 'Mana to spend'), '0 Mana');
      release();
      await ready(page);
      await (await control(page, 'Magic level end')).press('Enter');
      assert.equal(await textOf(page, 'Mana to spend'), '48400 Mana');
    } finally {
      await context.close();
    }
  });
});

describe('the About dialog', () => {
  test('shows the credits with links to the build\'s addresses, once', TIMEOUT, async () => {
    const {page, context, seen} = await calculator();
    try {
      await (await control(page, 'About', 'button')).click();
      await page.waitForSelector('#Aboutform[open]');
      // Modal over a backdrop, at every width: the calculator behind it
      // takes no click, and the dialog keeps the focus.
      assert.deepEqual(await page.evaluate(() => {
        const about = document.getElementById('Aboutform');
        const {left, top, width, height} = about.getBoundingClientRect();
        const behind = document.elementFromPoint(Math.max(0, left - 10), Math.max(0, top - 10));
        return [about.matches(':modal'), getComputedStyle(about, '::backdrop').backgroundColor !== 'rgba(0, 0, 0, 0)',
          behind === document.documentElement || behind === about, document.activeElement.id, width > 0 && height > 0];
      }), [true, true, true, 'AboutClose', true]);
      await page.mouse.click(5, 5);
      assert.equal(await page.$$eval('dialog[open]', (all) => all.length), 1);
      const texts = await page.$eval('#Aboutform', (about) =>
        [...about.querySelectorAll('h2, h3, p')].map((element) => element.textContent));
      assert.deepEqual(texts, ['Tallyvane 1.0', 'About Tallyvane 1.0', 'Tallyvane 1.0 is based on formulas by: ',
        'Brukan Ashmantle and Quorrel', 'Programmed by:', 'Tamblin', 'Official download ressource:', DOWNLOAD,
        'Graphics made by:', 'Sevira and Tamblin', 'Words to train by', 'Every level is earned one try at a time.']);
      // The window's labels and links by their ids, the labels' prefixed.
      const about = aboutForm();
      const byId = await page.evaluate((ids) => ids.map((id) => [id, document.getElementById(id)?.textContent]),
        [...about.labels, ...about.links].map(([id]) => id));
      assert.deepEqual(byId, [...about.labels, ...about.links.map(([id, text]) => [id, text || DOWNLOAD])]);
      const links = await page.$$eval('#Aboutform a', (all) => all.map((a) =>
        [a.textContent, a.getAttribute('href'), a.target, a.rel]));
      const page_ = (name) => `${GAME_SITE}community/?subtopic=character&name=${name}`;
      const newTab = ['_blank', 'noopener noreferrer'];
      assert.deepEqual(links, [
        ['Brukan Ashmantle', page_('Brukan+Ashmantle'), ...newTab], ['Quorrel', page_('Quorrel'), ...newTab],
        ['Tamblin', page_('Tamblin'), ...newTab], [DOWNLOAD, DOWNLOAD, ...newTab],
        ['Sevira', page_('Sevira'), ...newTab], ['Tamblin', page_('Tamblin'), ...newTab]]);
      assert.equal(await page.$eval('#LinkBrukan', (a) => getComputedStyle(a).cursor), 'crosshair');
      assert.deepEqual(await axeViolations(page), []);
      await page.keyboard.press('Escape');
      await page.waitForSelector('#Aboutform:not([open])');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'About', 'the focus back on About');
      assert.deepEqual(seen.errors, []);
      assertOwnOrigin(seen);
    } finally {
      await context.close();
    }
  });
});

describe('the layout', () => {
  const FIGURES = [['Mana to spend', '2147483647 Mana'], ['Magic level regeneration time', '596523:14'],
    ['Experience', '-2146502600'], ['Fist fighting duration', '596523:14'],
    ['Distance fighting minimum duration', '596523:14'], ['Distance fighting maximum duration', '596523:14']];

  async function nothingCut(page) {
    return page.evaluate((figures) => {
      const cut = [];
      for (const [name, text] of figures) {
        const box = document.querySelector(`[aria-label="${name}"]`);
        box.value = text;
        if (box.scrollWidth > box.clientWidth) {
          cut.push(name);
        }
      }
      for (const element of document.querySelectorAll('legend, .head, label, button, #Promotion')) {
        if (element.scrollWidth > element.clientWidth + 1 || element.scrollHeight > element.clientHeight + 1) {
          cut.push(element.textContent);
        }
      }
      if (document.scrollingElement.scrollWidth > window.innerWidth) {
        cut.push(`page ${document.scrollingElement.scrollWidth} px wide`);
      }
      return cut;
    }, FIGURES);
  }

  async function frameTops(page) {
    return page.$$eval('#Frame1, #Frame3', (frames) => frames.map((frame) => Math.round(frame.getBoundingClientRect().top)));
  }

  const widths = [
    [{width: 1280, height: 800}, 'side by side'],
    [{width: 640, height: 400}, 'side by side'], // 1280 at 200 % zoom
    [{width: 360, height: 740, deviceScaleFactor: 2}, 'stacked'],
    [{width: 320, height: 640}, 'stacked'],
  ];
  for (const [viewport, arrangement] of widths) {
    test(`at ${viewport.width} px: columns ${arrangement}, every caption and figure whole`, TIMEOUT, async () => {
      const {page, context} = await calculator({viewport});
      try {
        const [left, right] = await frameTops(page);
        assert.equal(left === right, arrangement === 'side by side', `frame tops ${left}, ${right}`);
        assert.deepEqual(await nothingCut(page), []);
      } finally {
        await context.close();
      }
    });
  }

  test('follows the dark preference', TIMEOUT, async () => {
    const {page, context} = await calculator({dark: true});
    try {
      // Light text on a dark page, whatever the shades.
      const [page_, text] = await page.evaluate(() => {
        const luminance = (colour) => {
          const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((v) => {
            const c = Number(v) / 255;
            return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
          });
          return 0.2126 * r + 0.7152 * g + 0.0722 * b;
        };
        return [luminance(getComputedStyle(document.documentElement).backgroundColor),
          luminance(getComputedStyle(document.body).color)];
      });
      assert.ok(page_ < 0.05 && text > 0.6, `page ${page_.toFixed(3)}, text ${text.toFixed(3)}`);
      assert.deepEqual(await axeViolations(page), []);
    } finally {
      await context.close();
    }
  });
});

describe('on a touch screen', () => {
  test('every control and radio button\'s label is at least 44 x 44 px, and box text at least 16 px', TIMEOUT,
    async () => {
      const viewport = {width: 360, height: 740, deviceScaleFactor: 2, hasTouch: true, isMobile: true};
      const {page, context} = await openPage(chromium.browser, site.address, {viewport});
      try {
        assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true);
        const small = (root) => page.evaluate((selector) => [...document.querySelectorAll(selector)]
          .filter((element) => element.getClientRects().length > 0 && !element.matches('input[type="radio"]'))
          .map((element) => {
            const box = element.getBoundingClientRect();
            const font = parseFloat(getComputedStyle(element).fontSize);
            return [element.id || element.textContent.trim(), Math.round(box.width), Math.round(box.height),
              element.matches('input, select') ? font : null];
          })
          .filter(([, width, height, font]) => width < 44 || height < 44 || (font !== null && font < 16)), root);
        await ready(page);
        assert.deepEqual(await small('#SplashScreen button'), []);
        await (await control(page, 'OK', 'button')).click();
        await page.waitForSelector('#Mainform:not([hidden])');
        assert.deepEqual(await small('#Mainform :is(input, select, button, label)'), []);
        await (await control(page, 'About', 'button')).click();
        await page.waitForSelector('#Aboutform[open]');
        assert.deepEqual(await small('#Aboutform button'), []);
      } finally {
        await context.close();
      }
    });
});

describe('the licences', () => {
  test('the footer links Tallyvane\'s licence and the GMP and MPFR notice, whose links all resolve', TIMEOUT, async () => {
    const {page, context, seen} = await openPage(chromium.browser, site.address);
    try {
      const footer = await page.$$eval('footer a', (all) => all.map((a) => [a.textContent, a.href]));
      assert.deepEqual(footer.map(([text]) => text), ['Licence', 'GMP and MPFR: licences and sources']);
      for (const [text, href] of footer) {
        const status = await page.evaluate(async (address) => (await fetch(address)).status, href);
        assert.equal(status, 200, text);
      }
      await page.goto(footer[1][1], {waitUntil: 'load'});
      const links = await page.$$eval('main a', (all) => all.map((a) => a.href));
      assert.ok(links.length >= 8, `${links.length} links`);
      for (const href of links) {
        const {status, text} = await page.evaluate(async (address) => {
          const response = await fetch(address);
          return {status: response.status, text: await response.text()};
        }, href);
        assert.equal(status, 200, href);
        assert.ok(text.length > 100, href);
      }
      const notice = await page.$eval('main', (main) => main.textContent);
      assert.match(notice, /GNU Lesser General Public License, version 3/);
      // The exact source versions the libraries were built from.
      const deps = await readFile(join(SOURCE_DIR, 'build/wasm-deps.cmake'), 'utf8');
      const prefixes = [...deps.matchAll(/^set\(TALLYVANE_(?:GMP|MPFR)_PREFIX "(.*)"\)$/gm)].map((m) => m[1]);
      assert.equal(prefixes.length, 2);
      for (const prefix of prefixes) {
        const source = await readFile(join(prefix, 'share/licences/source'), 'utf8');
        const [name, version] = source.trim().split(' ');
        assert.ok(notice.includes(`${name} version ${version}`), `${name} ${version} named`);
      }
      assert.deepEqual(await axeViolations(page), []);
      assert.deepEqual(seen.errors, []);
      assertOwnOrigin(seen);
    } finally {
      await context.close();
    }
  });
});

describe('installing', () => {
  test('the browser finds nothing missing to install it as an app', TIMEOUT, async () => {
    // In the browser's own profile: the tests' private contexts are never
    // offered an install.
    const page = await chromium.browser.newPage();
    try {
      await page.goto(site.address, {waitUntil: 'load'});
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
      });
      await page.reload({waitUntil: 'load'});
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      const client = await page.createCDPSession();
      const {installabilityErrors} = await client.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const {errors} = await client.send('Page.getAppManifest');
      assert.deepEqual(errors, []);
      // Icons a phone's home screen can use: PNGs, one it may crop to its
      // own shape, and the one iOS looks for.
      const icons = await page.evaluate(async () => {
        const manifest = await (await fetch('manifest.webmanifest')).json();
        const touch = document.querySelector('link[rel="apple-touch-icon"]');
        const size = async (address) => {
          const image = new Image();
          image.src = address;
          await image.decode();
          return `${image.naturalWidth}x${image.naturalHeight}`;
        };
        return {
          png: await Promise.all(manifest.icons.filter((icon) => icon.type === 'image/png')
            .map(async (icon) => [icon.sizes,
              await size(new URL(icon.src, new URL('manifest.webmanifest', location.href)).href),
              icon.purpose ?? 'any'])),
          touch: touch ? await size(touch.href) : null,
        };
      });
      for (const sizes of ['192x192', '512x512']) {
        assert.ok(icons.png.some(([declared, drawn]) => declared === sizes && drawn === sizes), `${sizes} PNG icon`);
      }
      assert.ok(icons.png.some(([, , purpose]) => purpose.split(' ').includes('maskable')), 'a maskable icon');
      assert.equal(icons.touch, '180x180', 'apple-touch-icon');
    } finally {
      await page.close();
    }
  });
});
describe('the project\'s server', () => {
  test('answers 400 for a malformed path and 404 for a missing one', TIMEOUT, async () => {
    const cases = [['/%E0%A4%A', 400], ['/%00', 400], ['/a%00b.html', 400], ['/index.html/', 404],
      ['/no-such-file.js', 404], ['/pictures/', 404], ['/', 200], ['/index.html', 200], ['/%69ndex.html', 200]];
    const found = [];
    for (const [path] of cases) {
      // The URL parser leaves a malformed escape as it is.
      const response = await fetch(new URL(path, site.address));
      await response.arrayBuffer();
      found.push([path, response.status]);
    }
    assert.deepEqual(found, cases);
  });
});
describe('a first visit', () => {
  test('fetches each file once: the worker asks again only for what keeps its name', TIMEOUT, async () => {
    const own = await serveSite();
    const {page, context} = await openPage(chromium.browser, null);
    try {
      await page.goto(own.address, {waitUntil: 'load'});
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
      });
      await page.waitForNetworkIdle({idleTime: 500});
      const traffic = own.traffic();
      const again = traffic.filter(({path}, at) => traffic.findIndex((entry) => entry.path === path) !== at);
      assert.deepEqual(again.filter(({path, status}) => status !== 304 ||
        !['/', '/manifest.webmanifest'].includes(path)), [], JSON.stringify(traffic));
      assert.ok(traffic.some(({path}) => path === `/${siteName('tallyvane.wasm')}`), 'the module by its built name');
      const caching = await page.evaluate(async (named) => Promise.all(['./', named].map(async (address) =>
        (await fetch(address)).headers.get('Cache-Control'))), siteName('app.js'));
      assert.deepEqual(caching, ['no-cache', 'max-age=31536000, immutable']);
    } finally {
      await context.close();
      await own.close();
    }
  });
});
describe('the pictures', () => {
  test('draw as the originals, their paths written shorter', TIMEOUT, async () => {
    const originals = await serveSite({'/resources/': join(SOURCE_DIR, 'resources')});
    const {page, context} = await openPage(chromium.browser, null,
      {viewport: {width: 600, height: 300, deviceScaleFactor: 2}});
    try {
      for (const name of ['splash', 'tallyvane', 'magic-level', 'fist-fighting', 'sword-club-axe',
        'shielding', 'distance-fighting']) {
        const shots = [];
        for (const path of [`resources/${name}.svg`, siteName(`pictures/${name}.svg`)]) {
          await page.goto(originals.address + path, {waitUntil: 'load'});
          shots.push(await page.screenshot({encoding: 'base64'}));
        }
        // Relative paths may move an edge's anti-aliasing by a shade, no more.
        const [differing, largest, all] = await page.evaluate(async (a, b) => {
          const load = (data) => createImageBitmap(new Blob([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))],
            {type: 'image/png'}));
          const [x, y] = [await load(a), await load(b)];
          const canvas = new OffscreenCanvas(x.width, x.height);
          const g = canvas.getContext('2d');
          g.drawImage(x, 0, 0);
          const p = g.getImageData(0, 0, x.width, x.height).data;
          g.clearRect(0, 0, x.width, x.height);
          g.drawImage(y, 0, 0);
          const q = g.getImageData(0, 0, x.width, x.height).data;
          let n = 0;
          let m = 0;
          for (let i = 0; i < p.length; ++i) {
            const d = Math.abs(p[i] - q[i]);
            n += d > 0 ? 1 : 0;
            m = Math.max(m, d);
          }
          return [n, m, p.length];
        }, shots[0], shots[1]);
        assert.ok(differing < all / 1000 && largest < 128, `${name}: ${differing} of ${all} values, up to ${largest}`);
      }
    } finally {
      await context.close();
      await originals.close();
    }
  });
});

describe('screenshots', () => {
  const shots = [
    ['web-startup', {width: 1280, height: 800}, false, 'startup'],
    ['web-calculator', {width: 1280, height: 800}, false, 'calculator'],
    ['web-about', {width: 1280, height: 800}, false, 'about'],
    ['web-warning', {width: 1280, height: 800}, false, 'warning'],
    ['web-phone', {width: 360, height: 740, deviceScaleFactor: 2}, false, 'calculator'],
    ['web-calculator-dark', {width: 1280, height: 800}, true, 'calculator'],
    ['web-phone-dark', {width: 360, height: 740, deviceScaleFactor: 2}, true, 'calculator'],
    ['web-plan-magic', {width: 1280, height: 800}, false, 'plan-magic'],
    ['web-plan-magic-phone-dark', {width: 360, height: 740, deviceScaleFactor: 2}, true, 'plan-magic'],
    ['web-plan-levels', {width: 1280, height: 800}, false, 'plan-levels'],
    ['web-characters', {width: 360, height: 740, deviceScaleFactor: 2}, false, 'characters'],
    ['web-phone-text200', {width: 320, height: 640, deviceScaleFactor: 2}, false, 'typed warning'],
  ];
  for (const [name, viewport, dark, step] of shots) {
    test(name, TIMEOUT, async () => {
      await mkdir(SHOTS, {recursive: true});
      const {page, context} = step === 'startup' || step === 'typed warning'
        ? await openPage(chromium.browser, null, {viewport, dark}) : await calculator({viewport, dark});
      try {
        if (step === 'typed warning') {
          // The browser's text at 200 %, and a warning met while typing.
          const client = await page.createCDPSession();
          await client.send('Page.enable');
          await client.send('Page.setFontSizes', {fontSizes: {standard: 32, fixed: 26}});
          await page.goto(site.address, {waitUntil: 'load'});
          await ready(page);
          await (await control(page, 'OK', 'button')).click();
          await setText(page, 'Fist fighting end', '80');
          await page.keyboard.press('Enter');
          await setText(page, 'Fist fighting end', '151');
          await page.waitForFunction(() => document.getElementById('Status').textContent !== '');
          await page.evaluate(() => document.activeElement?.blur?.());
          // As tall as the page, not fullPage: Chromium draws that at the
          // default text size.
          const height = await page.evaluate(() => document.scrollingElement.scrollHeight);
          await page.setViewport({...viewport, height});
          await page.screenshot({path: join(SHOTS, `${name}.png`)});
          return;
        }
        if (step === 'startup') {
          await page.goto(site.address, {waitUntil: 'load'});
          await ready(page);
        } else if (step.startsWith('plan-')) {
          // A Sorcerer's magic level 0 to 70 with a third of level 0 done;
          // a Knight's levels 1 to 2000, past the calculation's 32 bits.
          const magic = step === 'plan-magic';
          await chooseVocation(page, magic ? 'Sorcerer' : 'Knight');
          await setText(page, magic ? 'Magic level end' : 'Experience end level', magic ? '70' : '2000');
          await setText(page, magic ? 'Magic level done percent' : 'Experience level done percent', magic ? '33' : '');
          await (await control(page, `Level by level: ${magic ? 'Magic level' : 'Experience level'}`, 'button')).click();
          await page.waitForSelector('#PlanTable[aria-busy="false"]');
          await page.waitForSelector('#PlanChart svg');
        } else if (step === 'characters') {
          await setText(page, 'Fist fighting end', '80');
          await setText(page, 'Fist fighting done percent', '37.5');
          await page.keyboard.press('Enter');
          await (await control(page, 'Characters', 'button')).click();
          for (const name of ['Ayla, fist to 80', 'Bryn the Druid']) {
            await page.waitForSelector('#CharacterName');
            await page.type('#CharacterName', name);
            await page.keyboard.press('Enter');
            await page.evaluate(() => {
              document.getElementById('CharacterName').value = '';
            });
          }
        } else {
          await setText(page, 'Fist fighting end', '80');
          await page.keyboard.press('Enter');
        }
        if (step === 'about') {
          await (await control(page, 'About', 'button')).click();
        }
        if (step === 'warning') {
          await setText(page, 'Magic level end', '13');
          await page.keyboard.press('Enter');
          await page.waitForSelector('#MessageBox[open]');
        }
        await page.evaluate(() => document.activeElement?.blur?.());
        // A dialog as the screen shows it, its backdrop over the screen; a
        // page without one whole.
        await page.screenshot({path: join(SHOTS, `${name}.png`), fullPage: !/^(plan|characters|about|warning)/.test(step)});
      } finally {
        await context.close();
      }
    });
  }
});
