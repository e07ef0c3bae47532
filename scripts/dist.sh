#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# The release tarball and the lists of source files behind it.
#   scripts/dist.sh tarball OUT.tar.gz   zorbley-<version>/ with the sources, without debian/
#   scripts/dist.sh debian DIR           copies debian/'s source files into DIR/debian/
#   scripts/dist.sh version              prints the version (CMakeLists.txt's project())
# The sources are the files git tracks (as they are in the work tree) when the tree is the top
# of a git work tree of its own, otherwise every file outside .git/, build/, debian/'s build
# products and the folders holding a CMakeCache.txt. The tarball is the same, byte for byte,
# from the same files: sorted names, owner root, modes from the executable bit alone, every
# time the release's date (the date of the release's row in the AppStream file, or
# SOURCE_DATE_EPOCH), and gzip without a name or time.
set -eu
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(zorbley VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "$0: no version in CMakeLists.txt" >&2; exit 1; }

# The source files, one a line, relative to the top.
sources() {
  top=$(git rev-parse --show-toplevel 2>/dev/null || true)
  if [ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$(pwd -P)" ]; then
    git -c core.quotePath=false ls-files | while IFS= read -r file; do
      [ -e "$file" ] && printf '%s\n' "$file"  # deleted but not yet committed: gone
    done
  else
    find . \( -name .git -o -path ./build -o -path './obj-*' -o -path ./debian/.debhelper \
      -o -path ./debian/tmp -o -path ./debian/zorbley -o -path ./debian/zorbley-sdl \
      -o -name node_modules -o \( -type d -exec test -e '{}/CMakeCache.txt' \; \) \) -prune \
      -o \( -type f -o -type l \) ! -path ./debian/files ! -path './debian/*.substvars' \
      ! -path './debian/*debhelper*' -print | sed 's|^\./||'
  fi | LC_ALL=C sort
}

case "${1:-}" in
  version)
    echo "$version"
    ;;
  tarball)
    out=$2
    if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
      date=$(sed -n "s/.*<release version=\"$version\" date=\"\([0-9-]*\)\".*/\1/p" \
        share/metainfo/*.metainfo.xml)
      [ -n "$date" ] || { echo "$0: no date for release $version in share/metainfo/" >&2; exit 1; }
      SOURCE_DATE_EPOCH=$(date -u -d "$date" +%s)
    fi
    mkdir -p "$(dirname "$out")"
    sources | grep -v '^debian/' | tr '\n' '\0' \
      | tar --null --no-recursion --sort=name --format=gnu \
          --owner=0 --group=0 --numeric-owner --mode='u+rwX,go=rX,go-w' \
          --mtime="@$SOURCE_DATE_EPOCH" --transform="s|^|zorbley-$version/|" -T - -cf "$out.tar"
    gzip -9n <"$out.tar" >"$out.part"
    rm "$out.tar"
    mv "$out.part" "$out"
    echo "$out"
    ;;
  debian)
    sources | grep '^debian/' | tr '\n' '\0' | tar --null --no-recursion -T - -cf - | tar -x -C "$2"
    ;;
  *)
    echo "usage: $0 tarball OUT.tar.gz | debian DIR | version" >&2
    exit 2
    ;;
esac
