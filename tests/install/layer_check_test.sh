#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# cmake/check_layers.cmake on small trees: it reads the sources and not the build folders a
# packager or a developer keeps in the tree (rel/, build-gcc/, obj-<triplet>/, each with its
# CMakeCache.txt and CMake's compiler probe source), and it refuses a platform header included
# in angle brackets by console/ or the game's folders.
# Usage: layer_check_test.sh CMAKE CHECK_LAYERS_CMAKE
set -eu
cmake=$1
check=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
if ! command -v git >/dev/null; then
  echo "FAIL: git is missing (Debian's git package; make deps-test installs it)"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GIT_CONFIG_NOSYSTEM=1 HOME=$work GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t.invalid \
  GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@t.invalid

put() { mkdir -p "$(dirname "$1")"; printf '%s\n' "// SPDX-License-Identifier: GPL-2.0-or-later" "$2" >"$1"; }
# A tree of three layers, and the build folders beside them.
base_tree() {
  local tree=$1 folder
  put "$tree/console/screen.h" $'#include <array>\n#include <string_view>'
  put "$tree/game/play.cpp" $'#include <vector>\n#include "console/screen.h"'
  put "$tree/platform/terminal/tty.cpp" $'#include <ncurses.h>\n#include "console/screen.h"'
  for folder in rel build-gcc obj-x86_64-linux-gnu; do
    put "$tree/$folder/CMakeFiles/3.25.1/CompilerIdCXX/CMakeCXXCompilerId.cpp" '#include <stdio.h>'
    : >"$tree/$folder/CMakeCache.txt"
  done
}
run_check() { "$cmake" -DSOURCE="$1" -P "$check" >"$work/out" 2>&1; }

# Outside git, and inside an outer git work tree that does not track it (the package build's
# copy in build/deb/): the check walks the folder.
mkdir -p "$work/outer"
git -C "$work/outer" init -q && touch "$work/outer/README" && git -C "$work/outer" add README \
  && git -C "$work/outer" commit -q -m outer
for tree in "$work/plain" "$work/outer/build/deb/copy"; do
  base_tree "$tree"
  run_check "$tree" || fail "$tree with build folders in it: $(cat "$work/out")"
  grep -q "in 3 files" "$work/out" || fail "$tree: not 3 sources checked: $(cat "$work/out")"
done

# Lines planted into the walked tree: the file, the line, whether the check must pass.
while IFS='|' read -r file line verdict; do
  tree=$work/case
  rm -rf "$tree"
  base_tree "$tree"
  put "$tree/$file" "$line"
  if run_check "$tree"; then got=pass; else got=fail; fi
  [ "$got" = "$verdict" ] || fail "$file with '$line': the check should $verdict: $(cat "$work/out")"
  if [ "$verdict" = fail ] && ! grep -qF "$file" "$work/out"; then
    fail "$file with '$line': the failure does not name the file: $(cat "$work/out")"
  fi
done <<'CASES'
console/keys.h|#include <ncurses.h>|fail
console/keys.h|  #  include <unistd.h>|fail
game/sound.cpp|#include <SDL.h>|fail
session/flow.cpp|#include <X11/Xlib.h>|fail
drills/table.cpp|#include <string_view>|pass
info/page.cpp|#include <source_location>|pass
platform/window/sdl.cpp|#include <SDL.h>|pass
console/keys.h|#include "platform/terminal/tty.h"|fail
game/play.h|#include "session/flow.h"|fail
tools/extra.cpp|#include <vector>|fail
rel/extra.cpp|#include <ncurses.h>|pass
CASES

# A git work tree of its own: only what git tracks is read, so an untracked folder in no
# layer is left alone, and a tracked planted header is found.
tree=$work/repo
base_tree "$tree"
git -C "$tree" init -q
git -C "$tree" add console game platform
git -C "$tree" commit -q -m sources
put "$tree/tools/extra.cpp" '#include <vector>'
run_check "$tree" || fail "git tree with an untracked folder: $(cat "$work/out")"
grep -q "in 3 files" "$work/out" || fail "git tree: not the 3 tracked sources: $(cat "$work/out")"
put "$tree/console/keys.h" '#include <ncurses.h>'
git -C "$tree" add console/keys.h
run_check "$tree" && fail "git tree: a tracked console/keys.h with <ncurses.h> passed"
grep -qF "console/keys.h: includes <ncurses.h>" "$work/out" \
  || fail "git tree: the failure does not name the header: $(cat "$work/out")"

[ "$failures" -eq 0 ] && echo "layer check: all cases passed" || exit 1
