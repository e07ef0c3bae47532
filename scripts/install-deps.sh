#!/bin/sh
# Installs the Debian packages the build and the tests need, only those missing.
# Usage: scripts/install-deps.sh [play|test|package|web|web-test]
set -eu
mode="${1:-play}"
# The game: terminal, sound, and the glyphs of its window (zorbley --window).
play="cmake ninja-build g++ pkg-config libncurses-dev libsdl2-dev unifont"
# The Debian package (dpkg-shlibdeps needs file).
package="dpkg-dev file"
# The web page (make web), and its tests: GoogleTest's sources for the unit tests built by
# emscripten, Chromium for the browser tests (npm, below, brings playwright-core).
web="cmake ninja-build g++ emscripten unifont"
webtest="$web googletest chromium"
case "$mode" in
  play) want="$play" ;;
  package) want="$play $package" ;;
  # Unit tests and benchmarks, the pseudo-terminal tests (libvterm), the window's screenless X
  # server, the fuzzers (clang's libFuzzer), the package and manual page checks, the web page.
  test) want="$play $package libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev xvfb openbox
              clang libclang-rt-14-dev groff-base mandoc $webtest" ;;
  web) want="$web" ;;
  web-test) want="$webtest" ;;
  *) echo "usage: $0 [play|test|package|web|web-test]" >&2; exit 2 ;;
esac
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
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
