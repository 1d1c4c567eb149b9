// Usage: node bench/web/run.mjs REQUESTS_FILE
//
// The web edition's figures in Debian's chromium: one calculation through
// the module against plain JavaScript, a first visit's transfer counted at
// the server, the time until the calculator can answer on a slow phone's
// link, and the time to the start-up card's first paint, the last two
// against a bare page.
import {mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {launch, openPage, serveSite, siteName} from '../../tests/web/browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const cases = readFileSync(process.argv[2], 'utf8').trim().split('\n').map((line) => JSON.parse(line));
// The bench pages, served from a copy in which what they take from the site
// (../module.js) has the built site's name for it.
const pages = mkdtempSync(join(tmpdir(), 'tallyvane-bench-'));
for (const name of readdirSync(here)) {
  const text = readFileSync(join(here, name), 'utf8');
  writeFileSync(join(pages, name), name.endsWith('.html')
    ? text.replace(/(["'])\.\.\/([^"']+)\1/g, (whole, quote, path) => `${quote}../${siteName(path)}${quote}`)
    : text);
}
const chromium = await launch();
const site = await serveSite({'/bench/': pages});
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
let failed = false;

try {
  // One calculation.
  {
    const {page, context} = await openPage(chromium.browser, `${site.address}bench/calculation.html`);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    console.log('One calculation in the page (median ns per call; the module\'s includes the JSON round trip)');
    console.log(`${'case'.padEnd(52)} ${'module'.padStart(10)} ${'plain JS'.padStart(10)} ${'ratio'.padStart(7)}`);
    let worst = 0;
    for (const {name, request} of cases) {
      const {wasmNs, plainNs, same} = await page.evaluate((r) => globalThis.measure(r), request);
      const ratio = wasmNs / plainNs;
      worst = Math.max(worst, ratio);
      console.log(`${name.padEnd(52)} ${wasmNs.toFixed(0).padStart(10)} ${plainNs.toFixed(0).padStart(10)} ` +
        `${ratio.toFixed(2).padStart(7)}${same ? '' : '  (plain figures differ)'}`);
    }
    console.log(`highest ratio: ${worst.toFixed(2)} (plain JavaScript is not exact; no target)`);
    await context.close();
  }

  // A first visit, counted at the server: every response it causes, the
  // service worker's precache included, until the worker is active and the
  // network has been quiet for a second.
  {
    const {page, context} = await openPage(chromium.browser, null);
    site.resetTraffic();
    await page.goto(site.address, {waitUntil: 'load'});
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForNetworkIdle({idleTime: 1000});
    const responses = site.traffic();
    const total = responses.reduce((sum, entry) => sum + entry.bytes, 0);
    const wasm = responses.filter((entry) => entry.path.endsWith('.wasm') && entry.status === 200)
      .reduce((sum, entry) => sum + entry.bytes, 0);
    console.log('');
    console.log(`First visit, gzip, counted at the server: ${(total / 1024).toFixed(1)} KB over ${responses.length} ` +
      `responses, headers included, of which the module ${(wasm / 1024).toFixed(1)} KB; target at most 100 KB`);
    const byPath = new Map();
    for (const {path, status, bytes} of responses) {
      const entry = byPath.get(path) ?? {bytes: 0, statuses: []};
      entry.bytes += bytes;
      entry.statuses.push(status);
      byPath.set(path, entry);
    }
    for (const [path, {bytes, statuses}] of [...byPath].sort((a, b) => b[1].bytes - a[1].bytes)) {
      console.log(`  ${(bytes / 1024).toFixed(1).padStart(6)} KB  ${path} (${statuses.join(', ')})`);
    }
    failed ||= total > 100 * 1024;
    await context.close();
  }

  // Until the calculator can answer, on a slow phone's link: Chromium at a
  // quarter of this machine's speed, 150 ms latency, 1.6 Mbps. A first
  // visit, and one from the offline cache, each against a bare page with
  // the same picture and one button, alternating, each in a fresh context.
  const slow = async (page, offline = false) => {
    const client = await page.createCDPSession();
    await client.send('Emulation.setCPUThrottlingRate', {rate: 4});
    await client.send('Network.enable');
    await client.send('Network.emulateNetworkConditions', {offline, latency: 150,
      downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8});
    return client;
  };
  {
    const untilReady = async (page, address) => {
      await page.goto(address, {waitUntil: 'load'});
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', {polling: 'mutation'});
      return page.evaluate(() => Number(document.documentElement.dataset.readyAt));
    };
    const untilLoaded = async (page, address) => {
      await page.goto(address, {waitUntil: 'load'});
      return page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd);
    };
    // The moment the page says it can answer, from the start of its load.
    const noteReady = () => new MutationObserver((changes, observer) => {
      if (document.documentElement?.dataset.ready === 'true') {
        observer.disconnect();
        document.documentElement.dataset.readyAt = String(performance.now());
      }
    }).observe(document, {attributes: true, subtree: true, attributeFilter: ['data-ready']});
    const firstVisit = async () => {
      const {page, context} = await openPage(chromium.browser, null);
      await page.evaluateOnNewDocument(noteReady);
      await slow(page);
      const time = await untilReady(page, site.address);
      await context.close();
      return time;
    };
    const fromCache = async () => {
      const {page, context} = await openPage(chromium.browser, site.address);
      await page.evaluateOnNewDocument(noteReady);
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.reload({waitUntil: 'load'});
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      const fresh = await context.newPage();
      await fresh.evaluateOnNewDocument(noteReady);
      await slow(fresh, true);
      const time = await untilReady(fresh, site.address);
      await context.close();
      return time;
    };
    const bare = async (offline) => {
      const {page, context} = await openPage(chromium.browser, null);
      await slow(page);
      let time = await untilLoaded(page, `${site.address}bench/bare.html`);
      if (offline) {
        // Its second load, from the HTTP cache, stands in for an offline one.
        time = await untilLoaded(page, `${site.address}bench/bare.html`);
      }
      await context.close();
      return time;
    };
    const rounds = 5;
    const figures = {first: [], cached: [], bareFirst: [], bareCached: []};
    for (let round = 0; round < rounds; ++round) {
      figures.bareFirst.push(await bare(false));
      figures.first.push(await firstVisit());
      figures.bareCached.push(await bare(true));
      figures.cached.push(await fromCache());
    }
    console.log('');
    console.log(`Until the calculator can answer (4x CPU throttling, 150 ms, 1.6 Mbps; medians of ${rounds}):`);
    console.log(`  first visit:             ${median(figures.first).toFixed(0).padStart(6)} ms; ` +
      `bare page loaded ${median(figures.bareFirst).toFixed(0)} ms`);
    console.log(`  from the offline cache:  ${median(figures.cached).toFixed(0).padStart(6)} ms; ` +
      `bare page again ${median(figures.bareCached).toFixed(0)} ms`);
  }

  // The plan of character levels 1 to 2000, 1,999 rows, on the same slow
  // phone: from the press of its button until its first frame is drawn,
  // the first time with its script and styles fetched over the link, then
  // again; and the longest the page was busy at a stretch meanwhile.
  {
    const opening = () => new Promise((done) => {
      const longest = [];
      const observer = new PerformanceObserver((list) => longest.push(...list.getEntries().map((e) => e.duration)));
      observer.observe({type: 'longtask'});
      const start = performance.now();
      document.getElementById('ExpPlan').click();
      const drawn = () => {
        if (!document.getElementById('Planform')?.open) {
          requestAnimationFrame(drawn);
          return;
        }
        // The frame with the plan, once painted; then every row.
        requestAnimationFrame(() => setTimeout(() => {
          const time = performance.now() - start;
          const table = document.getElementById('PlanTable');
          const filled = () => {
            if (table.getAttribute('aria-busy') === 'true') {
              setTimeout(filled, 10);
              return;
            }
            const all = performance.now() - start;
            // Long tasks are told a moment after they end.
            setTimeout(() => {
              observer.disconnect();
              done({time, all, longest: Math.max(0, ...longest), rows: table.tBodies[0].rows.length});
            }, 100);
          };
          filled();
        }));
      };
      requestAnimationFrame(drawn);
    });
    const rounds = 5;
    const first = [];
    const again = [];
    let rows = 0;
    for (let round = 0; round < rounds; ++round) {
      const {page, context} = await openPage(chromium.browser, null);
      await slow(page);
      await page.goto(site.address, {waitUntil: 'load'});
      await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', {polling: 'mutation'});
      await page.click('#Command1');
      await page.evaluate(() => {
        document.getElementById('ExpEnd').value = '2000';
      });
      first.push(await page.evaluate(opening));
      rows = first.at(-1).rows;
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !document.getElementById('Planform').open);
      again.push(await page.evaluate(opening));
      await context.close();
    }
    const time = (list, key = 'time') => median(list.map((entry) => entry[key])).toFixed(0).padStart(6);
    const busy = (list) => median(list.map((entry) => entry.longest)).toFixed(0);
    console.log('');
    console.log(`Plan of character levels 1 to 2000, ${rows} rows (4x CPU throttling, 150 ms, 1.6 Mbps; medians of ` +
      `${rounds}), until drawn:`);
    console.log(`  first opening, its script fetched: ${time(first)} ms, every row ${time(first, 'all')} ms; ` +
      `longest busy stretch ${busy(first)} ms`);
    console.log(`  opened again:                      ${time(again)} ms, every row ${time(again, 'all')} ms; ` +
      `longest busy stretch ${busy(again)} ms`);
    console.log('  (target: no stall to see, no busy stretch over 100 ms, the first opening\'s included)');
    failed ||= [first, again].some((list) => median(list.map((entry) => entry.longest)) > 100);
  }

  // First paint of the start-up card against a bare page with the same
  // picture and one button, alternating, each in a fresh context.
  {
    const firstPaint = async (address) => {
      const {page, context} = await openPage(chromium.browser, null);
      await page.goto(address, {waitUntil: 'load'});
      const time = await page.evaluate(() => new Promise((done) => {
        const found = () => performance.getEntriesByName('first-contentful-paint')[0]?.startTime;
        const wait = () => (found() === undefined ? requestAnimationFrame(wait) : done(found()));
        wait();
      }));
      await context.close();
      return time;
    };
    const card = [];
    const bare = [];
    for (let round = 0; round < 15; ++round) {
      bare.push(await firstPaint(`${site.address}bench/bare.html`));
      card.push(await firstPaint(site.address));
    }
    const ratio = median(card) / median(bare);
    console.log('');
    console.log(`First paint of the start-up card: ${median(card).toFixed(1)} ms, bare page ` +
      `${median(bare).toFixed(1)} ms (medians of 15), ratio ${ratio.toFixed(2)} (target at most 1.20)`);
    failed ||= ratio > 1.2;
  }
} finally {
  await site.close();
  await chromium.close();
  rmSync(pages, {recursive: true, force: true});
}
if (failed) {
  console.log('A web edition target was missed.');
}
