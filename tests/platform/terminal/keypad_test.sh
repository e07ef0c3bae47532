#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# The numeric keypad at the game's number entries, as a player types it:
#   keypad_test.sh tmux TERM GAME     tmux send-keys KP0..KP9 KP. KP+ KP- KP* KP/ KPEnter, the
#                                     game under the terminal type TERM in a tmux pane
#   keypad_test.sh screen TERM GAME   the same through GNU screen in a tmux pane
#   keypad_test.sh xterm PROBE        a real xterm on Xvfb, keys pressed by xdotool with Num Lock
#                                     on and off, read back by the probe program's key log
# A missing tool skips the test (status 77), or fails it under CI=true.
set -u
mode=$1
work=$(mktemp -d)
socket="zorbley-keypad-$$"
cleanup() {
  [ "$mode" = screen ] && screen -S "$socket" -X quit >/dev/null 2>&1
  tmux -L "$socket" kill-server 2>/dev/null
  [ -n "${xterm_pid:-}" ] && kill "$xterm_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -n "${screen_text:-}" ] && printf '%s\n' "$screen_text"; exit 1; }
need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 && continue
    [ "${CI:-}" = true ] && fail "$tool is missing (make deps-test installs it)"
    echo "skipped: $tool is missing"
    exit 77
  done
}

# Waits up to ten seconds for TEXT in the tmux pane.
wait_for() {
  tries=0
  while :; do
    screen_text=$(tmux -L "$socket" capture-pane -p 2>/dev/null)
    case "$screen_text" in *"$1"*) return 0 ;; esac
    tries=$((tries + 1))
    [ $tries -ge 200 ] && fail "no \"$1\" on the screen"
    sleep 0.05
  done
}
keys() { tmux -L "$socket" send-keys "$@"; }

# From the first screen to the count of questions, every number and name ended by the keypad's
# Enter; there the whole keypad, then a count of 2 taken with its Enter.
play() {
  wait_for "Color Monitor"
  keys y
  wait_for "1 or 2"
  keys KP1 KPEnter
  wait_for "First name"
  keys A n n KPEnter
  wait_for "what would you like to do"
  keys a
  wait_for "Here are your Choices"
  keys a
  wait_for "How many questions"
  keys KP0 KP1 KP2 KP3 KP4 KP5 KP6 KP7 KP8 KP9 KP. KP+ KP- KP* KP/
  wait_for "ENTER   0123456789.+-*/"
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do keys BSpace; done
  keys KP2 KPEnter
  wait_for "question number  1  of  2"
}

case "$mode" in
  tmux)
    need tmux
    tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 "env TERM=$2 $3 --mute" ||
      fail "tmux did not start"
    play
    ;;
  screen)
    need tmux screen
    # Without a terminal screen ends, and the game with it (never detached and left behind).
    printf 'startup_message off\nautodetach off\n' >"$work/screenrc"
    tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 26 \
      "screen -c $work/screenrc -S $socket -T $2 $3 --mute" || fail "tmux did not start"
    play
    ;;
  xterm)
    need Xvfb xterm xdotool xset
    probe=$2
    # Xvfb picks a free display itself and names it (no race with other tests' servers).
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    tries=0
    until [ -s "$work/display" ]; do
      tries=$((tries + 1)); [ $tries -ge 400 ] && fail "Xvfb did not start"; sleep 0.05
    done
    export DISPLAY=":$(head -n 1 "$work/display")"
    tries=0
    until xset q >/dev/null 2>&1; do
      tries=$((tries + 1)); [ $tries -ge 400 ] && fail "Xvfb takes no clients"; sleep 0.05
    done
    log="$work/keys"
    ZORBLEY_PROBE_KEYS="$log" xterm -geometry 80x25 -e "$probe" keys --mute 2>/dev/null &
    xterm_pid=$!
    tries=0
    until window=$(xdotool search --class xterm 2>/dev/null | head -1) && [ -n "$window" ]; do
      # A loaded machine may take seconds to start an xterm: up to 30 s.
      tries=$((tries + 1)); [ $tries -ge 600 ] && fail "no xterm window"; sleep 0.05
    done
    # Waits for the probe's keys to be WANT (code/scan, each followed by a space), then
    # empties the log.
    expect_keys() {
      want=$1
      tries=0
      while :; do
        got=$(cat "$log" 2>/dev/null | tr '\n' ' ')
        [ "$got" = "$want" ] && break
        tries=$((tries + 1))
        [ $tries -ge 200 ] && fail "keys \"$got\", expected \"$want\" ($2)"
        sleep 0.05
      done
      rm -f "$log"
    }
    # The window takes keys once it is mapped and the probe reads: spaces until one arrives,
    # then a z after all of them.
    tries=0
    until [ -s "$log" ]; do
      tries=$((tries + 1)); [ $tries -ge 200 ] && fail "the xterm takes no keys"
      xdotool mousemove --window "$window" 100 100 key space 2>/dev/null
      sleep 0.05
    done
    xdotool key z
    tries=0
    until [ "$(tail -n 1 "$log")" = "122/44" ]; do
      tries=$((tries + 1)); [ $tries -ge 200 ] && fail "no z from the xterm"; sleep 0.05
    done
    rm -f "$log"
    pad="KP_0 KP_1 KP_2 KP_3 KP_4 KP_5 KP_6 KP_7 KP_8 KP_9 KP_Decimal"
    ops="KP_Add KP_Subtract KP_Multiply KP_Divide KP_Enter"
    # Num Lock to on or off, as the server tells it.
    num_lock() {
      tries=0
      while :; do
        state=$(xset q | sed -n 's/.*Num Lock: *\([a-z]*\).*/\1/p')
        [ "$state" = "$1" ] && return 0
        tries=$((tries + 1)); [ $tries -ge 20 ] && fail "Num Lock stays $state"
        xdotool key Num_Lock
        sleep 0.05
      done
    }
    for lock in on off; do
      num_lock $lock
      # shellcheck disable=SC2086 # one word per key
      xdotool key $pad $ops
      # The characters are what counts; the scan code is the keypad's or the main keyboard's.
      tries=0
      while [ "$(wc -l <"$log" 2>/dev/null || echo 0)" -lt 16 ]; do
        tries=$((tries + 1)); [ $tries -ge 200 ] && break; sleep 0.05
      done
      got=$(cut -d/ -f1 "$log" 2>/dev/null | tr '\n' ' ')
      [ "$got" = "48 49 50 51 52 53 54 55 56 57 46 43 45 42 47 13 " ] ||
        fail "Num Lock $lock: characters \"$got\""
      rm -f "$log"
    done
    # With Num Lock off the keys printed beside the digits send their own codes: keys without
    # a character (End, Home, Insert, Delete), as on a PC.
    num_lock off
    xdotool key KP_End KP_Home KP_Insert KP_Delete
    expect_keys "0/79 0/71 0/82 0/83 " "Num Lock off, the navigation keys"
    ;;
  *)
    echo "usage: $0 tmux|screen TERM GAME | xterm PROBE" >&2
    exit 2
    ;;
esac
echo "ok"
