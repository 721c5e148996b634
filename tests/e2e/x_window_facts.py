# What the desktop session knows of the process PID's mapped top-level window, read with the X
# library: its class, title, transient-for, icon size and whether it has the keyboard focus.
# usage: x_window_facts.py PID                 prints the facts as JSON
#        x_window_facts.py PID --unfocus       moves the keyboard focus off the window
#        x_window_facts.py PID --wait-focus MS waits until the window has the focus (exit 1 if not)
# Exits 1 when the process has no such window.
import ctypes
import json
import sys
import time

import x11_windows

XA_CARDINAL = 6
XA_WINDOW = 33
XA_STRING = 31
ANY_TYPE = 0


def setup(x11):
    x11.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_int)]
    x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]


def prop(x11, display, window, name, kind=ANY_TYPE):
    """The property's items (bytes for 8-bit formats, a list of longs for 32-bit), or None."""
    atom = x11.XInternAtom(display, name, 0)
    actual, fmt, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.POINTER(ctypes.c_ubyte)()
    if x11.XGetWindowProperty(display, window, atom, 0, 1 << 20, 0, kind, ctypes.byref(actual),
                              ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                              ctypes.byref(data)) != 0 or not data or actual.value == 0:
        return None
    if fmt.value == 8:
        value = ctypes.string_at(data, count.value)
    else:
        value = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[:count.value])
    x11.XFree(data)
    return value


def find_window(x11, display, pid):
    for window, _attributes in x11_windows.mapped_top_levels(x11, display):
        owner = prop(x11, display, window, b'_NET_WM_PID', XA_CARDINAL)
        if owner and owner[0] == pid:
            return window
    return None


def focus(x11, display):
    window, revert = ctypes.c_ulong(), ctypes.c_int()
    x11.XGetInputFocus(display, ctypes.byref(window), ctypes.byref(revert))
    return window.value


def main():
    pid = int(sys.argv[1])
    x11 = x11_windows.load()
    setup(x11)
    display = x11.XOpenDisplay(None)
    if not display:
        print('no X display', file=sys.stderr)
        return 1
    window = find_window(x11, display, pid)
    if window is None:
        print('process %d has no mapped window' % pid, file=sys.stderr)
        return 1
    if sys.argv[2:3] == ['--unfocus']:
        x11.XSetInputFocus(display, 1, 1, 0)  # PointerRoot, RevertToPointerRoot, CurrentTime
        x11.XSync(display, 0)
        return 0 if focus(x11, display) != window else 1
    if sys.argv[2:3] == ['--wait-focus']:
        deadline = time.monotonic() + int(sys.argv[3]) / 1000
        while focus(x11, display) != window:
            if time.monotonic() > deadline:
                print('the window never got the focus', file=sys.stderr)
                return 1
            time.sleep(0.02)
        return 0
    wm_class = (prop(x11, display, window, b'WM_CLASS', XA_STRING) or b'').split(b'\0')
    icon = prop(x11, display, window, b'_NET_WM_ICON', XA_CARDINAL) or []
    print(json.dumps({
        'class': [c.decode() for c in wm_class if c],
        'title': (prop(x11, display, window, b'_NET_WM_NAME') or b'').decode('utf-8'),
        'transient_for': prop(x11, display, window, b'WM_TRANSIENT_FOR', XA_WINDOW),
        'icon': icon[:2],
        'icon_opaque': sum(1 for p in icon[2:] if (p >> 24) & 0xFF == 0xFF),
        'focused': focus(x11, display) == window,
    }))
    return 0


sys.exit(main())
