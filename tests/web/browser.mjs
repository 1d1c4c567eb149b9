// Debian's chromium driven by puppeteer-core, on a loopback server of the
// built site: shared by the browser tests and the page benchmarks.
import {readdirSync} from 'node:fs';
import {mkdtemp, readFile, rm} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {dirname, join, posix, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';
import {serve} from '../../web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const SOURCE_DIR = resolve(here, '../..');
export const SITE = resolve(process.env.TALLYVANE_WEB_SITE ?? join(SOURCE_DIR, 'build/web'));

// A file of the built site by its source's name: one the build named after
// its content, pictures/splash.fe61fcc6.svg, is found as pictures/splash.svg;
// any other keeps its name.
export function siteName(path) {
  const folder = posix.dirname(path);
  const base = posix.basename(path);
  const dot = base.lastIndexOf('.');
  const [stem, extension] = dot > 0 ? [base.slice(0, dot), base.slice(dot)] : [base, ''];
  const found = readdirSync(join(SITE, folder)).filter((name) => name.length === base.length + 9 &&
    name.startsWith(`${stem}.`) && name.endsWith(extension) &&
    /^[0-9a-f]{8}$/.test(name.slice(stem.length + 1, stem.length + 9)));
  if (found.length > 1) {
    throw new Error(`${path}: ${found.join(', ')} in ${SITE}`);
  }
  return found.length ? posix.join(folder, found[0]) : path;
}

export async function launch() {
  const userDataDir = await mkdtemp(join(tmpdir(), 'tallyvane-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--lang=en-US'];
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
  }
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir,
    args,
    // Well within the minute a suite may take to say it cannot start.
    timeout: 45000,
    protocolTimeout: 60000,
  });
  return {
    browser,
    async close() {
      await browser.close().catch(() => {});
      await rm(userDataDir, {recursive: true, force: true});
    },
  };
}

export function serveSite(extra = {}) {
  return serve({'/': SITE, ...extra});
}

// Keeps every request, console error and policy violation of a puppeteer
// page from now on, for the tests to look at.
export async function watchPage(page) {
  page.setDefaultTimeout(30000);
  const seen = {requests: [], errors: []};
  page.on('request', (request) => seen.requests.push(request.url()));
  page.on('console', (message) => {
    if (message.type() === 'error') {
      seen.errors.push(message.text());
    }
  });
  page.on('pageerror', (error) => seen.errors.push(String(error)));
  // A text, not a function: Firefox's protocol takes it as it is.
  await page.evaluateOnNewDocument(`document.addEventListener('securitypolicyviolation', (event) => {
    console.error('policy violation: ' + event.violatedDirective + ' ' + event.blockedURI);
  });`);
  return seen;
}

// The message box as a user meets it, read through anything that evaluates
// a function in the page (a puppeteer page or an engine's tab).
export async function messageBox(page) {
  return page.evaluate(() => {
    const box = document.getElementById('MessageBox');
    return {
      open: box.open,
      modal: box.matches(':modal'),
      title: document.getElementById('MessageBox-title').textContent,
      text: document.getElementById('MessageBox-text').textContent,
      icon: !document.getElementById('MessageBox-icon').hidden,
      focused: document.activeElement?.id === 'MessageBox-ok',
    };
  });
}

// A page whose every request, console error and policy violation is kept
// for the tests to look at.
export async function openPage(browser, address, {viewport = {width: 1280, height: 800}, dark = false} = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: dark ? 'dark' : 'light'}]);
  const seen = await watchPage(page);
  if (address) {
    await page.goto(address, {waitUntil: 'load'});
  }
  return {page, context, seen};
}

let axeSource;
// axe-core's violations on the page as it is now.
export async function axeViolations(page) {
  axeSource ??= await readFile(join(here, 'node_modules/axe-core/axe.min.js'), 'utf8');
  // Evaluated through the debugging protocol, which the page's policy does
  // not govern, so the page keeps its own.
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) {
    await page.evaluate(axeSource);
  }
  const violations = await page.evaluate(async () => {
    const results = await window.axe.run(document, {resultTypes: ['violations']});
    return results.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
  });
  return violations;
}

// A control by its accessible name, as a screen reader finds it.
export async function control(page, name, role) {
  const selector = role ? `aria/${name}[role="${role}"]` : `aria/${name}`;
  const handle = await page.waitForSelector(selector, {timeout: 10000});
  return handle;
}
