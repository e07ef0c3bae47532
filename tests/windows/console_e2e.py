#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The Windows program played in the console under wine, in a tmux pane read back with
capture-pane -e (text and colours): the colour question, the players, a name, an addition game
of two questions (one right, one wrong) to the report, End The Session with status 0; then
Ctrl+C at the colour question, with status 130 and the console given back; and a console too
small for the screen, with the notice.

    tests/windows/console_e2e.py WINE ZORBLEY_EXE

WINEPREFIX names a prefix made already (tests/windows/run.sh makes one for the run).
Each wait is for what it checks, with a timeout.
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time

COLUMNS, LINES = 100, 30
TOP, LEFT = (LINES - 25) // 2, (COLUMNS - 80) // 2  # the screen centred in the pane
TIMEOUT = 30.0

# The console's 16 colours as wine's console writes them to a terminal (PC colour order:
# blue is 1, red is 4), foreground and background SGR numbers.
FOREGROUND = [30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97]
BACKGROUND = [code + 10 for code in FOREGROUND]
BLUE, LIGHT_GREEN, LIGHT_CYAN = 1, 10, 11

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what, file=sys.stderr)
    return condition


class Pane:
    """A tmux server of our own with one pane running `command`."""

    def __init__(self, workdir, name, command, columns=COLUMNS, lines=LINES):
        self.socket = os.path.join(workdir, name + ".tmux")
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", str(columns), "-y", str(lines),
                  "sh", "-c", command)

    def tmux(self, *arguments):
        return subprocess.run(["tmux", "-S", self.socket, *arguments], check=True,
                              capture_output=True, text=True).stdout

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "0", *keys)

    def type(self, text):
        self.tmux("send-keys", "-t", "0", "-l", text)

    def rows(self):
        """Each row of the pane as a list of (character, foreground, background) cells."""
        return parse_rows(self.tmux("capture-pane", "-p", "-e", "-N", "-t", "0"))[:LINES]

    def text(self, row, column, length):
        """`length` characters from row `row`, column `column` of the pane (from 1)."""
        rows = self.rows()
        if row > len(rows):
            return ""
        cells = rows[row - 1][column - 1:column - 1 + length]
        return "".join(cell[0] for cell in cells)

    def wait_for(self, row, column, expected, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.text(row, column, len(expected)) == expected:
                return True
            time.sleep(0.05)
        return check(False, "no %r at %d,%d; the pane shows:\n%s"
                     % (expected, row, column, self.dump()))

    def wait_until(self, found, what, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if found(self.dump()):
                return True
            time.sleep(0.05)
        return check(False, "%s; the pane shows:\n%s" % (what, self.dump()))

    def dump(self):
        return self.tmux("capture-pane", "-p", "-t", "0")

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True)


def parse_rows(dump):
    """The cells of capture-pane -e's lines: the SGR sequences give each cell's colours, and a
    colour set on one line holds on the next until changed."""
    rows = []
    foreground, background = 39, 49
    for line in dump.split("\n"):
        cells = []
        for piece in re.split(r"(\x1b\[[0-9;]*m)", line):
            if not piece.startswith("\x1b["):
                cells.extend((character, foreground, background) for character in piece)
                continue
            codes = [int(code) if code else 0 for code in piece[2:-1].split(";")]
            i = 0
            while i < len(codes):
                code = codes[i]
                if code == 0:
                    foreground, background = 39, 49
                elif 30 <= code <= 37 or 90 <= code <= 97 or code == 39:
                    foreground = code
                elif 40 <= code <= 47 or 100 <= code <= 107 or code == 49:
                    background = code
                elif code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                    if code == 38:
                        foreground = "256:%d" % codes[i + 2]
                    else:
                        background = "256:%d" % codes[i + 2]
                    i += 2
                i += 1
        rows.append(cells)
    return rows


def colours_at(pane, row, column):
    cell = pane.rows()[row - 1][column - 1]
    return cell[1], cell[2]


def screen(row, column):
    """The pane's row and column of the game screen's `row`, `column` (from 1)."""
    return TOP + row, LEFT + column


def read_status(path, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.exists(path):
            with open(path) as f:
                text = f.read().strip()
            if text:
                return int(text)
        time.sleep(0.05)
    return None


def game_command(wine, program, workdir, name):
    status = os.path.join(workdir, name + ".status")
    errors = os.path.join(workdir, name + ".stderr")
    # The sound system's messages (wine's ALSA driver finding no card) go to wine's own
    # standard error, which would land on the pane: they go to a file.
    # The shell outlives the Ctrl+C sent to the pane (a handler of its own, which the program
    # does not inherit).
    return status, ("trap true INT; %s %s 2>%s; echo $? >%s; "
                    "printf 'Ended\\n'; read line; printf 'Read: %%s\\n' \"$line\"; sleep 60"
                    % (shlex.quote(wine), shlex.quote(program), shlex.quote(errors),
                       shlex.quote(status)))


def question_sum(pane):
    """The sum of the two numbers of the addition on screen."""
    match = re.search(r"^\s*(\d+)\s+\+\s+(\d+)\s*$", pane.dump(), re.MULTILINE)
    check(match is not None, "no addition on screen:\n" + pane.dump())
    return int(match.group(1)) + int(match.group(2)) if match else 0


def whole_game(wine, program, workdir):
    status_file, command = game_command(wine, program, workdir, "game")
    pane = Pane(workdir, "game", command)
    try:
        if not pane.wait_for(*screen(14, 32), "Type  Y   or   N"):
            return
        # White on black, the console's default colours: wine writes them as the terminal's.
        check(colours_at(pane, *screen(14, 32)) == (39, 49),
              "the colour question is not white on black: %r" % (colours_at(pane, *screen(14, 32)),))
        pane.keys("Y")
        if not pane.wait_for(*screen(10, 23), "How many will be playing  1 or 2  ?"):
            return
        check(colours_at(pane, *screen(10, 23)) == (FOREGROUND[LIGHT_CYAN], BACKGROUND[BLUE]),
              "the players question is not light cyan on blue: %r"
              % (colours_at(pane, *screen(10, 23)),))
        # The margins show the border colour, blue, as the window and the terminal do.
        check(colours_at(pane, 1, 1)[1] == BACKGROUND[BLUE], "the margin is not blue")
        check(colours_at(pane, LINES, COLUMNS)[1] == BACKGROUND[BLUE], "the margin is not blue")
        pane.type("1")
        pane.keys("Enter")
        if not pane.wait_for(*screen(12, 27), "Hello, my name is Zorbley"):
            return
        # Esc empties the entry.
        pane.type("Bob")
        if not pane.wait_for(*screen(14, 60), "Bob"):
            return
        pane.keys("Escape")
        if not pane.wait_for(*screen(14, 60), "   "):
            return
        pane.type("Ann")
        pane.keys("Enter")
        if not pane.wait_until(lambda text: "O.K. Ann, what would you like to do?" in text,
                               "no main menu"):
            return
        pane.keys("A")
        if not pane.wait_until(lambda text: "pick a letter A - L" in text, "no addition levels"):
            return
        blinks(pane)
        pane.keys("a")
        if not pane.wait_until(lambda text: "How many questions do you want to answer?" in text,
                               "no question count"):
            return
        pane.type("2")
        pane.keys("Enter")
        for number, right in ((1, True), (2, False)):
            if not pane.wait_until(
                    lambda text: "This is question number  %d  of  2" % number in text
                    and "Enter your answer and press ENTER" in text,
                    "no question %d" % number):
                return
            answer = question_sum(pane) + (0 if right else 1)
            pane.type(str(answer))
            pane.keys("Enter")
            if number == 1:
                # Echoed where the answer is typed, before the next question comes.
                pane.wait_until(lambda text: "ENTER  %d" % answer in text, "answer not echoed")
        if not pane.wait_until(lambda text: "Ann, You got  1  out of a possible  2" in text,
                               "no report of 1 out of 2"):
            return
        report = [i for i, line in enumerate(pane.dump().split("\n"))
                  if "You got  1  out of a possible  2" in line][0] + 1
        column = pane.text(report, 1, COLUMNS).index("Ann") + 1
        check(colours_at(pane, report, column) == (FOREGROUND[LIGHT_GREEN], BACKGROUND[BLUE]),
              "the report is not light green on blue: %r" % (colours_at(pane, report, column),))
        check("You rate  50.0 percentile" in pane.dump(), "no rating of 50.0")
        pane.keys("Enter")
        if not pane.wait_until(lambda text: "pick a letter A - L" in text, "no addition levels"):
            return
        pane.keys("m")
        if not pane.wait_until(lambda text: "[E] n d   T h e   S e s s i o n" in text,
                               "no main menu after M"):
            return
        pane.keys("E")
        status = read_status(status_file)
        check(status == 0, "End The Session ended with status %r" % status)
        restored(pane, "End The Session")
    finally:
        pane.close()


def blinks(pane):
    """The level screen's "(M)   Return to Main Menu" blinks, bright white on blue: drawn by the
    program, the console having no blinking cells. Its half period is printed, not checked."""
    where = screen(18, 27)
    text = "(M)   Return to Main Menu"
    if not pane.wait_for(*where, text):
        return
    check(colours_at(pane, *where) == (FOREGROUND[15], BACKGROUND[BLUE]),
          "the blinking line is not bright white on blue: %r" % (colours_at(pane, *where),))
    changes = []
    shown = True
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline and len(changes) < 5:
        now_shown = pane.text(*where, len(text)) == text
        if now_shown != shown:
            changes.append(time.monotonic())
            shown = now_shown
        time.sleep(0.02)
    if check(len(changes) >= 2, "the line does not blink"):
        halves = [b - a for a, b in zip(changes, changes[1:])]
        print("blink: half periods of %s ms" % ", ".join("%.0f" % (h * 1000) for h in halves))


def restored(pane, how):
    """The game's screen is gone, the cursor shown, and the terminal reads a line as before
    the game. (Wine's console starts on a blank terminal: what was on it before is not drawn
    again, so the console's own screen is a blank one.)"""
    if not pane.wait_until(lambda text: "Ended" in text, how + ": the shell did not go on"):
        return
    text = pane.dump()
    check("Zorbley" not in text and "Type  Y" not in text and "Ann" not in text,
          how + ": the game's screen is left on the console:\n" + text)
    check(pane.tmux("display", "-p", "-t", "0", "#{cursor_flag}").strip() == "1",
          how + ": the cursor is left hidden")
    pane.type("typed after")
    pane.keys("Enter")
    pane.wait_until(lambda text: "Read: typed after" in text,
                    how + ": the terminal does not read lines as before")


def interrupt(pane, status_file):
    """Ctrl+C, and the status the program ended with. Under load, wine now and then loses the
    interrupt it makes of the terminal's Ctrl+C before it reaches the program: a second press
    is allowed, and said."""
    for press in (1, 2):
        pane.keys("C-c")
        status = read_status(status_file, TIMEOUT / 2)
        if status is not None:
            if press > 1:
                print("note: the program ended on the second Ctrl+C")
            return status
    return None


def interrupted(wine, program, workdir):
    status_file, command = game_command(wine, program, workdir, "interrupt")
    pane = Pane(workdir, "interrupt", command)
    try:
        if not pane.wait_for(*screen(14, 32), "Type  Y   or   N"):
            return
        status = interrupt(pane, status_file)
        check(status == 130, "Ctrl+C ended with status %r, not 130" % status)
        restored(pane, "Ctrl+C")
    finally:
        pane.close()


def too_small(wine, program, workdir):
    """A console smaller than the screen: the notice, centred, naming its size; the game held
    behind it still ends on Ctrl+C. (Wine's console keeps the size it started with, so the
    game going on once the window is larger is not tried here.)"""
    status_file, command = game_command(wine, program, workdir, "small")
    pane = Pane(workdir, "small", command, 70, 20)
    try:
        # Three lines from row (20 - 3) / 2 + 1, each centred.
        if not pane.wait_for(10, 26, "This one is 70 x 20."):
            return
        check(pane.text(9, 13, 45) == "Zorbley needs a terminal of at least 80 x 25.",
              "the notice's first line: %r" % pane.text(9, 1, 70))
        check(pane.text(11, 25, 22) == "Please make it larger.",
              "the notice's last line: %r" % pane.text(11, 1, 70))
        check("Type  Y" not in pane.dump(), "the game shows through the notice")
        status = interrupt(pane, status_file)
        check(status == 130, "Ctrl+C at the notice ended with status %r, not 130" % status)
        restored(pane, "Ctrl+C at the notice")
    finally:
        pane.close()


def main():
    wine, program = sys.argv[1], sys.argv[2]
    if not os.environ.get("WINEPREFIX"):
        print("WINEPREFIX must name the run's prefix (tests/windows/run.sh makes one)",
              file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="zorbley-e2e-") as workdir:
        started = time.monotonic()
        whole_game(wine, program, workdir)
        interrupted(wine, program, workdir)
        too_small(wine, program, workdir)
        print("console e2e under wine: %.1f s" % (time.monotonic() - started))
    if failures:
        print("%d check(s) failed" % len(failures), file=sys.stderr)
        return 1
    print("console e2e under wine: every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
