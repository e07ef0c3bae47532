#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Checks, or adds, the licence line at the top of every source file of the tree.

    scripts/spdx.py [--check]   lists the source files without it; status 1 when there are any
    scripts/spdx.py --add       adds it where it is missing

The line is "SPDX-License-Identifier: GPL-2.0-or-later" in the file's own comment syntax, on
the first line, or on the second after a line that must stay first (a shebang, an HTML
doctype, a manual page's preprocessor line). Source files are the tracked and the new
(not ignored) files that git lists: C++ (compat/'s headers have no extension), CMake, shell,
Python, make, JavaScript, CSS, HTML and manual pages. Data files (fuzz seeds, images, glyph
data) and debian/ are covered by debian/copyright instead.
"""
import os
import re
import subprocess
import sys

IDENTIFIER = "SPDX-License-Identifier: GPL-2.0-or-later"
COMMENTS = {
    "c++": ("// ", ""),
    "javascript": ("// ", ""),
    "css": ("/* ", " */"),
    "html": ("<!-- ", " -->"),
    "hash": ("# ", ""),
    "roff": ('.\\" ', ""),
}
EXTENSIONS = {
    ".cpp": "c++", ".cc": "c++", ".h": "c++", ".hpp": "c++",
    ".js": "javascript", ".mjs": "javascript",
    ".css": "css", ".html": "html",
    ".cmake": "hash", ".sh": "hash", ".py": "hash", ".mk": "hash",
    ".6": "roff",
}
NAMES = {"CMakeLists.txt": "hash", "Makefile": "hash"}
SKIPPED = ("debian/", "fuzz/corpus/")
# A line that has to stay the first of its file.
FIRST_LINE = re.compile(r"^(#!|<!doctype|'\\\" )", re.IGNORECASE)


def kind_of(path, head):
    name = os.path.basename(path)
    if name in NAMES:
        return NAMES[name]
    extension = os.path.splitext(name)[1]
    if extension in EXTENSIONS:
        return EXTENSIONS[extension]
    if extension == "" and path.startswith("compat/"):
        return "c++"
    if extension == "" and head.startswith("#!"):
        interpreter = head.split("\n", 1)[0]
        if re.search(r"\b(sh|bash|dash|python3?|make)\b", interpreter):
            return "hash"
        if re.search(r"\bnode\b", interpreter):
            return "javascript"
    return None


def source_files(root):
    listed = subprocess.run(
        ["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        check=True, capture_output=True).stdout.decode().split("\0")
    for path in sorted(p for p in listed if p):
        full = os.path.join(root, path)
        if path.startswith(SKIPPED) or not os.path.isfile(full) or os.path.islink(full):
            continue
        with open(full, "rb") as f:
            head = f.read(200).decode("utf-8", "replace")
        kind = kind_of(path, head)
        if kind:
            yield path, full, kind


def licence_line(kind):
    opening, closing = COMMENTS[kind]
    return opening + IDENTIFIER + closing


def has_line(lines, expected):
    first = 1 if lines and FIRST_LINE.match(lines[0]) else 0
    return len(lines) > first and lines[first].rstrip("\r\n") == expected


def add_line(full, lines, expected):
    at = 1 if lines and FIRST_LINE.match(lines[0]) else 0
    lines.insert(at, expected + "\n")
    with open(full, "w", encoding="utf-8", newline="") as f:
        f.writelines(lines)


def main(argv):
    mode = argv[1] if len(argv) > 1 else "--check"
    if mode not in ("--check", "--add") or len(argv) > 2:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], check=True,
                          capture_output=True, cwd=os.path.dirname(os.path.abspath(__file__)),
                          text=True).stdout.strip()
    missing = []
    for path, full, kind in source_files(root):
        with open(full, encoding="utf-8", newline="") as f:
            lines = f.readlines()
        expected = licence_line(kind)
        if has_line(lines, expected):
            continue
        if mode == "--add":
            add_line(full, lines, expected)
            print("added: " + path)
        else:
            missing.append(path)
    if missing:
        print("No \"%s\" line at the top of:" % IDENTIFIER)
        for path in missing:
            print("  " + path)
        print("(scripts/spdx.py --add adds it)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
