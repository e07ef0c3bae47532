// SPDX-License-Identifier: GPL-2.0-or-later
// The page's figures (not a test): size of its files, time from opening the page to the first
// screen, and the work the page does while it waits for a key. Given another built site (an
// older build, say), its first screen is timed too, the loads of the two taking turns.
//   node tests/web/figures.mjs [OTHER_SITE]   (after make web; tests/web/run.sh installs
//                                              playwright-core)
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { serve } from '../../web/tools/serve.mjs';
import { missingBrowser, openBrowser, site } from './support.mjs';

let bytes = 0;
let gzipped = 0;
for (const name of readdirSync(site)) {
  const file = join(site, name);
  if (!statSync(file).isFile()) continue;
  const body = readFileSync(file);
  bytes += body.length;
  gzipped += gzipSync(body, { level: 9 }).length;
  console.log(`${name.padEnd(20)} ${String(body.length).padStart(8)} bytes`);
}
console.log(`all files            ${String(bytes).padStart(8)} bytes, ${gzipped} gzipped`);

const skip = missingBrowser();
if (skip) {
  console.log(`browser figures skipped: ${skip}`);
  process.exit(0);
}
const session = await openBrowser();
const other = process.argv[2] ? await serve(process.argv[2], 0) : null;
const sites = [['this page', session.url, []]];
if (other) sites.push([process.argv[2], `http://127.0.0.1:${other.address().port}/`, []]);
for (let run = 0; run < 10; run += 1) {
  // Turn about, so that neither always goes first.
  for (const [, url, firsts] of run % 2 ? [...sites].reverse() : sites) {
    const page = await session.browser.newPage();  // a context of its own: a cold load
    await page.goto(url);
    await page.waitForFunction(() => window.zorbley.firstDrawMs !== null);
    firsts.push(await page.evaluate(() => window.zorbley.firstDrawMs));
    await page.close();
  }
}
for (const [name, , firsts] of sites) {
  firsts.sort((a, b) => a - b);
  console.log(`first screen after opening (${name}): median ` +
              `${((firsts[4] + firsts[5]) / 2).toFixed(1)} ms, slowest ${firsts[9].toFixed(1)} ms ` +
              'of 10 loads');
}
if (other) await new Promise((done) => other.close(done));

async function idle(page, what) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  const draws = await page.evaluate(() => window.zorbley.draws);
  const before = await metric();
  await page.waitForTimeout(10000);
  const later = await metric();
  const busy = later.TaskDuration - before.TaskDuration;
  console.log(`${what}: ${(busy * 1000).toFixed(1)} ms of main-thread work in 10 s ` +
              `(${(busy * 10).toFixed(3)}% of a core), ` +
              `${(await page.evaluate(() => window.zorbley.draws)) - draws} frames drawn`);
}

const page = await session.browser.newPage();
await page.goto(session.url);
await page.waitForFunction(() => window.zorbley.waiting);
await page.keyboard.press('y');
await page.waitForFunction(() => window.zorbley.text().some((r) => r.includes('How many')));
await idle(page, 'waiting at a line entry (cursor blinking)');
await page.keyboard.type('1');
await page.keyboard.press('Enter');
await page.waitForFunction(() => window.zorbley.text().some((r) => r.includes('First name')));
await page.keyboard.type('Ann');
await page.keyboard.press('Enter');
await page.waitForFunction(() => window.zorbley.text().some((r) => r.includes('Would you like')));
await idle(page, 'waiting for a key at the main menu (nothing blinking)');
await session.close();
