# Takes a screenshot of a window of the X display from outside the program that shows it: the
# mapped top-level window of the given size (the program's SDL window at scale 1), read with the
# X library's own XGetImage, written as an 8-bit RGB PNG. Exits 1 when there is no such window.
# usage: x_screenshot.py OUT.png WIDTH HEIGHT
import ctypes
import ctypes.util
import struct
import sys
import zlib

import x11_windows


class XImage(ctypes.Structure):
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.POINTER(ctypes.c_ubyte)),
                ('byte_order', ctypes.c_int), ('bitmap_unit', ctypes.c_int),
                ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
                ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int),
                ('bits_per_pixel', ctypes.c_int), ('red_mask', ctypes.c_ulong),
                ('green_mask', ctypes.c_ulong), ('blue_mask', ctypes.c_ulong)]


def write_png(path, width, height, rows):
    raw = b''.join(b'\0' + row for row in rows)
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n')
        out.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b'IDAT', zlib.compress(raw)))
        out.write(chunk(b'IEND', b''))


def main():
    out, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    x11 = x11_windows.load()
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    display = x11.XOpenDisplay(None)
    if not display:
        print('no X display', file=sys.stderr)
        return 1
    root = x11.XDefaultRootWindow(display)
    found = None
    for _window, attributes in x11_windows.mapped_top_levels(x11, display):
        if (attributes.width, attributes.height) == (width, height):
            found = attributes
    if found is None:
        print('no mapped %dx%d window' % (width, height), file=sys.stderr)
        return 1
    z_pixmap, all_planes = 2, (1 << 64) - 1
    image = x11.XGetImage(display, root, found.x, found.y, width, height, all_planes, z_pixmap)
    if not image or image.contents.bits_per_pixel != 32:
        print('cannot read the window as 32-bit pixels', file=sys.stderr)
        return 1
    im = image.contents
    data = ctypes.string_at(im.data, im.bytes_per_line * height)
    rows = []
    for y in range(height):
        line = data[y * im.bytes_per_line:y * im.bytes_per_line + width * 4]
        # 0x00RRGGBB words, least significant byte first: B, G, R, pad.
        rows.append(bytes(b for x in range(0, width * 4, 4) for b in (line[x + 2], line[x + 1], line[x])))
    write_png(out, width, height, rows)
    return 0


sys.exit(main())
