// SPDX-License-Identifier: GPL-2.0-or-later
// The page in Firefox ESR (WebDriver BiDi through puppeteer-core), as a touch screen: a whole
// game with touch taps on the page's own keys, its tunes recorded where they leave the
// browser, the screen against the frame, its edges, and a visit with no network.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { checkEdges, compareWithFrame, playOffline, playTwoQuestions } from './checks.mjs';
import { launchFirefox, serveSite, whyNotRun } from './driver.mjs';
import { findTune, missingSoundTools, notesOf, startSoundServer } from './sound.mjs';

const skip = whyNotRun('firefox');
// Without PulseAudio the game is played all the same, its tunes unheard (never under CI=true).
const noSound = missingSoundTools();
if (noSound && process.env.CI === 'true') {
  throw new Error(`the page's sound test cannot run: ${noSound}`);
}

// The game's tunes after a wrong answer, a right one and the last answer: [hertz, ticks].
const kWrongTune = [[530, 10], [600, 7], [630, 10], [530, 10]];
const kRightTune = [[960, 9], [775, 4], [800, 6], [630, 4], [530, 9]];
const kGameOverTune = [[960, 7], [850, 7], [800, 7], [720, 7], [635, 12]];

describe('the page in Firefox', { skip: skip ?? false }, () => {
  let sound;
  let firefox;
  let server;
  before(async () => {
    if (!noSound) sound = await startSoundServer();
    firefox = await launchFirefox({ env: sound?.env });
    server = await serveSite();
  });
  after(async () => {
    if (firefox) await firefox.close();
    if (server) await server.stop();
    if (sound) await sound.stop();
  });

  test('a phone in landscape: a whole game by touch, its tunes leaving the browser', async (t) => {
    t.diagnostic(`Firefox ${firefox.version}`);
    const tab = await firefox.open(server.url, { width: 844, height: 390, ratio: 3 });
    const recording = sound?.record();
    try {
      // A touch screen: the keys beside the screen from the start, and every tap a touch.
      await tab.waitForRequest(0, 'YN');
      assert.equal(await tab.evaluate(() => window.zorbley.shown.layout), 'beside');
      await tab.evaluate(() => {
        window.pointers = [];
        window.addEventListener('pointerdown', (e) => window.pointers.push(e.pointerType), true);
      });
      await playTwoQuestions(tab);
      const pointers = await tab.evaluate(() => window.pointers);
      assert.equal(pointers.length, tab.taps);
      assert.ok(pointers.every((p) => p === 'touch'), `taps as ${pointers}`);
      if (!recording) {
        t.diagnostic(`the tunes not listened to: ${noSound}`);
        return;
      }
      assert.equal(await tab.evaluate(() => window.zorbley.audio), 'running');
      // The three tunes, one after the other, each note at its pitch: waited for until heard.
      const deadline = Date.now() + 15000;
      for (;;) {
        const notes = notesOf(recording.samples());
        const wrong = findTune(notes, kWrongTune);
        const right = wrong < 0 ? -1 : findTune(notes, kRightTune, wrong + kWrongTune.length);
        const last = right < 0 ? -1 : findTune(notes, kGameOverTune, right + kRightTune.length);
        const heard = notes.map((n) => `${n.hertz.toFixed(1)} Hz ${n.ms} ms`).join(', ');
        if (last >= 0) {
          t.diagnostic(`notes heard: ${heard}`);
          break;
        }
        assert.ok(Date.now() < deadline, `the tunes not recorded in order; notes heard: ${heard}`);
        await new Promise((done) => setTimeout(done, 200));
      }
    } finally {
      if (recording) await recording.stop();
      await tab.close();
    }
  });

  // The edges at sizes whose canvas rounds up: the keys shown beside the screen, and hidden.
  const sizes = [['shown', 844, 390], ['hidden', 844, 390], ['hidden', 1024, 762]];
  for (const [keys, width, height] of sizes) {
    test(`paints the screen's edges whole at ${width} x ${height} x 3, keys ${keys}`, async () => {
      const tab = await firefox.open(server.url, { width, height, ratio: 3 });
      await tab.waitForRequest(0, 'YN');
      if (keys === 'hidden') await tab.click('#show-keys');
      assert.equal(await tab.evaluate(() => window.zorbley.shown.layout),
                   keys === 'shown' ? 'beside' : 'plain');
      await checkEdges(tab, { width, height });
      await tab.close();
    });
  }

  test('shows the frame pixel for pixel at two device pixels to one of the frame', async () => {
    const tab = await firefox.open(server.url, { width: 720, height: 640, ratio: 2 });
    await tab.waitForRequest(0, 'YN');
    await tab.click('#show-keys');  // the keys hidden: the whole frame at twice its size
    await compareWithFrame(tab, 2);
    await tab.close();
  });

  test('opens and plays with no network after a first visit', async () => {
    await playOffline(firefox, serveSite);
  });
});
