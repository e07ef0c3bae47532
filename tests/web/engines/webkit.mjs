// SPDX-License-Identifier: GPL-2.0-or-later
// The page in WebKitGTK (MiniBrowser through WebKitWebDriver, classic WebDriver) under a
// screenless X server: its driver has no touch, so the page's keys are shown with "Show keys"
// and clicked with the mouse. A whole game, the screen against the frame, its edges, and a
// visit with no network.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { checkEdges, compareWithFrame, playOffline, playTwoQuestions } from './checks.mjs';
import { launchWebKit, serveSite, whyNotRun } from './driver.mjs';

const skip = whyNotRun('webkit');

describe('the page in WebKitGTK', { skip: skip ?? false }, () => {
  let webkit;
  let server;
  before(async () => {
    webkit = await launchWebKit();
    server = await serveSite();
  });
  after(async () => {
    if (webkit) await webkit.close();
    if (server) await server.stop();
  });

  test('a whole game with the page\'s own keys, clicked', async (t) => {
    t.diagnostic(`WebKitGTK ${webkit.version}`);
    const tab = await webkit.open(server.url, { width: 1024, height: 768 });
    await tab.waitForRequest(0, 'YN');
    assert.equal(await tab.evaluate(() => window.zorbley.shown.layout), 'plain');
    await tab.click('#show-keys');
    assert.equal(await tab.evaluate(() => window.zorbley.shown.layout), 'beside');
    await playTwoQuestions(tab);
  });

  // Sizes whose canvas rounds up: wider than the screen's height allows, and taller.
  for (const [width, height] of [[1024, 762], [1022, 1000]]) {
    test(`paints the screen's edges whole at ${width} x ${height}`, async () => {
      const tab = await webkit.open(server.url, { width, height });
      await checkEdges(tab, { width, height });
    });
  }

  test('shows the frame pixel for pixel at two pixels to one of the frame', async () => {
    const tab = await webkit.open(server.url, { width: 1440, height: 1140 });
    await compareWithFrame(tab, 1);
  });

  test('opens and plays with no network after a first visit', async () => {
    await playOffline(webkit, serveSite);
  });
});
