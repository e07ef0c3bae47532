#!/bin/sh
# Installs the Debian packages the build and the tests need, only those missing.
# Usage: scripts/install-deps.sh [play|test|package|web|web-test]
set -eu
want="cmake ninja-build g++ pkg-config libncurses-dev libsdl2-dev"
# The window (zorbley --window): its glyphs, and a screenless X server for its test.
want="$want unifont"
if [ "${1:-play}" = test ]; then
  want="$want xvfb"
fi
if [ "${1:-play}" = test ]; then
  want="$want libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev"
  want="$want clang libclang-rt-14-dev"
fi
# The Debian package (dpkg-shlibdeps needs file), and the manual page checks.
if [ "${1:-play}" = test ] || [ "${1:-play}" = package ]; then
  want="$want dpkg-dev file"
fi
if [ "${1:-play}" = test ]; then
  want="$want groff-base mandoc"
fi
# The web page (make web) and its browser test (make test-web) need only these.
case "${1:-play}" in
  web) want="cmake ninja-build g++ emscripten unifont" ;;
  web-test) want="cmake ninja-build g++ emscripten unifont chromium googletest" ;;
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
