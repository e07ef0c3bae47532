#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages the build and the tests need, only those missing.
#   scripts/install-deps.sh [play|package|test|web|web-test]
#   scripts/install-deps.sh --check MODE    lists what is missing, installs nothing; status 1
#                                           when something is
set -eu
check=no
if [ "${1:-}" = "--check" ]; then
  check=yes
  shift
fi
mode="${1:-play}"
# The game: terminal, sound and window; the window's glyphs are taken from unifont at build time.
play="cmake ninja-build g++ pkg-config libncurses-dev libsdl2-dev libx11-dev unifont"
# The Debian packages (make package); debian/control's Build-Depends is the full list.
package="dpkg-dev debhelper file"
# The Windows program (make windows, make windows-zip) and its tests under wine in tmux.
windows="g++-mingw-w64-x86-64-posix zip wine64 tmux"
# The web page (make web), and its tests: GoogleTest's sources for the unit tests built by
# emscripten, Chromium for the browser tests (npm, below, brings playwright-core), Firefox ESR
# (driven through puppeteer-core from npm) and WebKitGTK's WebDriver under Xvfb, and PulseAudio
# with its recorder for the sound that leaves the page.
web="cmake ninja-build g++ emscripten unifont"
webtest="$web googletest chromium firefox-esr webkit2gtk-driver xvfb pulseaudio pulseaudio-utils"
case "$mode" in
  play) want="$play" ;;
  package) want="$play $package" ;;
  # Unit tests and benchmarks, the pseudo-terminal tests (libvterm), the window's screenless X
  # server and its window manager, the fuzzers and the clang build (clang's libFuzzer), the
  # packages and their checks, the manual page checks, the web page; the keypad's tests in
  # tmux, GNU screen and xterm (xdotool), and bsdgames' arithmetic the start is timed against.
  test) want="$play $package libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev
              tmux screen xterm xdotool bsdgames
              xvfb openbox clang libclang-rt-14-dev lintian groff-base mandoc python3 clang-format-14
              $webtest $windows" ;;
  web) want="$web" ;;
  web-test) want="$webtest" ;;
  *) echo "usage: $0 [--check] [play|package|test|web|web-test]" >&2; exit 2 ;;
esac
# Not a Debian system: nothing to check here; CMake's configure names what it lacks.
command -v dpkg-query >/dev/null || { [ "$check" = yes ] && exit 0; echo "$0: needs dpkg and apt" >&2; exit 1; }
missing=""
for p in $want; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
# Node.js and npm for the web tests: Debian's, unless the machine has its own already.
case "$want" in
  *chromium*)
    if ! command -v npm >/dev/null 2>&1; then missing="$missing nodejs npm"; fi ;;
esac
[ -z "$missing" ] && exit 0
if [ "$check" = yes ]; then
  echo "Missing Debian packages:$missing"
  exit 1
fi
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
