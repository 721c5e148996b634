# Takes a screenshot of a window of the X display from outside the program that shows it: the
# mapped top-level window of the given size (the program's SDL window at scale 1), read with the
# X library's own XGetImage, written as an 8-bit RGB PNG. Exits 1 when there is no such window.
# usage: x_screenshot.py OUT.png WIDTH HEIGHT
import sys

import x11_windows


def main():
    out, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    opened = x11_windows.open_top_level_of_size(width, height)
    if opened is None:
        return 1
    x11, display, found = opened
    rows = x11_windows.screen_rgb(x11, display, found.x, found.y, width, height)
    if rows is None:
        print('cannot read the window as 32-bit pixels', file=sys.stderr)
        return 1
    x11_windows.write_png(out, width, height, rows)
    return 0


sys.exit(main())
