#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the fuzz targets (CMake preset "fuzz": clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every target for the given seconds, all at once.
#
#   fuzz/run.sh [seconds] [target ...]     (default 60 seconds, every target)
#
# Each target starts from its seeds in fuzz/corpus/<target> and keeps what it finds in
# build/fuzz/corpus/<target>, so a later run goes on from there. A property failure or a
# sanitizer report stops that target, leaves the input in build/fuzz/artifacts/ and makes the
# script fail. The executions of each target are printed at the end.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-"read_number format_number format_using console line_editor key_decoder"}

cmake --preset fuzz >/dev/null
fuzzers=""
for t in $targets; do fuzzers="$fuzzers ${t}_fuzz"; done
# shellcheck disable=SC2086 # one word per target
cmake --build --preset fuzz --target $fuzzers

out=build/fuzz
mkdir -p "$out/artifacts" "$out/logs"
for t in $targets; do
  mkdir -p "$out/corpus/$t"
  # The key decoder sees sequences longer than the most it holds (KeyDecoder::kLongestHeld).
  max_len=""
  [ "$t" = key_decoder ] && max_len=-max_len=65536
  # shellcheck disable=SC2086 # no word when empty
  "$out/fuzz/${t}_fuzz" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 $max_len \
    -artifact_prefix="$out/artifacts/$t-" "$out/corpus/$t" "fuzz/corpus/$t" \
    >"$out/logs/$t.log" 2>&1 &
  echo $! >"$out/logs/$t.pid"
done

failed=0
for t in $targets; do
  if wait "$(cat "$out/logs/$t.pid")"; then status=ok; else status=FAILED; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$t.log")
  printf '%-14s %-7s %12s executions in %s s\n' "$t" "$status" "${runs:-?}" "$seconds"
  if [ "$status" = FAILED ]; then
    grep -E -A4 'property failed|ERROR: |runtime error' "$out/logs/$t.log" | head -30 || true
    echo "  (log: $out/logs/$t.log)"
  fi
done
exit $failed
