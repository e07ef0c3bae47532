// SPDX-License-Identifier: GPL-2.0-or-later
// What the page's tests share: where the built page is, its server, and the browser.
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve } from '../../web/tools/serve.mjs';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const site = process.env.ZORBLEY_SITE || join(root, 'build/web/site');
export const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

export const kTimerHz = 1193182;
export const kPeriodsPerUnit = 2048;

// Why the page's tests cannot run here, or null when they can.
export function missingSite() {
  return existsSync(join(site, 'index.html')) ? null : `no page built in ${site} (make web)`;
}

export function loadPlaywright() {
  const where = process.env.ZORBLEY_NODE_MODULES || join(root, 'build/web/node/node_modules');
  try {
    return createRequire(join(where, 'index.js'))('playwright-core');
  } catch {
    return null;
  }
}

// axe-core's script, to run in a page.
export const axePath = join(
    process.env.ZORBLEY_NODE_MODULES || join(root, 'build/web/node/node_modules'),
    'axe-core/axe.min.js');

export function missingBrowser() {
  if (!existsSync(chromiumPath)) return `no Chromium at ${chromiumPath}`;
  if (!loadPlaywright()) return 'playwright-core is not installed (tests/web/run.sh installs it)';
  if (!existsSync(axePath)) return 'axe-core is not installed (tests/web/run.sh installs it)';
  return missingSite();
}

// Why the page's tests cannot run here, or null when they can. Under CI=true nothing may be
// missing: the tests fail instead of skipping (make deps-test installs Chromium).
export function whyNotRun() {
  const missing = missingBrowser();
  if (missing && process.env.CI === 'true') {
    throw new Error(`the page's browser tests cannot run: ${missing}`);
  }
  return missing;
}

// The page served on localhost and a headless Chromium; close() ends both.
export async function openBrowser() {
  const server = await serve(site, 0);
  const { chromium } = loadPlaywright();
  // Playwright runs Chromium without its sandbox (which root could not use) by itself.
  const browser = await chromium.launch({ executablePath: chromiumPath });
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    browser,
    url,
    async close() {
      await browser.close();
      await new Promise((done) => server.close(done));
    },
  };
}

// Unifont's 8 x 16 bitmap of one character: 16 row bytes, bit 7 the leftmost pixel.
export function unifontGlyph(hexText, codePoint) {
  const key = codePoint.toString(16).toUpperCase().padStart(4, '0') + ':';
  const start = hexText.indexOf('\n' + key);
  if (start < 0) throw new Error(`no glyph for U+${key}`);
  const line = hexText.slice(start + 1 + key.length, hexText.indexOf('\n', start + 1));
  const rows = [];
  for (let i = 0; i < 16; i += 1) rows.push(parseInt(line.slice(2 * i, 2 * i + 2), 16));
  return rows;
}
