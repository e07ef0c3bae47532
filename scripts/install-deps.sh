#!/bin/sh
# Installs the Debian packages the build and the tests need, only those missing.
# Usage: scripts/install-deps.sh [play|test|package|web|web-test]
set -eu
mode="${1:-play}"
# The game: terminal, sound, and the glyphs of its window (zorbley --window).
play="cmake ninja-build g++ pkg-config libncurses-dev libsdl2-dev unifont"
# The Debian package (dpkg-shlibdeps needs file).
package="dpkg-dev file"
case "$mode" in
  play) want="$play" ;;
  package) want="$play $package" ;;
  # Unit tests and benchmarks, the pseudo-terminal tests (libvterm), the window's screenless X
  # server, the fuzzers (clang's libFuzzer), the package and manual page checks.
  test) want="$play $package libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev xvfb openbox
              clang libclang-rt-14-dev groff-base mandoc" ;;
  # The web page (make web) and its browser test (make test-web).
  web) want="cmake ninja-build g++ emscripten unifont" ;;
  web-test) want="cmake ninja-build g++ emscripten unifont chromium googletest" ;;
  *) echo "usage: $0 [play|test|package|web|web-test]" >&2; exit 2 ;;
esac
missing=""
for p in $want; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
