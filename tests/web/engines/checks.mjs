// SPDX-License-Identifier: GPL-2.0-or-later
// What every engine must show, written once over driver.mjs's tab: a one-player game to its
// report with the page's own keys, the files kept for a visit with no network, the screen as
// drawn against the frame the game drew, and the screen's edges painted to the last pixel.
import assert from 'node:assert/strict';

// What the game waits for (console/platform.h's KeyRequest::Kind).
export const kSingleKey = 0;
export const kNumberLine = 1;
export const kTextLine = 2;

function sumOf(row) {
  const operands = row.match(/(\d+)\s*\+\s*(\d+)/);
  assert.ok(operands, `a sum on row 15: "${row}"`);
  return Number(operands[1]) + Number(operands[2]);
}

// A one-player game of two addition questions, the first answered wrong and the second right,
// to its report, with the page's own keys (`tab.tap`), and the name typed on a keyboard into
// the page's text field.
export async function playTwoQuestions(tab) {
  await tab.waitForRequest(kSingleKey, 'YN');
  await tab.tap('Y');
  await tab.waitForRequest(kNumberLine);
  await tab.waitForText('How many will be playing');
  // A slip put right: 2, Backspace, 1.
  for (const name of ['2', 'Backspace', '1', 'Enter']) await tab.tap(name);
  await tab.waitForRequest(kTextLine);
  await tab.waitForText('First name');
  assert.equal(await tab.evaluate(() => document.activeElement?.id), 'type');
  await tab.type('Ann');
  await tab.waitForText('ENTER {2}Ann');
  await tab.tap('Enter');
  await tab.waitForRequest(kSingleKey, 'ASMDCEIL');
  assert.ok((await tab.text()).some((r) => /\bAnn, type the/.test(r)));
  await tab.tap('A');
  await tab.waitForRequest(kSingleKey, 'ABCDEFGHIJKLM');
  await tab.tap('A');
  await tab.waitForRequest(kNumberLine);
  await tab.tap('2');
  await tab.tap('Enter');

  await tab.waitForText('This is question number\\s+1\\b');
  await tab.waitForRequest(kNumberLine);
  const wrong = sumOf((await tab.text())[14]) + 1;
  for (const digit of String(wrong)) await tab.tap(digit);
  await tab.tap('Enter');
  await tab.waitForText('That answer is incorrect');
  // The six-second pause, then the next question.
  await tab.waitForText('This is question number\\s+2\\b', 20000);
  await tab.waitForRequest(kNumberLine);
  for (const digit of String(sumOf((await tab.text())[14]))) await tab.tap(digit);
  await tab.tap('Enter');
  await tab.waitForText('Right !!');
  await tab.waitForText('OUT OF A POSSIBLE', 20000);
  assert.match((await tab.text())[8], /Ann, YOU GOT {2}1 {2}OUT OF A POSSIBLE {2}2 /);
  await tab.waitForRequest(kSingleKey, '');
  assert.equal(await tab.evaluate(() => window.zorbley.state), 'running');
  assert.deepEqual(tab.errors, []);
}

// The page opened once, then with its server gone: every file comes from the service worker's
// cache, and the game plays.
export async function playOffline(engine, serveSite) {
  const server = await serveSite();
  let tab = null;
  try {
    tab = await engine.open(server.url, { width: 1024, height: 768 });
    await tab.waitFor(() => navigator.serviceWorker?.controller !== null &&
                            navigator.serviceWorker?.controller !== undefined,
                      undefined, 'the service worker to control the page');
    const files = await tab.evaluate(async () => {
      const names = await caches.keys();
      if (names.length !== 1) return names;
      return (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname);
    });
    for (const file of ['/', '/index.html', '/page.js', '/zorbley.js', '/zorbley.wasm',
                        '/speaker.wasm', '/speaker-worklet.js', '/zorbley.css']) {
      assert.ok(files.includes(file), `${file} kept (${files})`);
    }
    await server.stop();
    await tab.reload();
    await tab.waitForText('Do You Have A Color Monitor');
    await tab.press('y');
    await tab.waitForText('How many will be playing');
    // Truly without the server: a file the site does not have cannot be fetched.
    const fetched = await tab.evaluate(() => fetch('absent.txt').then(() => 'got', () => 'failed'));
    assert.equal(fetched, 'failed');
  } finally {
    if (tab) await tab.close();
    await server.stop();
  }
}

// Past the colour question, with its blue border: the screen is painted and its edges show.
async function toBlueBorder(tab) {
  await tab.waitForRequest(kSingleKey, 'YN');
  await tab.press('y');
  await tab.waitForText('How many will be playing');
  const border = await tab.waitFor(() => (window.zorbley.border !== 0 ? window.zorbley.border : 0),
                                   undefined, 'a border colour');
  // Painted: the canvas's first pixel is the border's colour.
  await tab.waitFor((b) => {
    const d = document.getElementById('display').getContext('2d').getImageData(0, 0, 1, 1).data;
    return d[0] === b >> 16 && d[1] === ((b >> 8) & 255) && d[2] === (b & 255);
  }, border, 'the screen painted with the border');
  return border;
}

// The canvas read back at `size` (the viewport's) three times: after the game drew a new
// screen; after the window was made larger and then `size` again (a canvas of a new size,
// painted once by the fit: later paints over a half-painted edge hide it a little more each
// time); and after the game's next screen on that canvas. The first shows the fault in WebKit,
// the second in Firefox. Each time, its two outermost columns and rows on every side are the
// border's colour, every pixel of them (within 2 of 255 a channel: the smoothing of a scale
// that is no whole number may round a uniform colour by one either way).
export async function checkEdges(tab, size) {
  const border = await toBlueBorder(tab);
  await readEdges(tab, border, 'the players question');
  const canvasSize = () => tab.evaluate(() => {
    const canvas = document.getElementById('display');
    return [canvas.width, canvas.height];
  });
  const first = await canvasSize();
  await tab.resize(size.width + 48, size.height + 36);
  await tab.waitFor(([w, h]) => {
    const canvas = document.getElementById('display');
    return canvas.width !== w || canvas.height !== h;
  }, first, 'the canvas fitted to a larger window');
  await tab.resize(size.width, size.height);
  await tab.waitFor(([w, h]) => {
    const canvas = document.getElementById('display');
    return canvas.width === w && canvas.height === h;
  }, first, `the canvas fitted to ${size.width} x ${size.height} again`);
  await readEdges(tab, border, 'a resize larger and back');
  await tab.press('1');
  await tab.press('Enter');
  await tab.waitForText('First name');
  await readEdges(tab, border, 'the name question after the resize');
}

async function readEdges(tab, border, where) {
  const edges = await tab.evaluate(async (b) => {
    // The screen's change painted: two animation frames with no frame drawn between.
    for (let tries = 0; tries < 50; tries += 1) {
      const draws = window.zorbley.draws;
      for (let i = 0; i < 2; i += 1) await new Promise((done) => requestAnimationFrame(done));
      if (window.zorbley.draws === draws) break;
    }
    const canvas = document.getElementById('display');
    const context = canvas.getContext('2d');
    const want = [b >> 16, (b >> 8) & 255, b & 255];
    const { width, height } = canvas;
    const strips = {
      left: [0, 0, 2, height], right: [width - 2, 0, 2, height],
      top: [0, 0, width, 2], bottom: [0, height - 2, width, 2],
    };
    const wrong = {};
    for (const [side, [x, y, w, h]] of Object.entries(strips)) {
      const data = context.getImageData(x, y, w, h).data;
      for (let i = 0; i < data.length; i += 4) {
        if ([0, 1, 2].some((c) => Math.abs(data[i + c] - want[c]) > 2)) {
          const at = i / 4;
          const where = `${x + (at % w)},${y + Math.floor(at / w)}`;
          (wrong[side] ||= []).push(`${where}=${data[i]},${data[i + 1]},${data[i + 2]}`);
        }
      }
    }
    for (const side of Object.keys(wrong)) {
      wrong[side] = `${wrong[side].length} pixels, as ${wrong[side].slice(0, 3).join(' ')}`;
    }
    return { size: [width, height], shown: window.zorbley.shown, wrong };
  }, border);
  assert.deepEqual(edges.wrong, {}, `at ${where}, the edges of a canvas of ${edges.size} ` +
                                    `(${JSON.stringify(edges.shown)})`);
}

// The screen as a screenshot of the viewport shows it, against the frame: at a whole number
// of device pixels to a frame pixel, every device pixel the colour of its frame pixel. The
// keys are hidden (the keyboard answers the game).
export async function compareWithFrame(tab, ratio) {
  // At the main menu, which neither blinks nor shows the cursor: a picture that stands still.
  await toBlueBorder(tab);
  await tab.press('1');
  await tab.press('Enter');
  await tab.waitForRequest(kTextLine);
  await tab.type('Ann');
  await tab.press('Enter');
  await tab.waitForRequest(kSingleKey, 'ASMDCEIL');
  const shown = await tab.evaluate(() => window.zorbley.shown);
  assert.ok(Number.isInteger(shown.scale), `a whole scale: ${JSON.stringify(shown)}`);
  const box = await tab.evaluate(() => {
    const r = document.getElementById('display').getBoundingClientRect();
    return [r.x, r.y, r.width, r.height];
  });
  assert.deepEqual(box.map((v) => v * ratio).map((v) => v - Math.round(v)), [0, 0, 0, 0],
                   `the screen on whole device pixels: ${box}`);
  for (let tries = 0; ; tries += 1) {
    // The latest frame painted: no frame drawn across two animation frames.
    const draws = await tab.evaluate(async () => {
      const before = window.zorbley.draws;
      for (let i = 0; i < 2; i += 1) await new Promise((done) => requestAnimationFrame(done));
      return window.zorbley.draws === before ? before : -1;
    });
    const png = await tab.screenshot();
    const result = await tab.evaluate(async ([bytes, scale, [left, top, w, h], ratio]) => {
      const data = Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([data], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      // The screen's part of the viewport's picture, in device pixels.
      const [width, height] = [Math.round(w * ratio), Math.round(h * ratio)];
      const seen = context.getImageData(Math.round(left * ratio), Math.round(top * ratio),
                                        width, height).data;
      const part = window.zorbley.shown.part;
      const frame = window.zorbley.frame(part.x, part.y, part.width, part.height);
      const result = { size: [width, height], want: [part.width * scale, part.height * scale],
                       viewport: [bitmap.width, bitmap.height], wrong: 0, first: [] };
      if (width !== part.width * scale || height !== part.height * scale) return result;
      for (let y = 0; y < height; y += 1) {
        for (let x = 0; x < width; x += 1) {
          const s = (y * width + x) * 4;
          const f = (Math.floor(y / scale) * part.width + Math.floor(x / scale)) * 4;
          if (seen[s] !== frame[f] || seen[s + 1] !== frame[f + 1] ||
              seen[s + 2] !== frame[f + 2]) {
            result.wrong += 1;
            if (result.first.length < 4) {
              result.first.push(`${x},${y}: ${seen[s]},${seen[s + 1]},${seen[s + 2]} for ` +
                                `${frame[f]},${frame[f + 1]},${frame[f + 2]}`);
            }
          }
        }
      }
      result.draws = window.zorbley.draws;
      return result;
    }, [png, shown.scale, box, ratio]);
    // A frame drawn between the screenshot and the read of the frame: once more.
    if ((draws < 0 || result.draws !== draws) && tries < 5) continue;
    assert.deepEqual(result.size, result.want, `the screen in a picture of ${result.viewport}`);
    assert.equal(result.wrong, 0, `pixels unlike the frame: ${result.first.join('; ')}`);
    return;
  }
}
