#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# `cmake --install` into a staging DESTDIR under a chosen prefix (what `make install` does) puts
# the program in BINDIR (bin/, or games/ in the packages' build), its SDL module, the manual
# page, README, COPYING, the desktop entry, the AppStream file and the icons under the prefix,
# and nothing outside it; the installed program finds its module, and does without it;
# cmake/uninstall.cmake (make uninstall) takes all of it away again, with the folders the
# installation made, and leaves the folders that were there before.
# Usage: install_files_test.sh CMAKE BUILD_DIR SOURCE_DIR VERSION SDL_MODULE_DIR BINDIR
set -eu
cmake=$1 build=$2 source=$3 version=$4 module_dir=$5 bindir=$6
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

stage=$(mktemp -d)
trap 'rm -rf "$stage" "$stage.log"' EXIT
prefix=/opt/zorbley-check
# A folder that is there before the installation, as /usr/local/share/applications may be.
mkdir -p "$stage$prefix/share/applications"

# Twice, as a reinstallation over the first.
rm -f "$build/install_folders.txt"
for round in 1 2; do
  DESTDIR=$stage "$cmake" --install "$build" --prefix "$prefix" >"$stage.log" 2>&1 \
    || { cat "$stage.log"; echo "FAIL: cmake --install ($round) failed"; exit 1; }
done

root=$stage$prefix
module=$module_dir/zorbley-sdl.so
for file in $bindir/zorbley $module share/doc/zorbley/README.md share/doc/zorbley/COPYING \
    share/man/man6/zorbley.6 share/applications/zorbley.desktop \
    share/metainfo/io.github.zorbley.zorbley.metainfo.xml \
    share/icons/hicolor/48x48/apps/zorbley.png share/icons/hicolor/scalable/apps/zorbley.svg; do
  [ -f "$root/$file" ] || fail "$prefix/$file was not installed"
done
outside=$(cd "$stage" && find . -type f -o -type l | sed 's|^\./|/|' | grep -v "^$prefix/" || true)
[ -z "$outside" ] || fail "installed outside the prefix $prefix: $outside"

[ -x "$root/$bindir/zorbley" ] || fail "$bindir/zorbley is not executable"
cmp -s "$root/share/doc/zorbley/README.md" "$source/README.md" \
  || fail "the installed README differs from the source README"
grep -q "^\.TH ZORBLEY 6 .*\"zorbley $version\"" "$root/share/man/man6/zorbley.6" \
  || fail "the installed manual page does not carry version $version"

if [ -x "$root/$bindir/zorbley" ]; then
  out=$(timeout 10 "$root/$bindir/zorbley" --version </dev/null 2>&1) && rc=0 || rc=$?
  [ "$rc" -eq 0 ] || fail "installed zorbley --version exited $rc"
  [ "${out%%$'\n'*}" = "zorbley $version" ] || fail "installed zorbley --version printed: $out"
  [[ "$out" == *GPL-2.0-or-later* ]] || fail "installed zorbley --version names no licence: $out"
fi

# The installed program finds its SDL module: asked for a window with a font it cannot read, the
# module (which loads the font) answers; without the module, one line and status 2.
window() {
  timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$root/$bindir/zorbley" --window \
    --font /nonexistent/zorbley-font.hex </dev/null 2>&1
}
if [ -x "$root/$bindir/zorbley" ] && [ -f "$root/$module" ]; then
  out=$(window) && rc=0 || rc=$?
  [ "$rc" -eq 2 ] && [ "$out" = "zorbley: the font file /nonexistent/zorbley-font.hex cannot be read" ] \
    || fail "installed zorbley --window did not reach its SDL module (status $rc): $out"
  rm "$root/$module"
  out=$(window) && rc=0 || rc=$?
  [ "$rc" -eq 2 ] || fail "zorbley --window without its SDL module exited $rc"
  [[ "$out" =~ ^zorbley:\ cannot\ open\ a\ window:\ .*zorbley-sdl\.so[^$'\n']*$ ]] \
    || fail "zorbley --window without its SDL module said: $out"
fi

# Uninstalling removes every file the manifest lists, and the program's own folders.
DESTDIR=$stage "$cmake" -DMANIFEST="$build/install_manifest.txt" -P "$source/cmake/uninstall.cmake" \
  >"$stage.log" 2>&1 || { cat "$stage.log"; fail "cmake/uninstall.cmake failed"; }
left=$(cd "$stage" && find . -type f -o -type l)
[ -z "$left" ] || fail "left after uninstalling: $left"
left=$(cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = "./opt ./opt/zorbley-check ./opt/zorbley-check/share ./opt/zorbley-check/share/applications " ] \
  || fail "folders after uninstalling (only the one made before the installation and those above it should stay): $left"

[ "$failures" -eq 0 ] && echo "install: all checks passed" || exit 1
