#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The release tarball (scripts/dist.sh, make dist): one folder zorbley-VERSION/ with the
# sources and without debian/, and the same bytes every time from the same files: made again
# from its own unpacked files, with debian/ and build folders beside them, at other times and
# with other modes for group and others, it must come out identical.
# Usage: dist_test.sh SOURCE_DIR VERSION
set -eu
source=$1 version=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$source/scripts/dist.sh" tarball "$work/first.tar.gz" >/dev/null
listing=$(tar -tzf "$work/first.tar.gz")
outside=$(printf '%s\n' "$listing" | grep -v "^zorbley-$version/" || true)
[ -z "$outside" ] || fail "outside zorbley-$version/: $outside"
for file in CMakeLists.txt COPYING README.md Makefile scripts/dist.sh console/speaker.h; do
  printf '%s\n' "$listing" | grep -qxF "zorbley-$version/$file" || fail "the tarball lacks $file"
done
if printf '%s\n' "$listing" | grep -E "^zorbley-$version/(debian|build|obj-[^/]*)/"; then
  fail "the tarball holds debian/ or a build folder"
fi
owners=$(tar -tvzf "$work/first.tar.gz" | awk '{print $2}' | sort -u)
[ "$owners" = "0/0" ] || fail "owners in the tarball: $owners"

# Unpacked, with debian/ and build folders of other names, every file touched now, under
# other modes for group and others.
tar -xzf "$work/first.tar.gz" -C "$work"
tree=$work/zorbley-$version
"$source/scripts/dist.sh" debian "$tree"
[ -f "$tree/debian/control" ] || fail "scripts/dist.sh debian copied no debian/control"
for folder in rel build-gcc obj-x86_64-linux-gnu build/release; do
  mkdir -p "$tree/$folder/CMakeFiles"
  : >"$tree/$folder/CMakeCache.txt"
  echo 'int main() {}' >"$tree/$folder/CMakeFiles/probe.cpp"
done
find "$tree" -exec touch {} +
chmod -R go-rwx "$tree"
"$tree/scripts/dist.sh" tarball "$work/second.tar.gz" >/dev/null
cmp -s "$work/first.tar.gz" "$work/second.tar.gz" || fail "the tarball made again differs: $(
  diff <(tar -tvzf "$work/first.tar.gz") <(tar -tvzf "$work/second.tar.gz") | head -n 20)"

[ "$failures" -eq 0 ] && echo "dist: all checks passed" || exit 1
