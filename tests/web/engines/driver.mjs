// SPDX-License-Identifier: GPL-2.0-or-later
// The page in the other two browser engines, behind one small interface: Firefox ESR driven
// over WebDriver BiDi (puppeteer-core), and WebKitGTK's MiniBrowser driven by WebKitWebDriver
// over classic WebDriver (HTTP, spoken here with fetch) under a screenless X server. A tab
// offers evaluate, waitFor, tap (a touch in Firefox, a mouse click in WebKit), click, press,
// type, screenshot (of the viewport, in device pixels), resize and reload; every wait has a
// deadline and names what it waited for.
import { spawn } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { join } from 'node:path';

import { serve } from '../../../web/tools/serve.mjs';
import { missingSite, root, site } from '../support.mjs';

export const firefoxPath = process.env.FIREFOX || '/usr/bin/firefox-esr';
export const webkitDriverPath = process.env.WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
export const kWaitMs = 15000;
const kPollMs = 40;

// WebKitGTK's own small browser, which its driver starts (one folder per architecture).
export function miniBrowserPath() {
  if (process.env.WEBKIT_BROWSER) return process.env.WEBKIT_BROWSER;
  for (const folder of readdirSync('/usr/lib', { withFileTypes: true })) {
    const path = join('/usr/lib', folder.name, 'webkit2gtk-4.1/MiniBrowser');
    if (folder.isDirectory() && existsSync(path)) return path;
  }
  return null;
}

function onPath(program) {
  return (process.env.PATH || '').split(':').some((dir) => existsSync(join(dir, program)));
}

export function loadModule(name) {
  const where = process.env.ZORBLEY_ENGINE_MODULES ||
                join(root, 'build/web/node-engines/node_modules');
  try {
    return createRequire(join(where, 'index.js'))(name);
  } catch {
    return null;
  }
}

// Why an engine's tests cannot run here, or null when they can. Under CI=true nothing may be
// missing: the tests fail instead of skipping (make deps-test installs it all).
export function whyNotRun(engine) {
  const missing = [];
  if (engine === 'firefox') {
    if (!existsSync(firefoxPath)) missing.push(`no Firefox at ${firefoxPath}`);
    if (!loadModule('puppeteer-core')) {
      missing.push('puppeteer-core is not installed (tests/web/engines/run.sh installs it)');
    }
  } else {
    if (!existsSync(webkitDriverPath)) missing.push(`no WebKitWebDriver at ${webkitDriverPath}`);
    if (!miniBrowserPath()) missing.push('no MiniBrowser under /usr/lib/*/webkit2gtk-4.1');
    if (!onPath('Xvfb')) missing.push('no Xvfb');
  }
  const site = missingSite();
  if (site) missing.push(site);
  if (missing.length === 0) return null;
  const why = missing.join('; ');
  if (process.env.CI === 'true') throw new Error(`the page's ${engine} tests cannot run: ${why}`);
  return why;
}

// The site on localhost; stop() ends it and every connection, as a network that went away.
export async function serveSite(folder = site) {
  const server = await serve(folder, 0);
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    stop() {
      server.closeAllConnections();
      return new Promise((done) => server.close(done));
    },
  };
}

// Waits for `check` (run in the page with `arg`) to give something true, polling; fails after
// `timeout` ms with what it waited for and the screen's text.
async function pollPage(tab, check, arg, what, timeout) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await tab.evaluate(check, arg);
    if (value) return value;
    if (Date.now() > deadline) {
      const text = await tab.evaluate(() => window.zorbley?.text().map((r) => r.trimEnd())
          .filter((r) => r !== '').join(' | ')).catch(() => '?');
      throw new Error(`waited ${timeout} ms for ${what}; the screen: ${text}`);
    }
    await new Promise((done) => setTimeout(done, kPollMs));
  }
}

// One of the page's own keys, by its name: its accessible label, or its text where it has no
// label.
function keyPath(name) {
  return `//*[@id="keys"]//button[@aria-label="${name}" or ` +
         `(not(@aria-label) and normalize-space(.)="${name}")]`;
}

function withWaits(tab) {
  tab.waitFor = (check, arg, what, timeout = kWaitMs) => pollPage(tab, check, arg, what, timeout);
  tab.waitForText = (pattern, timeout = kWaitMs) => pollPage(tab, (p) => {
    const re = new RegExp(p);
    return window.zorbley && window.zorbley.text().some((row) => re.test(row));
  }, pattern, `the text /${pattern}/`, timeout);
  tab.waitForRequest = (kind, choices = '') => pollPage(tab, ([k, c]) => {
    const z = window.zorbley;
    return z && z.waiting && z.state === 'running' && z.request.kind === k &&
           z.request.choices === c;
  }, [kind, choices], `the game to wait for a key of kind ${kind} "${choices}"`, kWaitMs);
  tab.text = () => tab.evaluate(() => window.zorbley.text());
  return tab;
}

// --- Firefox ---------------------------------------------------------------------------------

// A touch screen as Firefox knows one: touch events, and a coarse pointer as the only one.
const kTouchPrefs = {
  'dom.w3c_touch_events.enabled': 1,
  'ui.primaryPointerCapabilities': 1,
  'ui.allPointerCapabilities': 1,
};

export async function launchFirefox({ env } = {}) {
  const puppeteer = loadModule('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: firefoxPath, headless: true, timeout: 60000,
    protocolTimeout: 60000, env: { ...process.env, ...env }, extraPrefsFirefox: kTouchPrefs,
  });
  return {
    version: await browser.version(),
    async open(url, { width, height, ratio = 1 }) {
      const page = await browser.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: true,
                               isMobile: true });
      await page.goto(url);
      const tab = withWaits({
        errors,
        taps: 0,  // touches made by tap()
        resize: (w, h) => page.setViewport({ width: w, height: h, deviceScaleFactor: ratio,
                                             hasTouch: true, isMobile: true }),
        evaluate: (f, arg) => page.evaluate(f, arg),
        async tap(name) {
          const button = await page.$(`::-p-xpath(${keyPath(name)})`);
          if (!button) throw new Error(`no key "${name}" shown`);
          await button.tap();
          tab.taps += 1;
        },
        click: (selector) => page.click(selector),
        press: (key) => page.keyboard.press(key),
        type: (text) => page.keyboard.type(text),
        screenshot: () => page.screenshot({ encoding: 'base64' }),
        reload: () => page.reload(),
        close: () => page.close(),
      });
      return tab;
    },
    close: () => browser.close(),
  };
}

// --- WebKitGTK -------------------------------------------------------------------------------

function freePort() {
  return new Promise((done, fail) => {
    const probe = createServer();
    probe.once('error', fail);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

// A program started here, and its end: SIGTERM to its own id, and the wait for it to go.
function start(program, args, options) {
  const child = spawn(program, args, options);
  const exited = new Promise((done) => child.once('exit', done));
  child.once('error', () => {});
  return {
    child,
    exited,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      const late = setTimeout(() => child.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(late);
    },
  };
}

// Xvfb on a display it chooses itself (-displayfd), so that parallel runs never collide.
async function startXvfb() {
  const xvfb = start('Xvfb',
                     ['-displayfd', '3', '-screen', '0', '1600x1280x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let said = '';
  xvfb.child.stderr.on('data', (d) => { said += d; });
  const display = await new Promise((done, fail) => {
    let text = '';
    const timer = setTimeout(() => fail(new Error(`Xvfb gave no display in 10 s: ${said}`)), 10000);
    xvfb.child.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) {
        clearTimeout(timer);
        done(`:${text.trim()}`);
      }
    });
    xvfb.exited.then(() => { clearTimeout(timer); fail(new Error(`Xvfb ended: ${said}`)); });
  });
  return { display, stop: () => xvfb.stop() };
}

const kWebDriverKeys = { Enter: '\uE007', Backspace: '\uE003', Escape: '\uE00C', Tab: '\uE004' };

export async function launchWebKit() {
  const xvfb = await startXvfb();
  const port = await freePort();
  const driver = start(webkitDriverPath, [`--port=${port}`, '--host=127.0.0.1'], {
    stdio: 'ignore', env: { ...process.env, DISPLAY: xvfb.display },
  });
  const base = `http://127.0.0.1:${port}`;
  async function call(method, path, body) {
    const response = await fetch(base + path, {
      method, headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(60000),
    });
    const answer = await response.json();
    if (!response.ok) {
      const { error, message } = answer.value || {};
      throw new Error(`WebDriver ${method} ${path}: ${error}: ${message}`);
    }
    return answer.value;
  }
  try {
    // The driver answers once it listens.
    const deadline = Date.now() + 10000;
    for (;;) {
      try {
        await call('GET', '/status');
        break;
      } catch (error) {
        if (Date.now() > deadline) {
          throw new Error(`WebKitWebDriver did not answer in 10 s: ${error}`);
        }
        await new Promise((done) => setTimeout(done, 50));
      }
    }
    const session = await call('POST', '/session', {
      capabilities: { alwaysMatch: {
        'webkitgtk:browserOptions': { binary: miniBrowserPath(), args: ['--automation'] },
      } },
    });
    const id = session.sessionId;
    const at = (path) => `/session/${id}${path}`;
    const find = async (value, using = 'css selector') => {
      const found = await call('POST', at('/element'), { using, value });
      return Object.values(found)[0];
    };
    const keys = (text) => [...text].flatMap((c) => {
      const value = kWebDriverKeys[c] || c;
      return [{ type: 'keyDown', value }, { type: 'keyUp', value }];
    });
    const sendKeys = async (actions) => {
      await call('POST', at('/actions'), { actions: [{ type: 'key', id: 'keyboard', actions }] });
      await call('DELETE', at('/actions'));
    };
    const tab = withWaits({
      errors: [],
      evaluate: (f, arg) => call('POST', at('/execute/sync'), {
        script: `return (${f}).apply(null, arguments);`, args: arg === undefined ? [] : [arg],
      }),
      async click(selector) {
        await call('POST', at(`/element/${await find(selector)}/click`), {});
      },
      async tap(name) {
        await call('POST', at(`/element/${await find(keyPath(name), 'xpath')}/click`), {});
      },
      press: (key) => sendKeys(keys(kWebDriverKeys[key] ? kWebDriverKeys[key] : key)),
      type: (text) => sendKeys(keys(text)),
      // The viewport (the driver's element screenshot is off by the browser's bar here).
      screenshot: () => call('GET', at('/screenshot')),
      reload: () => call('POST', at('/refresh'), {}),
      resize: (w, h) => setViewport(w, h),
      close: async () => {},
    });
    // The window made as large as the viewport wanted plus the browser's own bar. The window
    // takes its size some time after the driver answers: a size that stayed for a while and
    // is not the one wanted is corrected by the difference.
    async function setViewport(width, height) {
      let rect = { x: 0, y: 0, width, height };
      await call('POST', at('/window/rect'), rect);
      let last = '';
      let same = 0;
      const deadline = Date.now() + 10000;
      while (Date.now() < deadline) {
        const [w, h] = await tab.evaluate(() => [window.innerWidth, window.innerHeight]);
        if (w === width && h === height) return;
        same = `${w}x${h}` === last ? same + 1 : 0;
        last = `${w}x${h}`;
        if (same >= 5) {
          rect = { ...rect, width: rect.width + width - w, height: rect.height + height - h };
          await call('POST', at('/window/rect'), rect);
          same = 0;
        }
        await new Promise((done) => setTimeout(done, kPollMs));
      }
      throw new Error(`the window would not show a viewport of ${width} x ${height} (${last})`);
    }
    return {
      version: session.capabilities.browserVersion,
      async open(url, { width, height, ratio = 1 }) {
        if (ratio !== 1) throw new Error('WebKitGTK runs here at a device pixel ratio of 1');
        await call('POST', at('/url'), { url: 'about:blank' });
        await setViewport(width, height);
        await call('POST', at('/url'), { url });
        return tab;
      },
      async close() {
        await call('DELETE', at('')).catch(() => {});
        await driver.stop();
        await xvfb.stop();
      },
    };
  } catch (error) {
    await driver.stop();
    await xvfb.stop();
    throw error;
  }
}
