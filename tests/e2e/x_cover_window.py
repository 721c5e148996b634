# Covers a program's window with a window of its own and uncovers it again, then waits until the
# program has shown its window again: the mapped top-level window of the given size is read from
# the screen, covered by a magenta override-redirect window of its size (read back to make sure it
# was drawn), uncovered, and read again until it shows what it showed before it was covered. The
# X server keeps no copy of a covered window, so only the program can show it again.
# Writes the window before it was covered to BEFORE.png and the last picture read after it was
# uncovered to AFTER.png; exits 1 when the window does not show again as before in SECONDS.
# usage: x_cover_window.py BEFORE.png AFTER.png WIDTH HEIGHT SECONDS
import sys
import time

import x11_windows

MAGENTA = 0xFF00FF


def main():
    before_png, after_png = sys.argv[1], sys.argv[2]
    width, height, seconds = int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
    opened = x11_windows.open_top_level_of_size(width, height)
    if opened is None:
        return 1
    x11, display, found = opened

    def window_rows():
        rows = x11_windows.screen_rgb(x11, display, found.x, found.y, width, height)
        if rows is None:
            print('cannot read the window as 32-bit pixels', file=sys.stderr)
            sys.exit(1)
        return rows

    before = window_rows()
    covered = [bytes([0xFF, 0x00, 0xFF]) * width] * height
    if before == covered:
        print('the window is all magenta before it is covered', file=sys.stderr)
        return 1

    attributes = x11_windows.XSetWindowAttributes()
    attributes.background_pixel = MAGENTA
    attributes.override_redirect = 1
    copy_from_parent = 0
    cover = x11.XCreateWindow(display, x11.XDefaultRootWindow(display), found.x, found.y, width,
                              height, 0, copy_from_parent, copy_from_parent, None,
                              x11_windows.CW_BACK_PIXEL | x11_windows.CW_OVERRIDE_REDIRECT,
                              attributes)
    x11.XMapRaised(display, cover)
    x11.XSync(display, 0)
    if window_rows() != covered:
        print('the covering window was not drawn over the window', file=sys.stderr)
        return 1
    x11.XUnmapWindow(display, cover)
    x11.XSync(display, 0)
    start = time.monotonic()

    after = window_rows()
    while after != before and time.monotonic() - start < seconds:
        time.sleep(0.01)
        after = window_rows()
    x11_windows.write_png(before_png, width, height, before)
    x11_windows.write_png(after_png, width, height, after)
    x11.XDestroyWindow(display, cover)
    x11.XSync(display, 0)
    if after != before:
        print('the uncovered window did not show again what it showed before in %g s' % seconds,
              file=sys.stderr)
        return 1
    return 0


sys.exit(main())
