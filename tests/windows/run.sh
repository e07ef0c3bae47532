#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows build's tests: cross-builds the program and the unit tests with mingw-w64, makes
# one wine prefix for the run in a temporary folder, runs the unit tests under wine (ctest) and
# plays the game in the console under wine in a tmux pane (console_e2e.py); then checks the
# program and its zip as shipped (package_check.sh).
#   tests/windows/run.sh [BUILD_DIR] [JOBS]
# Without the toolchain, wine or tmux the tests are skipped, and fail under CI=true (make
# deps-test installs them).
set -eu
cd "$(dirname "$0")/../.."
build=${1:-build/windows}
jobs=${2:-2}
missing=""
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || missing="$missing g++-mingw-w64-x86-64-posix"
# Debian's wine64 keeps its loader in /usr/lib/wine; the package wine adds wine64 and wine.
wine=$(command -v wine64 2>/dev/null || true)
[ -n "$wine" ] || { [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64; } || true
[ -n "$wine" ] || wine=$(command -v wine 2>/dev/null || true)
[ -n "$wine" ] || missing="$missing wine64"
command -v tmux >/dev/null 2>&1 || missing="$missing tmux"
command -v zip >/dev/null 2>&1 || missing="$missing zip"
command -v python3 >/dev/null 2>&1 || missing="$missing python3"
[ -f /usr/src/googletest/googlemock/src/gmock-all.cc ] || missing="$missing googletest"
if [ -n "$missing" ]; then
  if [ "${CI:-}" = true ]; then
    echo "windows tests: missing Debian packages:$missing (make deps-test installs them)" >&2
    exit 1
  fi
  echo "windows tests: skipped, missing Debian packages:$missing (make deps-test installs them)"
  exit 0
fi

# Configured every time: a tree configured before GoogleTest was installed gets its tests.
cmake -S . -B "$build" -G Ninja --no-warn-unused-cli \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release -DZORBLEY_WERROR=ON \
  -DZORBLEY_WINE="$wine"
cmake --build "$build" -j "$jobs"

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/zorbley-wine-XXXXXX")
WINEDEBUG=-all
# No browser engine or .NET for the prefix: the console needs neither.
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT INT TERM
# The server and the prefix's own services stay up for the run, started here with their output
# away: each program then starts in a fraction of a second, and no service started by a test
# holds the test's output open.
"$wineserver" -p
"$wine" wineboot --init >/dev/null 2>&1
ctest --test-dir "$build" -j "$jobs" --output-on-failure --no-tests=error
python3 tests/windows/console_e2e.py "$wine" "$build/zorbley.exe"
./tests/windows/package_check.sh "$build"
