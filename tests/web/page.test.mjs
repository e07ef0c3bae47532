// SPDX-License-Identifier: GPL-2.0-or-later
// The game in headless Chromium on a desktop: the page served on localhost, keys pressed as a
// player does, the screen read back through the page's test hook and the frame compared with
// the glyphs. (touch.test.mjs: phones and tablets, offline, the accessibility tree.)
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';

import { kPeriodsPerUnit, openBrowser, unifontGlyph, whyNotRun } from './support.mjs';

const skip = whyNotRun();
const kWait = { timeout: 15000 };
const kPalette = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
  [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
  [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
];
const kBorderWidth = 32;
const kBorderHeight = 64;

function screenText(page) { return page.evaluate(() => window.zorbley.text()); }

async function waitForText(page, text) {
  await page.waitForFunction((t) => window.zorbley.text().some((row) => row.includes(t)), text,
                             kWait);
}

async function waitUntilWaitingForKey(page) {
  await page.waitForFunction(() => window.zorbley.waiting && window.zorbley.state === 'running',
                             null, kWait);
}

async function openGame(session, viewport = { width: 1024, height: 800 }) {
  const page = await session.browser.newPage({ viewport });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(session.url);
  await waitForText(page, 'Do You Have A Color Monitor');
  page.errors = errors;
  return page;
}

// Colour, one player, a name: the main menu.
async function toMainMenu(page, name = 'Ann') {
  await page.keyboard.press('y');
  await waitForText(page, 'How many will be playing');
  await page.keyboard.type('1');
  await page.keyboard.press('Enter');
  await waitForText(page, 'First name');
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await waitForText(page, 'Would you like to');
}

describe('the game in a web page', { skip: skip ?? false }, () => {
  let session;
  before(async () => { session = await openBrowser(); });
  after(async () => { if (session) await session.close(); });

  test('plays from the colour question to the report of a one-question addition game', async () => {
    const page = await openGame(session);
    assert.equal(await page.evaluate(() => window.zorbley.audio), 'off');  // no gesture yet
    // A desktop: no touch keys, the whole frame as the window shows it.
    assert.equal(await page.locator('#keys').isVisible(), false);
    assert.deepEqual((await page.evaluate(() => window.zorbley.shown)).part,
                     { x: 0, y: 0, width: 704, height: 528 });
    await toMainMenu(page);
    // The first key was the gesture that let the sound start.
    assert.notEqual(await page.evaluate(() => window.zorbley.audio), 'off');
    const menu = (await screenText(page)).join('\n');
    assert.match(menu, /Ann/);

    await page.keyboard.press('a');  // the addition drill
    await waitUntilWaitingForKey(page);
    await page.keyboard.press('a');  // level A
    await waitUntilWaitingForKey(page);
    await page.keyboard.type('1');
    await page.keyboard.press('Enter');
    await waitForText(page, 'This is question number');
    const question = (await screenText(page))[14];
    const operands = question.match(/(\d+)\s*\+\s*(\d+)/);
    assert.ok(operands, `a sum on row 15: "${question}"`);
    const tonesBefore = (await page.evaluate(() => window.zorbley.tones)).length;
    await page.keyboard.type(String(Number(operands[1]) + Number(operands[2])));
    await page.keyboard.press('Enter');
    await waitForText(page, 'Right !!');
    // "Right !!" blinks: its R shows and hides at the text mode's rate, redrawn by the page.
    const lit = await page.evaluate(async () => {
      const counts = new Set();
      const started = performance.now();
      while (performance.now() - started < 1300) {
        const cell = window.zorbley.frame(32 + 36 * 8, 64 + 19 * 16, 8, 16);
        let on = 0;
        for (let i = 0; i < cell.length; i += 4) if (cell[i] === 0xFF && cell[i + 2] === 0xFF) on += 1;
        counts.add(on);
        await new Promise((done) => setTimeout(done, 40));
      }
      return [...counts];
    });
    assert.ok(lit.includes(0) && lit.some((n) => n > 10), `lit pixels seen: ${lit}`);
    // The six-second pause, then the report.
    await page.waitForFunction(() => window.zorbley.text().some((r) => r.includes('OUT OF A POSSIBLE')),
                               null, { timeout: 20000 });
    const report = (await screenText(page))[8];
    assert.match(report, /Ann, YOU GOT {2}1 {2}OUT OF A POSSIBLE {2}1 /);

    // The tunes went to the speaker with every change on a whole unit of the player.
    const tones = (await page.evaluate(() => window.zorbley.tones)).slice(tonesBefore);
    assert.ok(tones.length >= 4, `tone changes after the answer: ${tones.length}`);
    if (await page.evaluate(() => window.zorbley.audio) === 'running') {
      assert.ok(tones.every((t) => t.frame !== null), 'every change placed on the audio clock');
    }
    for (let i = 1; i < tones.length; i += 1) {
      assert.equal((tones[i].at - tones[0].at) % kPeriodsPerUnit, 0, 'changes on unit bounds');
      if (tones[i].frame !== null && tones[i - 1].frame !== null) {
        const frames = tones[i].frame - tones[i - 1].frame;
        const exact = ((tones[i].at - tones[i - 1].at) * 48000) / 1193182;
        assert.ok(Math.abs(frames - exact) < 1, `a note of ${exact} frames lasted ${frames}`);
      }
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('draws the cells with the Unifont glyphs, the palette and the border, scaled sharply', async () => {
    const page = await openGame(session, { width: 1440, height: 1150 });
    const hex = readFileSync('/usr/share/unifont/unifont.hex', 'latin1');
    const rows = await screenText(page);
    const frame = await page.evaluate(() => {
      const data = window.zorbley.frame();
      let binary = '';
      for (let i = 0; i < data.length; i += 8192) {
        binary += String.fromCharCode(...data.subarray(i, i + 8192));
      }
      return { pixels: btoa(binary) };
    });
    const framePixels = Buffer.from(frame.pixels, 'base64');
    const pixel = (x, y) => [...framePixels.subarray((y * 704 + x) * 4, (y * 704 + x) * 4 + 3)];
    const border = await page.evaluate(() => window.zorbley.border);
    assert.deepEqual(pixel(0, 0), [border >> 16, (border >> 8) & 255, border & 255]);
    assert.deepEqual(pixel(703, 527), pixel(0, 0));

    // Every non-blank cell of the colour question's text, pixel by pixel.
    let checked = 0;
    for (let r = 1; r <= 25; r += 1) {
      for (let c = 1; c <= 80; c += 1) {
        const character = rows[r - 1][c - 1];
        if (character === ' ') continue;
        const attribute = await page.evaluate(([rr, cc]) => window.zorbley.attribute(rr, cc), [r, c]);
        if (attribute & 0x80) continue;  // blinking: shown or not by the phase
        const glyph = unifontGlyph(hex, character.charCodeAt(0));
        for (let y = 0; y < 16; y += 1) {
          for (let x = 0; x < 8; x += 1) {
            const on = (glyph[y] >> (7 - x)) & 1;
            const colour = on ? kPalette[attribute & 15] : kPalette[(attribute >> 4) & 7];
            const at = [kBorderWidth + (c - 1) * 8 + x, kBorderHeight + (r - 1) * 16 + y];
            assert.deepEqual(pixel(...at), colour, `row ${r} column ${c} pixel ${x},${y}`);
          }
        }
        checked += 1;
      }
    }
    assert.ok(checked > 20, `cells checked: ${checked}`);

    // The shown picture: the largest whole multiple that fits, each frame pixel a square block.
    const box = await page.locator('#display').boundingBox();
    assert.deepEqual([box.width, box.height], [704 * 2, 528 * 2]);
    const shot = await page.locator('#display').screenshot({ type: 'png' });
    // Row 12, columns 29 to 40, as shown: every frame pixel a 2 x 2 block.
    const region = { x: 2 * (kBorderWidth + 28 * 8), y: 2 * (kBorderHeight + 11 * 16), w: 192, h: 32 };
    const shownBase64 = await page.evaluate(async ([bytes, r]) => {
      const png = Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([png], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return btoa(String.fromCharCode(...context.getImageData(r.x, r.y, r.w, r.h).data));
    }, [shot.toString('base64'), region]);
    const shownPixels = Buffer.from(shownBase64, 'base64');
    const shown = (x, y) => {
      const at = ((y - region.y) * region.w + (x - region.x)) * 4;
      return [...shownPixels.subarray(at, at + 3)];
    };
    for (let y = region.y / 2; y < (region.y + region.h) / 2; y += 1) {
      for (let x = region.x / 2; x < (region.x + region.w) / 2; x += 1) {
        for (const [dx, dy] of [[0, 0], [1, 0], [0, 1], [1, 1]]) {
          assert.deepEqual(shown(2 * x + dx, 2 * y + dy), pixel(x, y), `shown pixel of ${x},${y}`);
        }
      }
    }
    await page.close();
  });

  test('goes full screen, takes the keys the game reads and leaves browser shortcuts alone', async () => {
    const page = await openGame(session);
    // Full screen from the button; Enter then answers the game, and does not press the button.
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'app', null, kWait);
    await page.keyboard.press('Enter');
    await waitForText(page, 'How many will be playing');
    assert.equal(await page.evaluate(() => document.fullscreenElement?.id), 'app');
    // At the line entry, where none of these keys does harm.
    await page.evaluate(() => {
      window.seen = [];
      window.addEventListener('keydown', (e) => window.seen.push([e.key, e.defaultPrevented]));
    });
    const cases = [
      ['Space', ' ', true], ['ArrowDown', 'ArrowDown', true], ['PageDown', 'PageDown', true],
      ['Backspace', 'Backspace', true], ['Tab', 'Tab', true], ['End', 'End', true],
      ['x', 'x', true], ['Control+KeyL', 'l', false], ['F12', 'F12', false],
      ['Alt+ArrowLeft', 'ArrowLeft', false],
    ];
    for (const [press] of cases) await page.keyboard.press(press);
    const seen = await page.evaluate(() => window.seen);
    for (const [press, key, prevented] of cases) {
      assert.ok(seen.some(([k, p]) => k === key && p === prevented),
                `${press}: default ${prevented ? '' : 'not '}prevented (${JSON.stringify(seen)})`);
    }
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    await page.keyboard.press('Enter');  // a line that is no number: the question again

    // A typed letter that code page 437 has reaches the game as its byte; any other is a key
    // without a character (byte 0, a blank), which Backspace takes away like the others.
    await page.keyboard.type('1');
    await page.keyboard.press('Enter');
    await waitForText(page, 'First name');
    await page.keyboard.type('Zo');
    await page.evaluate(() => window.dispatchEvent(
        new KeyboardEvent('keydown', { key: '\u00EB', code: 'KeyE', cancelable: true })));
    await page.evaluate(() => window.dispatchEvent(
        new KeyboardEvent('keydown', { key: '\u20AC', code: 'KeyE', cancelable: true })));
    await page.waitForFunction(
        () => window.zorbley.text().some((r) => r.includes('Zo\u0089\u0000')), null, kWait);
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Enter');
    await waitForText(page, 'Would you like to');
    assert.ok((await screenText(page)).some((r) => /\bZo\b/.test(r)));
    await page.close();
  });

  test('shows its own keys on a desktop when asked, and they work with a mouse', async () => {
    const page = await openGame(session);
    const toggle = page.getByRole('button', { name: 'Show keys' });
    assert.equal(await toggle.getAttribute('aria-pressed'), 'false');
    await toggle.click();
    assert.equal(await page.getByRole('button', { name: 'Hide keys' }).getAttribute('aria-pressed'),
                 'true');
    await waitUntilWaitingForKey(page);
    await page.getByRole('button', { name: 'Y', exact: true }).click();
    await waitForText(page, 'How many will be playing');
    await page.getByRole('button', { name: '1', exact: true }).click();
    await page.getByRole('button', { name: 'Enter', exact: true }).click();
    await waitForText(page, 'First name');
    // The text field takes the name; the keyboard's keys go nowhere else (none doubled).
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'type');
    await page.keyboard.type('Bo');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');  // one more than there is: nothing to take
    await page.keyboard.type('Cy');
    // A letter of code page 437 put in as a soft keyboard does, then taken back.
    await page.keyboard.insertText('\u00EB');
    await page.waitForFunction(() => window.zorbley.text().some((r) => r.includes('Cy\u0089')),
                               null, kWait);
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Enter');
    await waitForText(page, 'Would you like to');
    assert.ok((await screenText(page)).some((r) => /\bCy, type the/.test(r)));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('draws no frame while it waits for a key without blinking, and ends with End The Session', async () => {
    const page = await openGame(session);
    await toMainMenu(page);
    await waitUntilWaitingForKey(page);
    const blinking = await page.evaluate(() => {
      for (let r = 1; r <= 25; r += 1) {
        for (let c = 1; c <= 80; c += 1) if (window.zorbley.attribute(r, c) & 0x80) return true;
      }
      return window.zorbley.cursor.shown;
    });
    assert.equal(blinking, false);
    const before = await page.evaluate(() => window.zorbley.draws);
    await page.waitForTimeout(1500);
    assert.equal(await page.evaluate(() => window.zorbley.draws), before);

    // End The Session: the program is over, and the page says so.
    await page.keyboard.press('e');
    await page.waitForFunction(() => window.zorbley.state === 'ended', null, kWait);
    assert.equal(await page.locator('#ended').isVisible(), true);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('sounds each note for its length to the sample, at its pitch, through the worklet', async () => {
    const page = await openGame(session);
    // Renders [frame, divisor] changes, as the page sends them, in an offline audio context.
    const render = (schedule, frames) => page.evaluate(async ([changes, length]) => {
      const context = new OfflineAudioContext(1, length, 48000);
      await context.audioWorklet.addModule('speaker-worklet.js');
      const wasm = await (await fetch('speaker.wasm')).arrayBuffer();
      const node = new AudioWorkletNode(context, 'zorbley-speaker', {
        numberOfInputs: 0, outputChannelCount: [1], processorOptions: { wasm } });
      await new Promise((ready) => { node.port.onmessage = ready; });
      node.port.postMessage(changes);
      node.connect(context.destination);
      const buffer = await context.startRendering();
      return Array.from(buffer.getChannelData(0));
    }, [schedule, frames]);

    // A tune of three notes back to back, then silence, each change on its unit's frame.
    const notes = [[2711, 9], [1355, 4], [5423, 8], [0, 0]];  // 440 Hz, 880 Hz, 220 Hz
    const start = 4800;
    const changes = [];
    let unit = 0;
    for (const [divisor, units] of notes) {
      changes.push([start + Math.floor((unit * kPeriodsPerUnit * 48000) / 1193182), divisor]);
      unit += units;
    }
    const samples = await render(changes, 12000);
    const lag = 16;  // the synthesiser's fixed delay
    for (let i = 0; i + 1 < changes.length; i += 1) {
      const [from, divisor] = changes[i];
      const to = changes[i + 1][0];
      // Pitch: rising zero crossings in the middle of the note.
      const crossings = [];
      for (let n = from + lag + 60; n < to + lag - 30; n += 1) {
        if (samples[n - 1] < 0 && samples[n] >= 0) {
          crossings.push(n - samples[n] / (samples[n] - samples[n - 1]));
        }
      }
      const hertz = (48000 * (crossings.length - 1)) / (crossings.at(-1) - crossings[0]);
      const want = 1193182 / divisor;
      assert.ok(Math.abs(hertz - want) / want < 0.002, `note ${i}: ${hertz} Hz, want ${want}`);
    }
    const loudest = (a, b) => samples.slice(a, b).reduce((m, v) => Math.max(m, Math.abs(v)), 0);
    assert.equal(loudest(0, start), 0, 'silence before the tune');
    assert.ok(loudest(start + lag + 48, changes.at(-1)[0]) > 0.2);
    // No click: the fade in leaves silence in small steps.
    for (let n = start; n < start + lag + 8; n += 1) {
      assert.ok(Math.abs(samples[n] - samples[n - 1]) < 0.02, `step at ${n}`);
    }

    // Lengths to the sample: a note's sound starts, and its fade starts, the same number of
    // samples after its first and its last frame, wherever they fall.
    const firstDifference = (a, b) => a.findIndex((v, i) => v !== b[i]);
    const offsets = new Set();
    for (const [at, length] of [[4800, 700], [4801, 701], [5123, 83]]) {
      const silent = new Array(8000).fill(0);
      const note = await render([[at, 2711], [at + length, 0]], 8000);
      const held = await render([[at, 2711]], 8000);
      offsets.add(firstDifference(note, silent) - at);
      offsets.add(firstDifference(note, held) - (at + length));
    }
    assert.equal(offsets.size, 1, `one delay for every start and end: ${[...offsets]}`);
    await page.close();
  });
});

// The screen's last column and row are painted whole at every size and ratio: the canvas's
// device pixels and the part of the frame drawn on them agree, so the rim of the border reaches
// the edge in the border's colour, with no darker line of a partly painted pixel.
describe('the edges of the screen', { skip: skip ?? false }, () => {
  let session;
  before(async () => { session = await openBrowser(); });
  after(async () => { if (session) await session.close(); });

  const kSizes = [
    // width, height, device pixel ratio, touch
    [1024, 762, 1, false], [1000, 1400, 1, false], [1280, 800, 1.25, false],
    [1366, 700, 1.5, false], [844, 390, 3, true], [915, 412, 2.625, true], [640, 360, 1.5, true],
    [768, 1024, 2, true],
  ];
  for (const [width, height, ratio, touch] of kSizes) {
    test(`at ${width} x ${height}, ratio ${ratio}${touch ? ', touch' : ''}`, async () => {
      const context = await session.browser.newContext({
        viewport: { width, height }, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch,
      });
      // Every drawing on the screen's canvas: its source within the picture it is taken from,
      // its place within the canvas (a source past the picture's edge would be clipped, and the
      // place shrunk with it, by the canvas rules).
      await context.addInitScript(() => {
        window.overshoots = [];
        const drawImage = CanvasRenderingContext2D.prototype.drawImage;
        CanvasRenderingContext2D.prototype.drawImage = function draw(image, ...rest) {
          if (this.canvas.id === 'display' && rest.length === 8) {
            const [sx, sy, sw, sh, dx, dy, dw, dh] = rest;
            if (sx < 0 || sy < 0 || sx + sw > image.width || sy + sh > image.height ||
                dx < 0 || dy < 0 || dx + dw > this.canvas.width || dy + dh > this.canvas.height) {
              window.overshoots.push([image.width, image.height, this.canvas.width,
                                      this.canvas.height, ...rest]);
            }
          }
          return drawImage.call(this, image, ...rest);
        };
      });
      const page = await context.newPage();
      await page.goto(session.url);
      await waitForText(page, 'Do You Have A Color Monitor');
      await page.keyboard.press('y');  // the blue border
      await waitForText(page, 'How many will be playing');
      const edges = await page.evaluate(async () => {
        await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
        const canvas = document.getElementById('display');
        const context = canvas.getContext('2d');
        const w = canvas.width;
        const h = canvas.height;
        const pixels = (x, y, pw, ph) => Array.from(context.getImageData(x, y, pw, ph).data);
        return {
          w, h, border: window.zorbley.border, right: pixels(w - 1, 0, 1, h),
          bottom: pixels(0, h - 1, w, 1), left: pixels(0, 0, 1, h), top: pixels(0, 0, w, 1),
        };
      });
      assert.deepEqual(await page.evaluate(() => window.overshoots), []);
      const want = [edges.border >> 16, (edges.border >> 8) & 255, edges.border & 255];
      assert.notDeepEqual(want, [0, 0, 0]);
      for (const side of ['right', 'bottom', 'left', 'top']) {
        const data = edges[side];
        for (let i = 0; i < data.length; i += 4) {
          const got = data.slice(i, i + 3);
          assert.ok(got.every((v, c) => Math.abs(v - want[c]) <= 2),
                    `${side} edge, pixel ${i / 4} of ${edges.w} x ${edges.h}: ${got} not ${want}`);
        }
      }
      await context.close();
    });
  }
});
