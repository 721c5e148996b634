#!/usr/bin/env python3
# Builds the application icon (.ico, 32x32, 16 colours) from its text pixel map.
"""Usage: make_icon.py MAP.txt OUTPUT.ico [--png PREVIEW.png [--scale N]]

The map holds 32 lines of 32 characters, top row first, after any lines starting with '#'.
Each character is one pixel in the standard 16-colour palette:

  k black      r maroon    g green    o olive    n navy    p purple    t teal     s silver
  d grey       R red       G lime     Y yellow   B blue    M magenta   C cyan     w white
  . transparent (the desktop shows through)

The icon is written in the classic layout: ICONDIR, one ICONDIRENTRY, a BITMAPINFOHEADER whose
height (64) counts the colour and the mask bitmaps together, the 16-entry palette, the 4-bit
colour bitmap and the 1-bit AND mask, both stored bottom row first with rows padded to 32 bits.
"""
import struct
import sys
import zlib

PALETTE = [
    ("k", (0x00, 0x00, 0x00)), ("r", (0x80, 0x00, 0x00)), ("g", (0x00, 0x80, 0x00)),
    ("o", (0x80, 0x80, 0x00)), ("n", (0x00, 0x00, 0x80)), ("p", (0x80, 0x00, 0x80)),
    ("t", (0x00, 0x80, 0x80)), ("s", (0xC0, 0xC0, 0xC0)), ("d", (0x80, 0x80, 0x80)),
    ("R", (0xFF, 0x00, 0x00)), ("G", (0x00, 0xFF, 0x00)), ("Y", (0xFF, 0xFF, 0x00)),
    ("B", (0x00, 0x00, 0xFF)), ("M", (0xFF, 0x00, 0xFF)), ("C", (0x00, 0xFF, 0xFF)),
    ("w", (0xFF, 0xFF, 0xFF)),
]
INDEX = {ch: i for i, (ch, _) in enumerate(PALETTE)}
SIZE = 32


def read_map(path):
    with open(path, encoding="ascii") as f:
        rows = [line.rstrip("\n") for line in f if not line.startswith("#")]
    rows = [r for r in rows if r.strip()]
    if len(rows) != SIZE or any(len(r) != SIZE for r in rows):
        sys.exit(f"{path}: expected {SIZE} rows of {SIZE} pixels")
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch != "." and ch not in INDEX:
                sys.exit(f"{path}: row {y + 1}, column {x + 1}: unknown colour '{ch}'")
    return rows


def build_ico(rows):
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bottom-up
        for x in range(0, SIZE, 2):
            hi = INDEX.get(row[x], 0)
            lo = INDEX.get(row[x + 1], 0)
            xor.append((hi << 4) | lo)
        bits = 0
        for x, ch in enumerate(row):
            if ch == ".":
                bits |= 1 << (SIZE - 1 - x)
        mask += struct.pack(">I", bits)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for _, (r, g, b) in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(xor) + len(mask),
                         0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return icondir + entry + image


def write_png(rows, path, scale, background=(0x00, 0x80, 0x80)):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = bytearray()
    for row in rows:
        line = bytearray()
        for ch in row:
            rgb = background if ch == "." else PALETTE[INDEX[ch]][1]
            line += bytes(rgb) * scale
        for _ in range(scale):
            raw.append(0)
            raw += line
    ihdr = struct.pack(">IIBBBBB", SIZE * scale, SIZE * scale, 8, 2, 0, 0, 0)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
           chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    rows = read_map(argv[1])
    with open(argv[2], "wb") as f:
        f.write(build_ico(rows))
    if "--png" in argv:
        scale = int(argv[argv.index("--scale") + 1]) if "--scale" in argv else 8
        write_png(rows, argv[argv.index("--png") + 1], scale)


if __name__ == "__main__":
    main(sys.argv)
