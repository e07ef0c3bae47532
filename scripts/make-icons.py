#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Draws the program's icon for the desktop from the picture in platform/window/icon.h: a
smiling face like the glyph of code 1, yellow on blue, as an SVG and as PNGs of whole-multiple
sizes (sharp pixels): the desktop's icons, and the web page's (favicon, 192 and 512 px for its
manifest). Writes share/icons/hicolor/*/apps/zorbley.{svg,png}; web/icon-maskable-192.png,
the picture with a rim of paper inside the round safe zone of an installed app's icon; and the
Windows program's icon share/windows/zorbley.ico.

Usage: scripts/make-icons.py   (from anywhere; only Python's standard library is needed)
"""
import pathlib
import re
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SIZES = [16, 32, 48, 64, 128, 192, 256, 512]


def read_icon():
    header = (ROOT / "platform/window/icon.h").read_text()
    rows = re.findall(r'^\s*"([.#]+)",', header, re.M)
    entry = r"\{0x([0-9A-F]{2}), 0x([0-9A-F]{2}), 0x([0-9A-F]{2})\},\s*// (\d+)"
    colours = re.findall(entry, (ROOT / "platform/render/palette.h").read_text())
    palette = {int(n): (int(r, 16), int(g, 16), int(b, 16)) for r, g, b, n in colours}
    ink = palette[int(re.search(r"kIconInk = (\d+)", header).group(1))]
    paper = palette[int(re.search(r"kIconPaper = (\d+)", header).group(1))]
    assert len(rows) == 16 and all(len(r) == 16 for r in rows), "the icon is 16 x 16"
    return rows, ink, paper


def padded(rows, rim):
    blank = "." * (len(rows[0]) + 2 * rim)
    return [blank] * rim + ["." * rim + r + "." * rim for r in rows] + [blank] * rim


def png(path, rows, ink, paper, size):
    scale = size // len(rows)
    raw = b""
    for y in range(size):
        line = bytearray([0])  # no filter
        for x in range(size):
            line += bytes(ink if rows[y // scale][x // scale] == "#" else paper)
        raw += bytes(line)

    def chunk(kind, data):
        body = kind + data
        crc = zlib.crc32(body) & 0xFFFFFFFF
        return struct.pack(">I", len(data)) + body + struct.pack(">I", crc)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def svg(path, rows, ink, paper):
    hexa = lambda c: "#%02X%02X%02X" % c
    rects = []
    for y, row in enumerate(rows):
        for m in re.finditer(r"#+", row):
            rects.append('<rect x="%d" y="%d" width="%d" height="1"/>'
                         % (m.start(), y, len(m.group())))
    text = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16" width="256" height="256" '
            'shape-rendering="crispEdges">\n'
            '<title>Zorbley</title>\n'
            '<rect width="16" height="16" fill="%s"/>\n<g fill="%s">\n%s\n</g>\n</svg>\n'
            % (hexa(paper), hexa(ink), "\n".join(rects)))
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


def ico(path, pngs):
    """A Windows icon holding the PNGs as they are (sizes up to 256; 256 is written as 0)."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(header) + 16 * len(pngs)
    entries, images = b"", b""
    for size, data in pngs:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        images += data
        offset += len(data)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(header + entries + images)


def main():
    rows, ink, paper = read_icon()
    icons = ROOT / "share/icons/hicolor"
    for size in SIZES:
        png(icons / ("%dx%d" % (size, size)) / "apps/zorbley.png", rows, ink, paper, size)
    svg(icons / "scalable/apps/zorbley.svg", rows, ink, paper)
    png(ROOT / "web/icon-maskable-192.png", padded(rows, 4), ink, paper, 192)
    # The Windows program's icon, from the same pictures.
    ico(ROOT / "share/windows/zorbley.ico",
        [(size, (icons / ("%dx%d" % (size, size)) / "apps/zorbley.png").read_bytes())
         for size in (16, 32, 48, 256)])


if __name__ == "__main__":
    main()
