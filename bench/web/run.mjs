// Usage: node bench/web/run.mjs REQUESTS_FILE
//
// The web edition's figures in Debian's chromium: one calculation through
// the module against plain JavaScript, the first load's transfer, and the
// time to the start-up card's first paint against a bare page.
import {readFileSync} from 'node:fs';
import {dirname} from 'node:path';
import {fileURLToPath} from 'node:url';
import {launch, openPage, serveSite} from '../../tests/web/browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const cases = readFileSync(process.argv[2], 'utf8').trim().split('\n').map((line) => JSON.parse(line));
const chromium = await launch();
const site = await serveSite({'/bench/': here});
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
    console.log(`highest ratio: ${worst.toFixed(2)} (target at most 1.00)`);
    failed ||= worst > 1.0;
    await context.close();
  }

  // First load: everything the page fetches until the calculator is ready.
  {
    const {page, context} = await openPage(chromium.browser, null);
    const client = await page.createCDPSession();
    await client.send('Network.enable');
    const sizes = new Map();
    client.on('Network.responseReceived', ({requestId, response}) => sizes.set(requestId, {url: response.url, bytes: 0}));
    client.on('Network.loadingFinished', ({requestId, encodedDataLength}) => {
      const entry = sizes.get(requestId);
      if (entry) {
        entry.bytes = encodedDataLength;
      }
    });
    await page.goto(site.address, {waitUntil: 'networkidle0'});
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    const bodies = await page.evaluate(() => [performance.getEntriesByType('navigation')[0],
      ...performance.getEntriesByType('resource')].reduce((sum, entry) => sum + entry.encodedBodySize, 0));
    const total = [...sizes.values()].reduce((sum, entry) => sum + entry.bytes, 0);
    console.log('');
    console.log(`First load, gzip: ${(total / 1024).toFixed(1)} KB over ${sizes.size} requests, headers included ` +
      `(${(bodies / 1024).toFixed(1)} KB of bodies); target at most 150 KB`);
    for (const {url, bytes} of [...sizes.values()].sort((a, b) => b.bytes - a.bytes)) {
      console.log(`  ${(bytes / 1024).toFixed(1).padStart(6)} KB  ${new URL(url).pathname}`);
    }
    failed ||= total > 150 * 1024;
    await context.close();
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
}
if (failed) {
  console.log('A web edition target was missed.');
}
