# Clicks a window's close box as the window manager does it: sends WM_DELETE_WINDOW to the
# mapped top-level window of the X display that the process PID owns (its _NET_WM_PID), with the
# X library itself. Exits 1 when the process has no such window.
# usage: x_close_window.py PID
import ctypes
import sys

import x11_windows


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong),
                ('message_type', ctypes.c_ulong), ('format', ctypes.c_int),
                ('data', ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [('xclient', XClientMessageEvent), ('pad', ctypes.c_long * 24)]


def main():
    pid = int(sys.argv[1])
    x11 = x11_windows.load()
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    display = x11.XOpenDisplay(None)
    if not display:
        print('no X display', file=sys.stderr)
        return 1
    net_wm_pid = x11.XInternAtom(display, b'_NET_WM_PID', 0)
    cardinal = 6  # XA_CARDINAL

    def owner(window):
        kind, fmt, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        if x11.XGetWindowProperty(display, window, net_wm_pid, 0, 1, 0, cardinal,
                                  ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count),
                                  ctypes.byref(after), ctypes.byref(data)) != 0 or not data:
            return None
        value = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if count.value else None
        x11.XFree(data)
        return value

    found = None
    for window, _attributes in x11_windows.mapped_top_levels(x11, display):
        if owner(window) == pid:
            found = window
    if found is None:
        print('process %d has no mapped window' % pid, file=sys.stderr)
        return 1
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = found
    event.xclient.message_type = x11.XInternAtom(display, b'WM_PROTOCOLS', 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b'WM_DELETE_WINDOW', 0)
    event.xclient.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, found, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    return 0


sys.exit(main())
