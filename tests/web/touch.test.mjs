// SPDX-License-Identifier: GPL-2.0-or-later
// The page on phones and tablets, offline, and to assistive technology, in headless Chromium:
// whole games played with taps on the page's own keys and the device's keyboard (text put in
// as a soft keyboard does, composed, with no key events of its own), the rotate notice, the
// page loaded with no network after a first visit, and the screen read from the accessibility
// tree.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { serve } from '../../web/tools/serve.mjs';
import { axePath, openBrowser, root, site, whyNotRun } from './support.mjs';

const skip = whyNotRun();
const kWait = { timeout: 15000 };
const kPhoneLandscape = { width: 844, height: 390 };
const kTabletPortrait = { width: 768, height: 1024 };
const kPhonePortrait = { width: 390, height: 844 };

async function waitForText(page, text, timeout = kWait.timeout) {
  await page.waitForFunction((t) => window.zorbley.text().some((row) => row.includes(t)), text,
                             { timeout });
}

async function waitForRequest(page, kind, choices = '') {
  await page.waitForFunction(([k, c]) => {
    const r = window.zorbley.request;
    return window.zorbley.waiting && r.kind === k && r.choices === c;
  }, [kind, choices], kWait);
}

async function touchPage(session, viewport, deviceScaleFactor = 3) {
  const context = await session.browser.newContext({
    viewport, deviceScaleFactor, hasTouch: true, isMobile: true,
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(session.url);
  return page;
}

function key(page, name) { return page.getByRole('button', { name, exact: true }); }

async function tap(page, ...names) {
  for (const name of names) await key(page, name).tap();
}

// The page's own keys: every one at least 44 x 44 CSS pixels, named, and carrying its meaning
// in its text, not its colour.
async function checkKeys(page, names) {
  const keys = page.locator('#keys button');
  assert.deepEqual(await keys.evaluateAll(
      (all) => all.map((b) => b.getAttribute('aria-label') || b.textContent)), names);
  for (const box of await keys.evaluateAll((all) => all.map((b) => b.getBoundingClientRect()))) {
    assert.ok(box.width >= 44 && box.height >= 44, `a key of ${box.width} x ${box.height}`);
  }
  for (const text of await keys.allTextContents()) assert.notEqual(text.trim(), '');
}

// Where the screen and the keys stand, and how high a row of text is (CSS pixels).
async function geometry(page) {
  return page.evaluate(() => {
    const screen = document.getElementById('display').getBoundingClientRect();
    const keys = document.getElementById('keys').getBoundingClientRect();
    const shown = window.zorbley.shown;
    return { screen, keys, layout: shown.layout, rowPx: (screen.height * 16) / shown.part.height };
  });
}

// A one-player game of one addition question, start to end, with taps only; the name typed on
// the device's keyboard.
async function playByTouch(page) {
  await waitForRequest(page, 0, 'YN');
  await checkKeys(page, ['Y', 'N']);
  await tap(page, 'Y');
  await waitForRequest(page, 1);
  // The number pad as a pad, 7 8 9 on top, then Esc, Backspace and Enter.
  await checkKeys(page, ['7', '8', '9', '4', '5', '6', '1', '2', '3', 'Minus', '0', 'Point',
                         'Esc', 'Backspace', 'Enter']);
  // A slip put right: 2, Backspace, 1.
  await tap(page, '2', 'Backspace', '1', 'Enter');

  // The name: the text field has the focus, its text comes as a soft keyboard sends it.
  await waitForRequest(page, 2);
  assert.equal(await page.evaluate(() => document.activeElement?.id), 'type');
  const cdp = await page.context().newCDPSession(page);
  // Composed: "A", then "An" shown while composing, then "Ann" committed; key code 229.
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', windowsVirtualKeyCode: 229, key: 'Unidentified' });
  await cdp.send('Input.imeSetComposition', { text: 'A', selectionStart: 1, selectionEnd: 1 });
  await cdp.send('Input.imeSetComposition', { text: 'An', selectionStart: 2, selectionEnd: 2 });
  await cdp.send('Input.insertText', { text: 'Ann' });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', windowsVirtualKeyCode: 229, key: 'Unidentified' });
  await page.keyboard.insertText('e');  // an autocorrection takes it away again
  await page.locator('#type').evaluate((input) => {
    input.value = 'Ann';
    input.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward' }));
  });
  await waitForText(page, 'ENTER  Ann');
  await tap(page, 'Enter');
  await waitForText(page, 'Would you like to');
  assert.ok((await page.evaluate(() => window.zorbley.text())).some((r) => /\bAnn, type the/.test(r)));

  await waitForRequest(page, 0, 'ASMDCEIL');
  await tap(page, 'A');
  await waitForRequest(page, 0, 'ABCDEFGHIJKLM');
  await tap(page, 'A');
  await waitForRequest(page, 1);
  await tap(page, '1', 'Enter');
  await waitForText(page, 'This is question number');
  await waitForRequest(page, 1);
  const question = (await page.evaluate(() => window.zorbley.text()))[14];
  const operands = question.match(/(\d+)\s*\+\s*(\d+)/);
  assert.ok(operands, `a sum on row 15: "${question}"`);
  await tap(page, ...String(Number(operands[1]) + Number(operands[2])), 'Enter');
  await waitForText(page, 'Right !!');
  await waitForText(page, 'OUT OF A POSSIBLE', 20000);
  assert.match((await page.evaluate(() => window.zorbley.text()))[8],
               /Ann, YOU GOT {2}1 {2}OUT OF A POSSIBLE {2}1 /);
  await waitForRequest(page, 0, '');
  await checkKeys(page, ['Go on']);
  await tap(page, 'Go on');
  await waitForRequest(page, 0, 'ABCDEFGHIJKLM');  // the levels again; M for the menu
  await tap(page, 'M');
  await waitForRequest(page, 0, 'ASMDCEIL');
  await tap(page, 'E');
  await page.waitForFunction(() => window.zorbley.state === 'ended', null, kWait);
  assert.deepEqual(page.errors, []);
}

describe('the page on a touch screen', { skip: skip ?? false }, () => {
  let session;
  before(async () => { session = await openBrowser(); });
  after(async () => { if (session) await session.close(); });

  test('a phone in landscape: the screen takes the height, the keys stand beside it', async () => {
    const page = await touchPage(session, kPhoneLandscape);
    await waitForRequest(page, 0, 'YN');
    const where = await geometry(page);
    assert.equal(where.layout, 'beside');
    assert.ok(where.rowPx >= 12, `rows of ${where.rowPx} px`);
    assert.ok(where.screen.height >= 0.95 * kPhoneLandscape.height - 8, `${where.screen.height}`);
    assert.ok(where.keys.left >= where.screen.right, 'keys to the right of the screen');
    // Drawn at the device's pixels: three to a CSS pixel.
    assert.equal(await page.locator('#display').evaluate((c) => c.width),
                 Math.round(where.screen.width * 3));
    await playByTouch(page);
    await page.context().close();
  });

  test('a tablet upright: the screen takes the width, the keys stand below it', async () => {
    const page = await touchPage(session, kTabletPortrait, 2);
    await waitForRequest(page, 0, 'YN');
    const where = await geometry(page);
    assert.equal(where.layout, 'below');
    assert.ok(where.rowPx >= 12, `rows of ${where.rowPx} px`);
    assert.ok(where.screen.width >= kTabletPortrait.width - 2, `${where.screen.width}`);
    assert.ok(where.keys.top >= where.screen.bottom, 'keys below the screen');
    await playByTouch(page);
    await page.context().close();
  });

  // Every size a phone, a tablet or a small window gives the page: the screen whole and
  // readable, every key big enough for a finger and on the page, nothing over the screen, the
  // same after the resize events a browser's bars send, and the first tap a key of the game's.
  const kPlaying = [
    // width, height, touch, the keys' place
    [640, 300, true, 'beside'], [640, 360, true, 'beside'], [667, 375, true, 'beside'],
    [740, 360, true, 'beside'], [780, 304, true, 'beside'], [844, 390, true, 'beside'],
    [915, 412, true, 'beside'], [768, 1024, true, 'below'], [1024, 768, true, 'beside'],
    [500, 340, false, 'plain'],
  ];
  const kNotices = [[568, 320, 'too small'], [390, 844, 'Turn the device sideways']];

  function inside(inner, outer, slack = 0.01) {
    return inner.left >= outer.left - slack && inner.top >= outer.top - slack &&
           inner.right <= outer.right + slack && inner.bottom <= outer.bottom + slack;
  }
  function overlaps(a, b) {
    return a.left < b.right - 0.01 && b.left < a.right - 0.01 && a.top < b.bottom - 0.01 &&
           b.top < a.bottom - 0.01;
  }
  // The screen's cells, the keys and the page's buttons where they stand (CSS pixels).
  function placed(page) {
    return page.evaluate(() => {
      const rect = (e) => {
        const r = e.getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      };
      const canvas = document.getElementById('display');
      const { part, layout, notice } = window.zorbley.shown;
      const c = rect(canvas);
      const across = (c.right - c.left) / part.width;
      const down = (c.bottom - c.top) / part.height;
      // The 80 x 25 cells: frame pixels 32 to 672 across, 64 to 464 down.
      const cells = {
        left: c.left + (32 - part.x) * across, right: c.left + (672 - part.x) * across,
        top: c.top + (64 - part.y) * down, bottom: c.top + (464 - part.y) * down,
      };
      const visible = (e) => e.offsetParent !== null && !e.hidden;
      return {
        layout, notice, canvas: c, cells, rowPx: 16 * down,
        canvasShown: visible(canvas),
        box: rect(document.getElementById('screen')),
        page: { left: 0, top: 0, right: innerWidth, bottom: innerHeight },
        keys: [...document.querySelectorAll('#keys button')].filter(visible).map(rect),
        buttons: [...document.querySelectorAll('#bar button')].filter(visible).map(rect),
        device: [canvas.width, canvas.height],
      };
    });
  }

  function checkPlaying(where, what) {
    assert.equal(where.notice, null, `${what}: no notice`);
    assert.ok(inside(where.cells, where.page), `${what}: cells on the page`);
    assert.ok(inside(where.cells, where.box), `${what}: cells in their box`);
    assert.ok(inside(where.canvas, where.box), `${what}: the screen in its box`);
    assert.ok(where.rowPx >= 11, `${what}: rows of ${where.rowPx} px`);
    assert.ok(where.buttons.length >= 1, `${what}: the page's buttons`);
    for (const box of [...where.keys, ...where.buttons]) {
      assert.ok(inside(box, where.page), `${what}: ${JSON.stringify(box)} on the page`);
      assert.ok(!overlaps(box, where.canvas), `${what}: ${JSON.stringify(box)} over the screen`);
    }
    for (const box of where.keys) {
      const [w, h] = [box.right - box.left, box.bottom - box.top];
      assert.ok(w >= 44 && h >= 44, `${what}: a key of ${w} x ${h}`);
    }
  }

  async function resizeEvents(page, count = 4) {
    for (let i = 0; i < count; i += 1) {
      await page.evaluate(() => window.dispatchEvent(new Event('resize')));
    }
  }

  for (const [width, height, touch, layout] of kPlaying) {
    for (const ratio of touch ? [2, 3] : [1]) {
      test(`plays at ${width} x ${height}${touch ? ', touch' : ''}, ratio ${ratio}`, async () => {
        const context = await session.browser.newContext({
          viewport: { width, height }, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch,
        });
        const page = await context.newPage();
        await page.goto(session.url);
        await waitForRequest(page, 0, 'YN');
        const what = `${width} x ${height} at ${ratio}`;
        const first = await placed(page);
        assert.equal(first.layout, layout, what);
        checkPlaying(first, what);
        // The first tap on a key reaches the game; or, with no keys, the first key typed.
        if (touch) await tap(page, 'Y');
        else await page.keyboard.press('y');
        await waitForRequest(page, 1);
        const pad = await placed(page);
        checkPlaying(pad, `${what}, the number pad`);
        if (touch) assert.equal(pad.keys.length, 15, `${what}: the number pad`);
        await resizeEvents(page);
        assert.deepEqual(await placed(page), pad, `${what}: the same after four resizes`);
        if (layout === 'below') {
          // A pad: 7 8 9 on the top row with Esc beside 9, Enter two rows high beside 3 and the
          // point; under the keys only the bar.
          const k = Object.fromEntries(await page.locator('#keys button').evaluateAll((all) =>
            all.map((b) => [b.getAttribute('aria-label') || b.textContent,
                            b.getBoundingClientRect().toJSON()])));
          for (const [a, b] of [['7', '8'], ['8', '9'], ['9', 'Esc'], ['3', 'Enter']]) {
            assert.ok(Math.abs(k[a].top - k[b].top) < 1 && k[a].right < k[b].left,
                      `${a} then ${b}`);
          }
          for (const [a, b] of [['7', '4'], ['4', '1'], ['1', 'Minus'], ['Esc', 'Backspace']]) {
            assert.ok(Math.abs(k[a].left - k[b].left) < 1 && k[a].bottom < k[b].top,
                      `${a} over ${b}`);
          }
          assert.ok(Math.abs(k.Enter.bottom - k.Point.bottom) < 1 &&
                    k.Enter.height > 1.9 * k['3'].height);
          assert.ok(height - k.Point.bottom <= 3 * 4 + 44 + 1,
                    `${height - k.Point.bottom} px under the pad`);
        }
        if (touch) await tap(page, '1', 'Enter');
        else for (const press of ['1', 'Enter']) await page.keyboard.press(press);
        await waitForText(page, 'First name');
        await context.close();
      });
    }
  }

  for (const [width, height, says] of kNotices) {
    test(`a notice at ${width} x ${height}, touch: stable, with full screen`, async () => {
      for (const ratio of [2, 3]) {
        const page = await touchPage(session, { width, height }, ratio);
        await waitForRequest(page, 0, 'YN');
        const notice = page.getByRole('alert');
        assert.match(await notice.textContent(), new RegExp(says));
        assert.equal(await notice.isVisible(), true);
        const where = await placed(page);
        assert.equal(where.canvasShown, false);
        assert.deepEqual(where.keys, []);
        const full = page.getByRole('button', { name: 'Full screen' });
        assert.equal(await full.isVisible(), true);
        for (const box of where.buttons) assert.ok(inside(box, where.page));
        await resizeEvents(page);
        assert.deepEqual(await placed(page), where);
        assert.equal(await notice.isVisible(), true);
        await page.context().close();
      }
    });
  }

  test('a phone upright asks to be turned, and the game waits behind the notice', async () => {
    const page = await touchPage(session, kPhonePortrait);
    await waitForRequest(page, 0, 'YN');
    const notice = page.getByRole('alert');
    assert.match(await notice.textContent(), /Turn the device sideways/);
    assert.equal(await notice.isVisible(), true);
    assert.equal(await page.locator('#display').isVisible(), false);
    assert.equal(await page.locator('#keys').isVisible(), false);
    // Turned: the notice goes, the game is where it was.
    await page.setViewportSize(kPhoneLandscape);
    await page.waitForFunction(() => document.getElementById('rotate').hidden, null, kWait);
    assert.equal(await page.locator('#display').isVisible(), true);
    await tap(page, 'N');
    await waitForText(page, 'How many will be playing');
    await page.context().close();
  });

  test('opens and plays with no network after a first visit, from files of this build', async () => {
    const context = await session.browser.newContext({ viewport: { width: 1024, height: 768 } });
    const page = await context.newPage();
    await page.goto(session.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, kWait);
    const cached = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names[0]);
      return { names, files: (await cache.keys()).map((r) => new URL(r.url).pathname) };
    });
    // One cache, named by the build, with every file of the site.
    const worker = await (await fetch(`${session.url}service-worker.js`)).text();
    assert.deepEqual(cached.names, [worker.match(/const kCache = '([^']+)'/)[1]]);
    for (const file of ['/', '/index.html', '/page.js', '/zorbley.js', '/zorbley.wasm',
                        '/speaker.wasm', '/speaker-worklet.js', '/zorbley.css',
                        '/zorbley.webmanifest', '/icon-192.png', '/icon-512.png']) {
      assert.ok(cached.files.includes(file), `${file} cached (${cached.files})`);
    }
    await context.setOffline(true);
    await page.reload();
    await waitForText(page, 'Do You Have A Color Monitor');
    await page.keyboard.press('y');
    await waitForText(page, 'How many will be playing');
    await context.close();
  });

  test('a new build replaces the files a first visit kept', async () => {
    // A copy of the site, served on its own, then built anew: a changed file and its list.
    const folder = mkdtempSync(join(tmpdir(), 'zorbley-site-'));
    cpSync(site, folder, { recursive: true });
    const server = await serve(folder, 0);
    const url = `http://127.0.0.1:${server.address().port}/`;
    const context = await session.browser.newContext();
    try {
      const page = await context.newPage();
      await page.goto(url);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, kWait);
      const first = await page.evaluate(() => caches.keys());
      appendFileSync(join(folder, 'zorbley.css'), '\n/* the next build */\n');
      execFileSync('cmake', [`-DSITE=${folder}`, `-DTEMPLATE=${join(root, 'web/service-worker.js.in')}`,
                             '-P', join(root, 'platform/web/site_files.cmake')]);
      // The next visit finds the new worker, which fetches the new files and waits: the page
      // offers to reload, outside the game's screen, and goes on with the game meanwhile.
      await page.reload();
      await waitForText(page, 'Do You Have A Color Monitor');
      const loaded = await page.evaluate(() => performance.timeOrigin);
      const notice = page.getByText('A new version is ready.');
      await notice.waitFor({ state: 'visible', ...kWait });
      const noticeBox = await notice.boundingBox();
      const screenBox = await page.locator('#display').boundingBox();
      assert.ok(noticeBox.y >= screenBox.y + screenBox.height ||
                noticeBox.x >= screenBox.x + screenBox.width, 'the notice outside the screen');
      await page.keyboard.press('y');
      await waitForText(page, 'How many will be playing');
      assert.equal(await page.evaluate(() => performance.timeOrigin), loaded,
                   'no reload by itself');
      // Reload: the new worker takes over and drops the old cache.
      await Promise.all([page.waitForEvent('load', kWait),
                         page.getByRole('button', { name: 'Reload' }).click()]);
      const next = await page.evaluate(async (old) => {
        for (let tries = 0; tries < 300; tries += 1) {
          const names = await caches.keys();
          if (names.length === 1 && names[0] !== old) return names[0];
          await new Promise((done) => setTimeout(done, 50));
        }
        return null;
      }, first[0]);
      assert.notEqual(next, null, 'the old cache replaced by a new one');
      const css = await page.evaluate(async () => (await fetch('zorbley.css')).text());
      assert.match(css, /the next build/);
    } finally {
      await context.close();
      await new Promise((done) => server.close(done));
      rmSync(folder, { recursive: true, force: true });
    }
  });

  test('the manifest: name, colour, landscape, 192, 512 px and maskable icons', async () => {
    const manifest = await (await fetch(`${session.url}zorbley.webmanifest`)).json();
    assert.equal(manifest.name, 'Zorbley');
    assert.equal(manifest.short_name, 'Zorbley');
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.orientation, 'landscape');
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
    for (const size of [192, 512]) {
      const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}`);
      assert.ok(icon, `an icon of ${size} px`);
      const png = Buffer.from(await (await fetch(new URL(icon.src, session.url))).arrayBuffer());
      assert.equal(png.readUInt32BE(16), size);  // the PNG's own width and height
      assert.equal(png.readUInt32BE(20), size);
    }
    // An icon an installed app may cut to its own shape: the picture well inside, paper round it.
    const maskable = manifest.icons.find((i) => (i.purpose || '').split(' ').includes('maskable'));
    assert.ok(maskable, 'a maskable icon');
    const page = await session.browser.newPage();
    await page.goto(session.url);
    const rim = await page.evaluate(async (src) => {
      const bitmap = await createImageBitmap(await (await fetch(src)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      // Every pixel outside the safe circle (40% of the size from the middle) the same colour.
      const colours = new Set();
      for (let y = 0; y < bitmap.height; y += 1) {
        for (let x = 0; x < bitmap.width; x += 1) {
          const dx = x + 0.5 - bitmap.width / 2;
          const dy = y + 0.5 - bitmap.height / 2;
          if (Math.hypot(dx, dy) < 0.4 * bitmap.width) continue;
          const i = (y * bitmap.width + x) * 4;
          colours.add(`${data[i]},${data[i + 1]},${data[i + 2]}`);
        }
      }
      return [...colours];
    }, maskable.src);
    assert.equal(rim.length, 1, `outside the safe zone: ${rim}`);
    await page.close();
  });

  test('the screen reaches the accessibility tree, and what the game writes is said', async () => {
    const context = await session.browser.newContext({ viewport: { width: 1024, height: 768 } });
    const page = await context.newPage();
    await page.goto(session.url);
    await waitForText(page, 'Do You Have A Color Monitor');
    const tree = () => page.locator('body').ariaSnapshot();
    assert.match(await tree(), /Do You Have A Color Monitor/);
    // Every announcement of the live region, in order.
    await page.evaluate(() => {
      window.said = [];
      new MutationObserver(() => window.said.push(document.getElementById('said').textContent))
        .observe(document.getElementById('said'), { childList: true, characterData: true, subtree: true });
    });
    assert.equal(await page.getByRole('status').getAttribute('aria-live'), 'polite');
    await page.keyboard.press('y');
    await waitForText(page, 'How many will be playing');
    await page.keyboard.type('1');
    await page.keyboard.press('Enter');
    await waitForText(page, 'First name');
    await page.keyboard.type('Ann');
    await page.keyboard.press('Enter');
    await waitForText(page, 'Would you like to');
    for (const press of ['a', 'a', '1', 'Enter']) await page.keyboard.press(press);
    await waitForText(page, 'This is question number');
    const question = (await page.evaluate(() => window.zorbley.text()))[14].trim();
    const operands = question.match(/(\d+)\s*\+\s*(\d+)/);
    assert.match(await tree(), new RegExp(question.replace(/[+]/g, '\\+').replace(/\s+/g, '\\s+')));
    const answer = String(Number(operands[1]) + Number(operands[2]));
    await page.keyboard.type(answer);
    await page.keyboard.press('Enter');
    await waitForText(page, 'Right !!');
    await waitForText(page, 'OUT OF A POSSIBLE', 20000);
    await page.waitForFunction(() => window.said.some((s) => s.includes('OUT OF A POSSIBLE')),
                               null, kWait);
    const said = await page.evaluate(() => window.said);
    const everything = said.join('\n');
    for (const text of ['How many will be playing', 'First name', 'Would you like to',
                        'This is question number', 'Right !!', 'OUT OF A POSSIBLE']) {
      assert.ok(everything.includes(text), `"${text}" said (${JSON.stringify(said)})`);
    }
    // The typed characters are the screen reader's to echo: no announcement of a line as it
    // is typed.
    for (const typed of ['? 1', 'ENTER  A', 'ENTER  An', `? ${answer[0]}`]) {
      assert.ok(!said.some((s) => s.trimEnd().endsWith(typed)), `"${typed}" was said`);
    }
    await context.close();
  });
});

// The accessibility checker finds nothing, of any impact, on the screens a child goes through;
// the page's keys rest while the game only waits for time, and come back for the next read.
describe('the page to assistive technology, and its keys at rest', { skip: skip ?? false }, () => {
  let session;
  before(async () => { session = await openBrowser(); });
  after(async () => { if (session) await session.close(); });

  async function noViolations(page, where) {
    if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: axePath });
    const { violations } = await page.evaluate(() => window.axe.run(document));
    assert.deepEqual(violations.map((v) => `${v.id} (${v.impact}): ` +
                                           v.nodes.map((n) => n.target.join(' ')).join(', ')),
                     [], where);
  }

  async function press(page, touch, ...names) {
    if (touch) await tap(page, ...names);
    else for (const name of names) await page.keyboard.press(name === 'Go on' ? 'Enter' : name);
  }

  const kSizes = [['a phone', { width: 640, height: 360 }, 2, true],
                  ['a desktop', { width: 1280, height: 800 }, 1, false]];
  for (const [name, viewport, ratio, touch] of kSizes) {
    test(`${name}: no violation on the first screen, menu, a question, the report`, async () => {
      const context = await session.browser.newContext({
        viewport, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch,
      });
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      await page.goto(session.url);
      await waitForRequest(page, 0, 'YN');
      assert.equal(await page.getByRole('heading', { level: 1 }).count(), 1);
      await noViolations(page, `${name}, the first screen`);

      await press(page, touch, 'Y');
      await waitForRequest(page, 1);
      await press(page, touch, '1', 'Enter');
      await waitForRequest(page, 2);
      await page.keyboard.type('Ann');
      if (touch) await tap(page, 'Enter');
      else await page.keyboard.press('Enter');
      await waitForRequest(page, 0, 'ASMDCEIL');
      // The menu's spaced letters are read as words; the screen keeps them spaced.
      const rows = await page.locator('#rows').ariaSnapshot();
      for (const words of ['[A] Add', '[S] Subtract', '[C] Change Player Status',
                           '[E] End The Session']) {
        const pattern = words.replace(/[[\]]/g, '\\$&').replace(/ /g, '\\s+');
        assert.match(rows, new RegExp(pattern), words);
      }
      const screen = await page.evaluate(() => window.zorbley.text());
      assert.ok(screen.some((r) => r.includes('[S] u b t r a c t')));
      await noViolations(page, `${name}, the main menu`);

      await press(page, touch, 'A');
      await waitForRequest(page, 0, 'ABCDEFGHIJKLM');
      await press(page, touch, 'A');
      await waitForRequest(page, 1);
      await press(page, touch, '1', 'Enter');
      await waitForText(page, 'This is question number');
      await waitForRequest(page, 1);
      await noViolations(page, `${name}, a question`);

      // A wrong answer, then PLEASE WAIT: the keys rest, and taps on them give nothing.
      const question = (await page.evaluate(() => window.zorbley.text()))[14];
      const operands = question.match(/(\d+)\s*\+\s*(\d+)/);
      await press(page, touch, ...String(Number(operands[1]) + Number(operands[2]) + 1), 'Enter');
      await waitForText(page, 'PLEASE WAIT');
      await page.waitForFunction(() => window.zorbley.resting, null, kWait);
      const keys = page.locator('#keys button');
      assert.ok(await keys.count() > 0, 'the pad still shown');
      assert.ok(await keys.evaluateAll((all) => all.every((b) => b.disabled)));
      assert.equal(await page.getByRole('button', { name: '7', exact: true }).count(), 0,
                   'resting keys are not offered to a screen reader');
      if (touch) {
        for (const label of ['7', 'Enter']) {
          const box = await page.locator('#keys button', { hasText: label }).first().boundingBox();
          await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
        }
      }
      // After the pause, the report waits for a key: the taps did not take it past.
      await waitForText(page, 'out of a possible', 20000);  // in small letters after a miss
      await waitForRequest(page, 0, '');
      await page.waitForTimeout(300);
      assert.equal(await page.evaluate(() => window.zorbley.request.choices), '');
      const report = await page.evaluate(() => window.zorbley.text());
      assert.ok(report.some((r) => r.includes('out of a possible')),
                'the taps in the pause went nowhere');

      // The report's tune still plays while the game reads a key, and the key is live.
      const tones = await page.evaluate(() => window.zorbley.tones.length);
      await page.waitForFunction((n) => window.zorbley.tones.length > n, tones, kWait);
      assert.equal(await page.evaluate(() => window.zorbley.resting), false, 'live in the tune');
      if (touch) assert.equal(await key(page, 'Go on').isEnabled(), true);
      await noViolations(page, `${name}, the report`);

      await press(page, touch, 'Go on');
      await waitForRequest(page, 0, 'ABCDEFGHIJKLM');
      await press(page, touch, 'M');
      await waitForRequest(page, 0, 'ASMDCEIL');
      await press(page, touch, 'E');
      await page.waitForFunction(() => window.zorbley.state === 'ended', null, kWait);
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'again',
                   'the end dialog takes the focus');
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});
