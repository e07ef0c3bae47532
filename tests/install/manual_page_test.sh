#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The manual page as the build made it: every placeholder filled in, clean for both formatters
# (groff with all warnings, mandoc's lint), every section a reader looks for, and every
# environment variable the program's sources read described under ENVIRONMENT.
# Usage: manual_page_test.sh PAGE VERSION SOURCE_DIR
set -eu
page=$1 version=$2 source=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -f "$page" ] || { echo "FAIL: no manual page at $page"; exit 1; }

if grep -n '@[A-Za-z_]*@' "$page"; then fail "placeholders left in $page"; fi
grep -q "^\.TH ZORBLEY 6 [0-9-]* \"zorbley $version\" " "$page" \
  || fail "the .TH line does not name zorbley $version: $(grep '^\.TH' "$page")"
# The EXIT STATUS table needs tbl: man finds out from the first line.
[ "$(head -n 1 "$page")" = "'\\\" t" ] || fail "the first line does not ask for tbl"

for tool in groff mandoc; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh test installs it)"
done
if command -v groff >/dev/null; then
  warnings=$(groff -t -man -ww -z "$page" 2>&1) || fail "groff failed"
  [ -z "$warnings" ] || fail "groff -ww: $warnings"
fi
if command -v mandoc >/dev/null; then
  lint=$(mandoc -T lint -W style "$page" 2>&1) || fail "mandoc -T lint: $lint"
  [ -z "$lint" ] || fail "mandoc -T lint: $lint"
fi

for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "EXIT STATUS" ENVIRONMENT FILES COPYRIGHT; do
  grep -q "^\.SH \"\?$section\"\?\$" "$page" || fail "no $section section"
done

# The variables: every upper-case string literal of a program source that reads the
# environment (getenv, SDL_getenv), which is how those sources name them.
environment=$(sed -n '/^\.SH ENVIRONMENT$/,/^\.SH /p' "$page")
sources=$(grep -rlE '(std::|SDL_)?getenv\(' "$source"/app "$source"/platform "$source"/console \
  "$source"/game "$source"/drills "$source"/info "$source"/session \
  --include='*.cpp' --include='*.h' || true)
[ -n "$sources" ] || fail "no source reads the environment: the search is wrong"
for file in $sources; do
  for name in $(grep -oE '"[A-Z][A-Z0-9_]{2,}"' "$file" | tr -d '"' | sort -u); do
    grep -qE "(^|[ \"])$name([ \",]|\$)" <<<"$environment" \
      || fail "${file#"$source"/} reads $name, which ENVIRONMENT does not describe"
  done
done

[ "$failures" -eq 0 ] && echo "manual page: all checks passed" || exit 1
