# Compares a screenshot with its golden image in tests/golden, with the tolerance of the unit
# tests: sizes equal and at most 0.5 % of the pixels off by more than 24 in a channel. On a
# mismatch (or without a golden image) the screenshot is kept as NAME-ACTUAL.png in the working
# folder; with WIN16_UPDATE_GOLDEN=1 it replaces the golden image instead, to be looked at.
# usage: png_compare.py GOLDEN_DIR NAME SCREENSHOT.png
import os
import shutil
import struct
import sys
import zlib


def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(path + ': not a PNG file')
    at, chunks, idat = 8, {}, b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IDAT':
            idat += body
        else:
            chunks[kind] = body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', chunks[b'IHDR'])
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(path + ': only 8-bit RGB or RGBA images are read')
    step = 3 if colour == 2 else 4
    raw, stride, rows, previous = zlib.decompress(idat), width * step, [], bytearray(width * step)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(b for i in range(0, stride, step) for b in line[i:i + 3]))
        previous = line
    return width, height, rows


def main():
    golden_dir, name, actual = sys.argv[1:]
    golden = os.path.join(golden_dir, name + '.png')
    if os.environ.get('WIN16_UPDATE_GOLDEN') == '1':
        shutil.copyfile(actual, golden)
        return 0
    why = None
    if not os.path.exists(golden):
        why = 'no golden image ' + name + '.png'
    elif open(golden, 'rb').read() == open(actual, 'rb').read():
        return 0  # the same file: no need to decode either
    else:
        gw, gh, grows = read_png(golden)
        aw, ah, arows = read_png(actual)
        if (gw, gh) != (aw, ah):
            why = 'size %dx%d instead of %dx%d' % (aw, ah, gw, gh)
        else:
            differing = sum(1 for g, a in zip(grows, arows) if g != a
                            for x in range(0, len(g), 3)
                            if max(abs(g[x + c] - a[x + c]) for c in range(3)) > 24)
            if differing > gw * gh // 200:
                why = '%d pixels differ (at most %d allowed)' % (differing, gw * gh // 200)
    if why:
        shutil.copyfile(actual, name + '-ACTUAL.png')
        print('%s: %s; wrote %s-ACTUAL.png' % (name, why, name), file=sys.stderr)
        return 1
    return 0


sys.exit(main())
