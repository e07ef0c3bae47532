#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages the build and the tests need, only those missing.
#   scripts/install-deps.sh [play|package|test|web|web-test]
#   scripts/install-deps.sh --check MODE    lists what is missing, installs nothing; status 1
#                                           when something is
#   scripts/install-deps.sh --list MODE     prints the packages of MODE, one a line
# debian/control's Build-Depends is the one list of what the build needs: those marked
# <!nocheck> are the tools of the tests the package build runs. `play` takes the others,
# `package` all of them (apt-get build-dep), `test` all of them and test_extra below. To add a
# package that only `make test` needs, add its name to test_extra; one the page needs, to web or
# webtest; one the build or the package's tests need, to Build-Depends.
set -eu
check=no
list=no
case "${1:-}" in
  --check) check=yes; shift ;;
  --list) list=yes; shift ;;
esac
mode="${1:-play}"
control="$(dirname "$0")/../debian/control"

# Build-Depends' package names (the first of alternatives, without versions or
# architectures): all of them, or (nocheck) those the tests do not need.
build_depends() {
  sed -n '/^Build-Depends:/,/^[^ ]/p' "$control" | sed '1s/^Build-Depends://; /^[^ ]/d' \
    | tr '\n' ' ' | tr ',' '\n' | while IFS= read -r item; do
      name=$(printf '%s\n' "$item" | sed 's/^ *//; s/[ |(\[<].*//')
      case "$name" in
        "") continue ;;
        debhelper-compat) name=debhelper ;;  # provided by debhelper
      esac
      if [ "${1:-}" = nocheck ]; then
        case "$item" in *'<!nocheck>'*) continue ;; esac
      fi
      echo "$name"
    done
}

# Beside debian/control's list: the compiler (build-essential's, for the package build) and,
# for the package build, dpkg-buildpackage's own.
play="g++ $(build_depends nocheck | tr '\n' ' ')"
package="build-essential dpkg-dev $(build_depends | tr '\n' ' ')"
# What `make test` needs beyond the package build's own tests: the benchmarks, the fuzzers and
# the clang build (clang's libFuzzer), the licence and format checks, the package checks
# (lintian; autopkgtest and what debian/tests need); bsdgames' arithmetic, which the start's
# figures are timed against (bench/platform/run.sh).
test_extra="libbenchmark-dev
            clang libclang-rt-14-dev
            python3 clang-format-14
            lintian autopkgtest python3-pyte python3-xlib xauth
            bsdgames"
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
  package) want="$package" ;;
  test) want="$package $test_extra $webtest $windows" ;;
  web) want="$web" ;;
  web-test) want="$webtest" ;;
  *) echo "usage: $0 [--check|--list] [play|package|test|web|web-test]" >&2; exit 2 ;;
esac
if [ "$list" = yes ]; then
  printf '%s\n' $want | sort -u
  exit 0
fi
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
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
apt_install="$sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -y -qq --no-install-recommends"
if [ "$mode" = package ]; then
  # debian/control's Build-Depends with their versions, as dpkg-buildpackage checks them.
  echo "Installing the build dependencies of debian/control:$missing"
  $apt_install install build-essential dpkg-dev
  (cd "$(dirname "$control")/.." && $apt_install build-dep ./)
  exit 0
fi
echo "Installing:$missing"
$apt_install install $missing
