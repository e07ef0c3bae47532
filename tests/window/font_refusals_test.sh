#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The program refuses a --font that is no font before any window opens: at once (each run is
# given 5 seconds, where a FIFO or /dev/zero used to hold it for good), with one line naming the
# file and what is wrong, and status 2. Debian's Unifont file is taken (the run then goes on to
# the display, which is missing here on purpose).
# Usage: font_refusals_test.sh PROGRAM
set -u
program=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkfifo "$folder/fifo.hex"
truncate -s 65M "$folder/large.hex"
head -c 3000000 /dev/zero | tr '\0' 'x' >"$folder/newlines.hex"
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR' >"$folder/garbage.hex"
printf 'hello\nworld\n' >"$folder/text.hex"
printf '263A:000000003C4281A581A599423C000000\n' >"$folder/one.hex"

# Runs the program with FILE as its font, without a display, and checks what it says.
expect() {
  local file=$1 said=$2 output status
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    timeout 5 "$program" --window --mute --font "$file" 2>&1 </dev/null)
  status=$?
  [ "$status" -eq 124 ] && { fail "$file: still running after 5 s"; return; }
  [ "$status" -eq 2 ] || fail "$file: status $status, not 2"
  [ "$output" = "zorbley: $said" ] || fail "$file: said '$output', not 'zorbley: $said'"
}

expect "$folder" "the font file $folder is a directory"
expect "$folder/fifo.hex" "the font file $folder/fifo.hex is not a regular file"
expect /dev/zero "the font file /dev/zero is not a regular file"
expect "$folder/large.hex" "the font file $folder/large.hex is too large (more than 64 MB)"
expect "$folder/newlines.hex" \
  "the font file $folder/newlines.hex cannot be used: line 1 is too long (more than 256 bytes)"
expect "$folder/garbage.hex" "the font file $folder/garbage.hex is not a Unifont .hex file"
expect "$folder/text.hex" "the font file $folder/text.hex is not a Unifont .hex file"
expect "$folder/one.hex" "the font file $folder/one.hex cannot be used: it lacks 252 of the 253 \
glyphs needed: U+263B U+2665 U+2666 U+2663 U+2660 U+2022 U+25D8 U+25CB and 244 more"
unifont=/usr/share/unifont/unifont.hex
if [ -f "$unifont" ]; then
  expect "$unifont" "cannot open a window: there is no display (neither DISPLAY nor \
WAYLAND_DISPLAY is set)"
else
  fail "no $unifont (Debian's unifont package; make deps-test installs it)"
fi

[ "$failures" -eq 0 ] && echo "every font refused as it should be"
exit $((failures > 0))
