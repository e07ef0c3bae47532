#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# The page's tests in one other browser engine: tests/web/engines/run.sh firefox|webkit.
# Firefox is driven through puppeteer-core, installed here from npm into build/web/node-engines
# when missing (no browser download: Debian's firefox-esr is used); WebKitGTK's driver needs no
# package of npm. A test whose browser, driver or built page is missing is skipped, except
# under CI=true, where it fails.
set -eu
cd "$(dirname "$0")/../../.."
engine=$1
modules=${ZORBLEY_ENGINE_MODULES:-build/web/node-engines/node_modules}
if [ "$engine" = firefox ] && [ ! -f "$modules/puppeteer-core/package.json" ]; then
  mkdir -p "$modules"
  (cd "$modules/.." && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-save --no-package-lock \
    --no-audit --no-fund --loglevel=error puppeteer-core@25.16.0)
fi
ZORBLEY_ENGINE_MODULES="$(cd "$modules" 2>/dev/null && pwd || echo "$modules")"
export ZORBLEY_ENGINE_MODULES
exec node --test "tests/web/engines/$engine.mjs"
