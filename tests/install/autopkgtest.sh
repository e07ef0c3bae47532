#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The source package's own tests (debian/tests) run by autopkgtest on this machine (the null
# runner) against the packages `make package` built: autopkgtest installs them and the tests'
# dependencies with apt, and they are purged again afterwards. Only as root, and only where
# zorbley is not installed already; under CI=true neither may stand in the way.
# Usage: autopkgtest.sh DEB_DIR
set -eu
debs=$1
cannot() {
  if [ "${CI:-}" = true ]; then echo "FAIL: autopkgtest: $*"; exit 1; fi
  echo "autopkgtest: $*, so not run"
  exit 0
}
command -v autopkgtest >/dev/null || cannot "autopkgtest is missing (make deps-test installs it)"
[ "$(id -u)" -eq 0 ] || cannot "not root (the null runner installs the packages)"
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
if installed zorbley || installed zorbley-sdl; then cannot "zorbley is installed already"; fi

dsc=$(ls "$debs"/zorbley_*.dsc)
work=$(mktemp -d)
trap 'dpkg --purge zorbley-sdl zorbley >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
rc=0
autopkgtest --output-dir "$work/out" "$dsc" "$debs"/zorbley_*.deb "$debs"/zorbley-sdl_*.deb \
  -- null || rc=$?
if [ "$rc" -ne 0 ]; then
  cat "$work/out/summary" 2>/dev/null || true
  echo "FAIL: autopkgtest exited $rc"
  exit 1
fi
cat "$work/out/summary"
