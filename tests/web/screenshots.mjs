// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures of the page (not a test): at the colour question, a number line, the main menu and
// the name line, at a phone's and a tablet's size with touch, and at a desktop's.
//   node tests/web/screenshots.mjs [FOLDER]   (after make web; default build/web/screenshots)
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';

import { missingBrowser, openBrowser, root } from './support.mjs';

const folder = process.argv[2] || join(root, 'build/web/screenshots');
const skip = missingBrowser();
if (skip) {
  console.error(skip);
  process.exit(1);
}
mkdirSync(folder, { recursive: true });
const sizes = [
  ['phone-landscape', { width: 844, height: 390 }, 3, true],
  ['small-phone-landscape', { width: 640, height: 360 }, 2, true],
  ['too-small-phone', { width: 568, height: 320 }, 2, true],
  ['phone-portrait', { width: 390, height: 844 }, 3, true],
  ['tablet-portrait', { width: 768, height: 1024 }, 2, true],
  ['tablet-landscape', { width: 1024, height: 768 }, 2, true],
  ['desktop', { width: 1280, height: 800 }, 1, false],
  ['small-window', { width: 640, height: 480 }, 1, false],
];
const session = await openBrowser();
for (const [name, viewport, deviceScaleFactor, touch] of sizes) {
  const context = await session.browser.newContext({
    viewport, deviceScaleFactor, hasTouch: touch, isMobile: touch,
  });
  const page = await context.newPage();
  await page.goto(session.url);
  await page.waitForFunction(() => window.zorbley.waiting);
  const shot = async (what) => {
    await page.waitForTimeout(150);
    await page.screenshot({ path: join(folder, `${name}-${what}.png`) });
  };
  await shot('colour');
  await page.keyboard.press('y');
  await page.waitForFunction(() => window.zorbley.request.kind === 1);
  await shot('number');
  await page.keyboard.type('1');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.zorbley.request.kind === 2);
  await shot('name');
  await page.keyboard.type('Ann');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.zorbley.text().some((r) => r.includes('Would you like')));
  await shot('menu');
  await context.close();
}
await session.close();
console.log(`pictures in ${folder}`);
