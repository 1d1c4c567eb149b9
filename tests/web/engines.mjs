// One small API over the three browser engines players use: Debian's
// chromium and firefox-esr through puppeteer-core (the debugging protocol and
// WebDriver BiDi), and WebKitGTK through WebKitWebDriver with a bare window
// of exactly the viewport, on a private X server since it has no headless
// mode. The tests see a Tab: scripts, real clicks and keys, accessible names
// and screenshots, whichever engine is behind it.
import {spawn} from 'node:child_process';
import {mkdtemp, rm, writeFile} from 'node:fs/promises';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';
import {launch, watchPage} from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const ENGINES = ['chromium', 'firefox', 'webkit'];

// Options of a tab: the viewport, the colour scheme and the browser's own
// text size as a factor of its default 16 px.
const DESKTOP = {width: 1280, height: 800, deviceScaleFactor: 1};

// WebDriver's code points for the keys the tests press.
const WEBDRIVER_KEYS = {Enter: '\uE007', Tab: '\uE004', Backspace: '\uE003', Escape: '\uE00C', Shift: '\uE008',
  ArrowDown: '\uE015', ArrowUp: '\uE013'};

// Chromium and WebKit call the image role differently.
function normalRole(role) {
  return role === 'img' ? 'image' : role;
}

const LAUNCHERS = {chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit};
// The binary each engine runs, as the environment may name another.
const BINARIES = {chromium: () => process.env.CHROMIUM ?? '/usr/bin/chromium',
  firefox: () => process.env.FIREFOX ?? '/usr/bin/firefox-esr',
  webkit: () => process.env.WEBKIT_WEBDRIVER ?? 'WebKitWebDriver'};
export const DRIVE_TIMEOUT = 45000;

// Races a step against the time an engine may take, so that an engine
// that cannot be driven fails the suite with why, not the runner's timeout.
function within(ms, what, promise) {
  let timer;
  return Promise.race([promise, new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer in ${ms / 1000} s`)), ms);
  })]).finally(() => clearTimeout(timer));
}

// Starts the engine and drives one tab through the calls the cases make:
// a viewport, a page, a script. Fails within DRIVE_TIMEOUT, saying which
// engine, which binary and what went wrong, so that a suite that cannot
// run ends within a minute, well before the runner's timeout.
export async function launchEngine(name, probeAddress) {
  if (!LAUNCHERS[name]) {
    throw new Error(`no such engine: ${name}`);
  }
  let engine = null;
  try {
    return await within(DRIVE_TIMEOUT, 'starting and driving it', (async () => {
      engine = await LAUNCHERS[name]();
      if (probeAddress) {
        const tab = await engine.open(probeAddress, {viewport: {width: 360, height: 640}});
        await tab.evaluate(() => document.title);
        await tab.close();
      }
      return engine;
    })());
  } catch (error) {
    await within(10000, 'closing', engine?.close() ?? Promise.resolve()).catch(() => {});
    throw new Error(`cannot drive ${name} (${BINARIES[name]()}): ${error.message}`, {cause: error});
  }
}

async function launchChromium() {
  const {browser, close} = await launch();
  return {
    name: 'chromium',
    browser,
    async open(address, options = {}) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const viewport = {...DESKTOP, ...options.viewport};
      await page.setViewport(options.coarse ? {...viewport, hasTouch: true, isMobile: true} : viewport);
      await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: options.dark ? 'dark' : 'light'}]);
      const tab = await puppeteerTab(page, () => context.close(), null);
      if (options.textScale && options.textScale !== 1) {
        const client = await page.createCDPSession();
        await client.send('Page.setFontSizes', {fontSizes: {standard: Math.round(16 * options.textScale),
          fixed: Math.round(13 * options.textScale)}});
        // A whole page shot as a screen as tall as the page: Chromium draws
        // one beyond the screen at its default text size.
        const screenshot = tab.screenshot;
        tab.screenshot = async (path, {fullPage = false} = {}) => {
          if (!fullPage) {
            return screenshot(path);
          }
          const height = await page.evaluate(() => document.scrollingElement.scrollHeight);
          await page.setViewport({...page.viewport(), height: Math.max(height, viewport.height)});
          await screenshot(path);
          await page.setViewport({...page.viewport(), height: viewport.height});
        };
      }
      if (address) {
        await tab.goto(address);
      }
      return tab;
    },
    close,
  };
}

// Firefox takes its colour scheme and text size from its preferences, which
// are fixed at launch: one browser for each pair, started when first needed.
async function launchFirefox() {
  const browsers = new Map();
  async function browserFor(dark, textScale) {
    const key = `${dark} ${textScale}`;
    if (!browsers.has(key)) {
      browsers.set(key, puppeteer.launch({
        browser: 'firefox',
        executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
        headless: true,
        // Set per tab below: puppeteer's own viewport sends a command
        // that Firefox ESR 140 lacks.
        defaultViewport: null,
        // Well within the minute a suite may take to say it cannot start.
        timeout: 45000,
        protocolTimeout: 60000,
        extraPrefsFirefox: {
          'layout.css.prefers-color-scheme.content-override': dark ? 0 : 1,
          'font.size.variable.x-western': Math.round(16 * textScale),
          'font.size.monospace.x-western': Math.round(13 * textScale),
          'intl.accept_languages': 'en-US',
          'browser.sessionstore.resume_from_crash': false,
        },
      }));
    }
    return browsers.get(key);
  }
  await browserFor(false, 1);
  return {
    name: 'firefox',
    async open(address, options = {}) {
      const browser = await browserFor(Boolean(options.dark), options.textScale ?? 1);
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const tab = await puppeteerTab(page, () => context.close(), null);
      tab.setViewport = (viewport) => firefoxViewport(page, viewport);
      await tab.setViewport(options.viewport);
      if (address) {
        await tab.goto(address);
      }
      return tab;
    },
    async close() {
      for (const browser of browsers.values()) {
        await (await browser).close().catch(() => {});
      }
    },
  };
}

// The viewport by WebDriver BiDi's own command, which every Firefox that
// speaks it has: puppeteer's setViewport also overrides the screen's
// orientation, a command Firefox ESR 140 does not know.
async function firefoxViewport(page, viewport) {
  const {width, height, deviceScaleFactor} = {...DESKTOP, ...viewport};
  await page.mainFrame().browsingContext.setViewport({viewport: {width, height},
    devicePixelRatio: deviceScaleFactor ?? null});
}

async function puppeteerTab(page, closeContext, address) {
  const seen = await watchPage(page);
  const tab = {
    page,
    seen,
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    // Asked again and again from here: puppeteer's own waiting builds its
    // function in the page, which the page's policy forbids and Firefox
    // ESR 140, unlike later versions, holds it to.
    async waitFor(fn, ...args) {
      const deadline = Date.now() + 30000;
      // Only whether it holds comes back: an element the condition ends on
      // is not something every protocol hands over.
      const asked = `(async () => Boolean(await (${fn})(...${JSON.stringify(args)})))()`;
      while (!(await page.evaluate(asked).catch((error) => {
        // A page that goes away under the question is asked again.
        if (/context|navigat|destroyed|discarded/i.test(error.message)) {
          return false;
        }
        throw error;
      }))) {
        if (Date.now() > deadline) {
          throw new Error(`timed out waiting for ${fn}`);
        }
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    },
    async goto(url) {
      await page.goto(url, {waitUntil: 'load'});
    },
    async reload() {
      await page.reload({waitUntil: 'load'});
    },
    async click(selector) {
      await (await page.waitForSelector(selector, {visible: true})).click();
    },
    async press(key) {
      await page.keyboard.press(key);
    },
    async type(text) {
      await page.keyboard.type(text);
    },
    async setViewport(viewport) {
      await page.setViewport({...DESKTOP, ...viewport});
    },
    // Runs a script's source in the page, past the page's own policy.
    async addScript(source) {
      await page.evaluate(source);
    },
    // The id of the element a screen reader finds by that name and role.
    async findByName(name, role) {
      const selector = role ? `aria/${name}[role="${role}"]` : `aria/${name}`;
      // Asked once before waiting, which in Firefox costs several times more.
      const handle = await page.$(selector) ?? await page.waitForSelector(selector, {timeout: 10000});
      const id = await handle.evaluate((element) => element.id);
      await handle.dispose();
      return id;
    },
    async screenshot(path, {fullPage = false} = {}) {
      await page.screenshot({path, fullPage});
    },
    async errors() {
      return seen.errors;
    },
    async close() {
      await closeContext().catch(() => {});
    },
  };
  if (address) {
    await tab.goto(address);
  }
  return tab;
}

function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => done(port));
    });
  });
}

// A private X server, so that no display is needed and nothing else is
// drawn over the window. Returns its display name and a way to stop it.
async function startXServer() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '3000x3000x24', '-nolisten', 'tcp', '-noreset'],
    {stdio: ['ignore', 'ignore', 'pipe', 'pipe']});
  let log = '';
  xvfb.stderr.on('data', (data) => {
    log += data;
  });
  const display = await new Promise((done, fail) => {
    xvfb.once('error', fail);
    xvfb.once('exit', (code) => fail(new Error(`Xvfb ended (${code}): ${log}`)));
    xvfb.stdio[3].once('data', (data) => done(`:${String(data).trim()}`));
  });
  xvfb.removeAllListeners('exit');
  return {display, stop: () => xvfb.kill()};
}

async function launchWebKit() {
  const x = await startXServer();
  const port = await freePort();
  const dataDir = await mkdtemp(join(tmpdir(), 'tallyvane-webkit-'));
  const driver = spawn(process.env.WEBKIT_WEBDRIVER ?? 'WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'],
    {env: {...process.env, DISPLAY: x.display, NO_AT_BRIDGE: '1', GDK_BACKEND: 'x11'},
      stdio: ['ignore', 'ignore', 'pipe']});
  let driverLog = '';
  driver.stderr.on('data', (data) => {
    driverLog += data;
  });
  const base = `http://127.0.0.1:${port}`;
  async function command(method, path, body) {
    const response = await fetch(base + path, {method, headers: {'Content-Type': 'application/json'},
      body: body === undefined ? undefined : JSON.stringify(body)});
    const answer = await response.json();
    if (!response.ok) {
      const error = new Error(`WebDriver ${method} ${path}: ${answer.value?.error}: ${answer.value?.message}`);
      error.code = answer.value?.error;
      throw error;
    }
    return answer.value;
  }
  for (let tries = 0; ; ++tries) {
    try {
      await command('GET', '/status');
      break;
    } catch (error) {
      if (tries > 100) {
        throw new Error(`WebKitWebDriver did not answer: ${error.message} ${driverLog}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
  let sessions = 0;
  return {
    name: 'webkit',
    // A session for each tab: each starts its own bare window, with its own
    // scheme, scale and text size, in a fraction of a second.
    async open(address, options = {}) {
      const viewport = {...DESKTOP, ...options.viewport};
      const scale = viewport.deviceScaleFactor ?? 1;
      const data = join(dataDir, String(sessions++));
      const args = [`--width=${viewport.width}`, `--height=${viewport.height}`, `--scale=${scale}`,
        `--font-size=${Math.round(16 * (options.textScale ?? 1))}`, `--data=${data}`];
      if (options.dark) {
        args.push('--dark');
      }
      const {sessionId} = await command('POST', '/session', {capabilities: {alwaysMatch: {
        'webkitgtk:browserOptions': {binary: join(here, 'webkitwindow.py'), args}}}});
      return webDriverTab(command, `/session/${sessionId}`, address, scale);
    },
    async close() {
      driver.kill();
      x.stop();
      await rm(dataDir, {recursive: true, force: true});
    },
  };
}

async function webDriverTab(command, session, address, scale) {
  const at = (path) => `${session}${path}`;
  // WebDriver classic tells nothing of the console: the page's errors are
  // gathered in the page once it has loaded, and read when the tests ask.
  function gather() {
    if (!window.tallyvaneErrors) {
      const errors = window.tallyvaneErrors = [];
      addEventListener('error', (event) => errors.push(String(event.message)));
      addEventListener('unhandledrejection', (event) => errors.push(String(event.reason)));
      document.addEventListener('securitypolicyviolation', (event) =>
        errors.push(`policy violation: ${event.violatedDirective} ${event.blockedURI}`));
    }
  }
  async function element(selector) {
    const deadline = Date.now() + 10000;
    for (;;) {
      try {
        return Object.values(await command('POST', at('/element'), {using: 'css selector', value: selector}))[0];
      } catch (error) {
        if (error.code !== 'no such element' || Date.now() > deadline) {
          throw error;
        }
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    }
  }
  // On a busy machine WebKitWebDriver now and then refuses a key action
  // with an "unknown error" and no message, and the same action a moment
  // later goes through. Were the refused keys delivered after all, the
  // case would see them twice and fail on that, so a retry hides no fault
  // of the page. Any other error, or the same one again, fails the case.
  async function keys(actions) {
    const body = {actions: [{type: 'key', id: 'keyboard', actions}]};
    try {
      await command('POST', at('/actions'), body);
    } catch (error) {
      if (error.code !== 'unknown error' || !/: $/.test(error.message)) {
        throw error;
      }
      await command('DELETE', at('/actions'));
      await new Promise((resolve) => setTimeout(resolve, 250));
      await command('POST', at('/actions'), body);
    }
  }
  const evaluate = async (fn, ...args) => command('POST', at('/execute/async'), {
    script: `const done = arguments[arguments.length - 1];
      Promise.resolve((${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
        .then((value) => done({value}), (error) => done({error: String(error && error.stack || error)}));`,
    args,
  }).then((answer) => {
    if (answer?.error) {
      throw new Error(answer.error);
    }
    return answer?.value;
  });
  // Each element's name and role, asked once per document: the tree is
  // slow to ask, and the names never change while a page is shown.
  const names = new Map();
  const tab = {
    evaluate,
    async waitFor(fn, ...args) {
      const deadline = Date.now() + 30000;
      while (!(await evaluate(fn, ...args))) {
        if (Date.now() > deadline) {
          throw new Error(`timed out waiting for ${fn}`);
        }
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    },
    async goto(url) {
      await command('POST', at('/url'), {url});
      await evaluate(gather);
    },
    async reload() {
      await command('POST', at('/refresh'), {});
      await evaluate(gather);
    },
    async click(selector) {
      await command('POST', at(`/element/${await element(selector)}/click`), {});
    },
    async press(key) {
      const value = WEBDRIVER_KEYS[key] ?? key;
      await keys([{type: 'keyDown', value}, {type: 'keyUp', value}]);
    },
    async type(text) {
      await keys([...text].flatMap((value) => [{type: 'keyDown', value}, {type: 'keyUp', value}]));
    },
    async setViewport(viewport) {
      const {width, height} = {...DESKTOP, ...viewport};
      await command('POST', at('/window/rect'), {width, height});
      // The driver answers before the page has laid out at the new size,
      // which on a slow machine it does a moment later: a page measured in
      // between is measured at the old one.
      const deadline = Date.now() + 10000;
      let size;
      while ((size = await evaluate(() => [innerWidth, innerHeight]))[0] !== width || size[1] !== height) {
        if (Date.now() > deadline) {
          throw new Error(`the page is ${size.join(' × ')} px, not ${width} × ${height} px, 10 s after resizing`);
        }
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    },
    async addScript(source) {
      await command('POST', at('/execute/sync'), {script: source, args: []});
    },
    // WebKit's own accessible names and roles, from its accessibility tree,
    // of every element that can carry one.
    async findByName(name, role) {
      const deadline = Date.now() + 10000;
      for (;;) {
        if (names.page !== (await evaluate(() => performance.timeOrigin))) {
          names.clear();
          names.page = await evaluate(() => performance.timeOrigin);
        }
        const ids = await evaluate(() => [...document.querySelectorAll('[id]')]
          .filter((e) => e.matches(
            'input, select, button, img, a, fieldset, dialog, section, [role], [aria-label], [aria-labelledby]') &&
            e.getClientRects().length > 0)
          .map((e) => e.id));
        for (const id of ids) {
          if (!names.has(id)) {
            const handle = await element(`[id="${id}"]`).catch(() => null);
            if (!handle) {
              continue;
            }
            names.set(id, [await command('GET', at(`/element/${handle}/computedlabel`)),
              normalRole(await command('GET', at(`/element/${handle}/computedrole`)))]);
          }
          const [label, itsRole] = names.get(id);
          if (label === name && (!role || itsRole === role)) {
            return id;
          }
        }
        if (Date.now() > deadline) {
          throw new Error(`nothing named ${name}${role ? ` (${role})` : ''}`);
        }
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    },
    async screenshot(path, {fullPage = false} = {}) {
      let restore = null;
      if (fullPage) {
        const [width, height, full] = await evaluate(() => [innerWidth, innerHeight,
          document.scrollingElement.scrollHeight]);
        if (full > height) {
          await command('POST', at('/window/rect'), {width, height: full});
          restore = {width, height};
        }
      }
      // A snapshot is of the last frame drawn: let the page draw what it
      // shows now first.
      await evaluate((height) => new Promise((done) => {
        const drawn = () => requestAnimationFrame(() => requestAnimationFrame(done));
        const check = () => (height === null || innerHeight === height ? drawn() : setTimeout(check, 20));
        check();
      }), restore ? await evaluate(() => document.scrollingElement.scrollHeight) : null);
      const png = Buffer.from(await command('GET', at('/screenshot')), 'base64');
      if (restore) {
        await command('POST', at('/window/rect'), restore);
      }
      await writeFile(path, png);
      return scale;
    },
    async errors() {
      return evaluate(() => window.tallyvaneErrors ?? []).catch(() => []);
    },
    async close() {
      await command('DELETE', session).catch(() => {});
    },
  };
  if (address) {
    await tab.goto(address);
  }
  return tab;
}
