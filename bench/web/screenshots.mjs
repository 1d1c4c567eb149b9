// Usage: node bench/web/screenshots.mjs OUT_FOLDER [chromium|firefox|webkit ...]
//
// The web edition as players see it, in each engine: the calculator after a
// calculation at desktop and phone width, light and dark, and with the text
// at 200 % on a 320 px screen. Also prints each shot's layout faults: an
// element out of the screen's reach, or a document wider than the screen.
// WebKit runs through bench/web/webkitshot.py, a bare WebKitGTK window,
// under xvfb-run.
import {execFile} from 'node:child_process';
import {mkdirSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {createRequire} from 'node:module';
import {fileURLToPath} from 'node:url';
import {promisify} from 'node:util';
import {serveSite} from '../../tests/web/browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
// The browser tests' own puppeteer-core, installed beside them.
const puppeteer = createRequire(join(here, '../../tests/web/package.json'))('puppeteer-core');
const [out = 'build/web-shots', ...wanted] = process.argv.slice(2);
const engines = wanted.length ? wanted : ['chromium', 'firefox', 'webkit'];
mkdirSync(out, {recursive: true});

export const SHOTS = [
  // name, width, height, dark, text scale, step
  ['desktop', 1280, 800, false, 1, 'calculate'],
  ['desktop-dark', 1280, 800, true, 1, 'calculate'],
  ['phone', 360, 740, false, 1, 'calculate'],
  ['phone-dark', 360, 740, true, 1, 'calculate'],
  ['text200', 320, 740, false, 2, 'calculate'],
  ['text150', 360, 740, false, 1.5, 'calculate'],
  ['startup-text200', 320, 740, false, 2, 'startup'],
  ['warning-phone', 360, 740, false, 1, 'warning'],
  ['about-phone', 360, 740, true, 1, 'about'],
  // The widest figures the window can show.
  ['extremes-320', 320, 640, false, 1, 'extremes'],
  ['extremes-640', 640, 400, false, 1, 'extremes'],
  ['extremes-text150-360', 360, 740, false, 1.5, 'extremes'],
  ['extremes-text200-320', 320, 740, false, 2, 'extremes'],
];

// Run in the page: opens the calculator, calculates, and reports what lies
// out of reach.
export const STEPS = String.raw`
async function step(kind) {
  const wait = (ms) => new Promise((done) => setTimeout(done, ms));
  for (let i = 0; i < 200 && document.documentElement.dataset.ready !== 'true'; ++i) await wait(50);
  if (kind !== 'startup') {
    // The boxes as the module's tables name them.
    const calls = tallyvaneCalls(await createTallyvane());
    const endOf = (option) => calls.fields.ranges.find((range) => range.option === option).end.id;
    const outputBox = (key) => calls.outputs.find((output) => output.key === key).id;
    document.getElementById('Command1').click();
    // Laid out once after OK, then again from scratch: a frame that was
    // laid out wrongly the first time shows as a jump.
    const frames = [...document.querySelectorAll('.frame, .actions')];
    await wait(300);
    const before = frames.map((frame) => frame.getBoundingClientRect().height);
    document.body.style.display = 'none';
    void document.body.offsetHeight;
    document.body.style.display = '';
    var jumps = frames.map((frame, i) => [frame.id || frame.className, frame.getBoundingClientRect().height - before[i]])
      .filter(([, change]) => Math.abs(change) > 0.5).map(([id, change]) => id + ' jumps ' + change.toFixed(1) + ' px');
    const box = document.getElementById(endOf(kind === 'warning' ? 'magic' : 'fist'));
    box.value = kind === 'warning' ? '13' : '80';
    document.getElementById('Calculate').click();
    if (kind === 'about') document.getElementById('About').click();
    if (kind === 'extremes') {
      for (const [key, text] of [['magMana', '2147483647 Mana'], ['magDuration', '596523:14'], ['experience', '-2146502600'],
        ['skillDuration0', '596523:14'], ['minDuration', '596523:14'], ['maxDuration', '596523:14']]) {
        document.getElementById(outputBox(key)).value = text;
      }
    }
    document.activeElement?.blur?.();
  }
  await wait(300);
  const faults = typeof jumps === 'undefined' ? [] : jumps;
  const width = document.documentElement.clientWidth;
  if (document.documentElement.scrollWidth > width + 1) faults.push('document ' + document.documentElement.scrollWidth + ' px wide in ' + width);
  for (const element of document.querySelectorAll('body *')) {
    const r = element.getBoundingClientRect();
    if (r.width === 0 || element.closest('[hidden], .visually-hidden, dialog:not([open])')) continue;
    if (r.left < -0.5 || r.right > width + 0.5) faults.push((element.id || element.tagName) + ' at ' + r.left.toFixed(0) + '..' + r.right.toFixed(0));
    if (element.matches('input, select, button') && element.scrollWidth > element.clientWidth + 1) faults.push((element.id || element.tagName) + ' cut: ' + element.scrollWidth + ' in ' + element.clientWidth);
  }
  return faults.slice(0, 12).join('; ');
}`;

async function puppeteerShots(engine, site) {
  for (const [name, width, height, dark, scale, kind] of SHOTS) {
    const browser = await puppeteer.launch(engine === 'firefox'
      ? {browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
        extraPrefsFirefox: {'font.size.variable.x-western': Math.round(16 * scale), 'ui.systemUsesDarkTheme': dark ? 1 : 0,
          'layout.css.prefers-color-scheme.content-override': dark ? 0 : 1}}
      : {executablePath: '/usr/bin/chromium', headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--lang=en-US']});
    try {
      const page = await browser.newPage();
      await page.setViewport({width, height, deviceScaleFactor: width < 600 ? 2 : 1});
      if (engine === 'chromium') {
        await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: dark ? 'dark' : 'light'}]);
        const client = await page.createCDPSession();
        await client.send('Page.enable');
        await client.send('Page.setFontSizes', {fontSizes: {standard: Math.round(16 * scale), fixed: Math.round(13 * scale)}});
      }
      await page.goto(site.address, {waitUntil: 'load'});
      const faults = await page.evaluate(`(${STEPS.replace('async function step', 'async function')})('${kind}')`);
      // The whole page, as tall as its content but no shorter than the screen.
      const tall = await page.evaluate(() => Math.ceil(document.body.getBoundingClientRect().height));
      await page.setViewport({width, height: Math.max(height, tall), deviceScaleFactor: width < 600 ? 2 : 1});
      await page.screenshot({path: join(out, `${engine}-${name}.png`)});
      console.log(`${engine} ${name}: ${faults || 'nothing out of reach'}`);
    } finally {
      await browser.close();
    }
  }
}

const site = await serveSite();
try {
  for (const engine of engines) {
    if (engine === 'webkit') {
      // Not execFileSync: the server answering the window runs in this process.
      const {stdout} = await promisify(execFile)('xvfb-run', ['-a', '/usr/bin/python3', join(here, 'webkitshot.py'),
        site.address, resolve(out), JSON.stringify(SHOTS), STEPS], {encoding: 'utf8', timeout: 300000});
      process.stdout.write(stdout);
    } else {
      await puppeteerShots(engine, site);
    }
  }
} finally {
  await site.close();
}
