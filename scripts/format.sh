#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Applies the house style (.clang-format) to every C++ source of the tree, or with --check
# lists the files that differ from it and fails. The style is pinned to Debian 12's
# clang-format-14 (make deps-test installs it): other versions format a few constructs
# differently.
#   scripts/format.sh [--check]
set -eu
cd "$(dirname "$0")/.."
tool=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "format: $tool not found (make deps-test installs it)" >&2
  exit 1
fi
# The C++ sources: headers and sources, and the extensionless stand-ins of compat/.
files=$(git ls-files '*.h' '*.cpp' 'compat/*' 2>/dev/null || find . -name '*.h' -o -name '*.cpp')
if [ "${1:-}" = "--check" ]; then
  # shellcheck disable=SC2086 # one word per file
  if ! "$tool" --dry-run --Werror $files 2>/dev/null; then
    # shellcheck disable=SC2086
    "$tool" --dry-run $files 2>&1 | grep ': warning:' | cut -d: -f1 | sort -u | sed 's/^/format: differs: /' >&2
    echo "format: run scripts/format.sh (or make format) to apply the house style" >&2
    exit 1
  fi
  echo "format: every C++ source follows .clang-format"
else
  # shellcheck disable=SC2086
  "$tool" -i $files
fi
