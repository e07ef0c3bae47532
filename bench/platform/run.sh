#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds and runs the terminal platform's benchmark on the optimised build.
# Usage: bench/platform/run.sh [seconds to wait idle, default 30] [start: the start times only]
set -eu
cd "$(dirname "$0")/../.."
cmake --preset bench >/dev/null
cmake --build --preset bench
exec ./build/bench/bench/platform/zorbley_terminal_bench "${1:-30}" ${2:+"$2"}
