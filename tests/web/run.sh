#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# The page's browser tests: installs playwright-core (no browser download: Debian's Chromium is
# used) and axe-core from npm into build/web/node, then runs every tests/web/*.test.mjs with
# Node's test runner. A test whose browser or built page is missing is skipped, except under CI=true,
# where it fails.
set -eu
cd "$(dirname "$0")/../.."
modules=${ZORBLEY_NODE_MODULES:-build/web/node/node_modules}
if [ ! -f "$modules/playwright-core/package.json" ] || [ ! -f "$modules/axe-core/axe.min.js" ]; then
  mkdir -p "$modules"
  (cd "$modules/.." && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-save --no-package-lock \
    --no-audit --no-fund --loglevel=error playwright-core@1.66.1 axe-core@4.14.1)
fi
export ZORBLEY_NODE_MODULES="$(cd "$modules" && pwd)"
exec node --test --test-concurrency=1 tests/web/
