#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The desktop entry and the AppStream file, as software centres and menus read them: both valid
# with nothing to say (appstreamcli validate --pedantic, desktop-file-validate), the AppStream
# file named for its id, launching the desktop entry beside it, with this version's release
# and the entry's one main category.
# Usage: metadata_test.sh SOURCE_DIR VERSION
set -eu
source=$1 version=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for tool in appstreamcli desktop-file-validate; do
  if ! command -v $tool >/dev/null; then
    echo "$tool is missing (Debian's appstream and desktop-file-utils; make deps-test)"
    [ "${CI:-}" = true ] && exit 1
    exit 77
  fi
done
desktop=$source/share/applications/zorbley.desktop
metainfo=$(ls "$source"/share/metainfo/*.metainfo.xml)
[ "$(printf '%s\n' "$metainfo" | wc -l)" -eq 1 ] || fail "not one AppStream file: $metainfo"

out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed: $out"
[ -z "$out" ] || fail "desktop-file-validate says: $out"
out=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) \
  || fail "appstreamcli validate failed: $out"
# Only the notes about addresses the project does not have yet may be left.
notes=$(printf '%s\n' "$out" | grep -E '^[EWIP]: ' | grep -vE '^I: [^ ]+ (url-|screenshot)' || true)
[ -z "$notes" ] || fail "appstreamcli validate --pedantic says: $notes"

id=$(sed -n 's|^ *<id>\(.*\)</id>$|\1|p' "$metainfo")
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "$(basename "$metainfo") is not named for its id $id"
launch=$(sed -n 's|^ *<launchable type="desktop-id">\(.*\)</launchable>$|\1|p' "$metainfo")
[ "$launch" = "$(basename "$desktop")" ] || fail "the AppStream file launches '$launch'"
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" "$metainfo" \
  || fail "the AppStream file has no dated release $version"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "the AppStream file has no OARS rating"
# One main category, the same in both files.
main=$(sed -n 's/^Categories=//p' "$desktop" | tr ';' '\n' \
  | grep -xE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility' || true)
[ "$(printf '%s\n' "$main" | grep -c .)" -eq 1 ] || fail "the desktop entry's main categories: $main"
grep -q "<category>$main</category>" "$metainfo" || fail "the AppStream file lacks the category $main"

[ "$failures" -eq 0 ] && echo "metadata: all checks passed" || exit 1
