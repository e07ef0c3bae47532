#!/bin/bash
# The manual page as the build made it: every placeholder filled in, and clean for both
# formatters (groff with all warnings, mandoc's lint).
# Usage: manual_page_test.sh PAGE VERSION
set -eu
page=$1 version=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -f "$page" ] || { echo "FAIL: no manual page at $page"; exit 1; }

if grep -n '@[A-Za-z_]*@' "$page"; then fail "placeholders left in $page"; fi
grep -q "^\.TH ZORBLEY 6 [0-9-]* \"zorbley $version\" " "$page" \
  || fail "the .TH line does not name zorbley $version: $(grep '^\.TH' "$page")"

for tool in groff mandoc; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh test installs it)"
done
if command -v groff >/dev/null; then
  warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed"
  [ -z "$warnings" ] || fail "groff -ww: $warnings"
fi
if command -v mandoc >/dev/null; then
  lint=$(mandoc -T lint -W style "$page" 2>&1) || fail "mandoc -T lint: $lint"
  [ -z "$lint" ] || fail "mandoc -T lint: $lint"
fi

# Every section a reader looks for is there.
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "EXIT STATUS" ENVIRONMENT; do
  grep -q "^\.SH \"\?$section\"\?\$" "$page" || fail "no $section section"
done

[ "$failures" -eq 0 ] && echo "manual page: all checks passed" || exit 1
