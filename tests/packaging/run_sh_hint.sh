#!/usr/bin/env bash
# run.sh without a display: its advice says a window needs one, and the headless run it shows,
# pasted as printed, takes the screenshot of the filled main window and ends.
source "$(dirname "$0")/lib.sh" || exit 1
source "$PKG_SOURCE/tools/headless_hint.sh"

mkdir -p "$PKG_DIR/build" "$PKG_DIR/home" && mkdir -m 700 "$PKG_DIR/run"
cp "$PKG_BUILD/zelnorak" "$PKG_BUILD/ZELNORAK.INI" "$PKG_BUILD/virtual-bus.ini" "$PKG_BUILD/win16.ini" \
  "$PKG_DIR/build/"
cp -r "$PKG_BUILD/firmware" "$PKG_DIR/build/"

hint=$(win16_headless_hint "$PKG_DIR/build")
grep -q "window needs a display" <<<"$hint" || fail "the advice does not say a window needs a display"
grep -qi "xvfb" <<<"$hint" && fail "the advice still sends the user to xvfb-run"
# The commands are the indented lines.
sed -n 's/^  //p' <<<"$hint" >"$PKG_DIR/commands.sh"
(cd "$PKG_DIR" && env -u DISPLAY -u WAYLAND_DISPLAY -u WIN16_PROFILE HOME="$PKG_DIR/home" \
  XDG_CONFIG_HOME="$PKG_DIR/home/config" XDG_STATE_HOME="$PKG_DIR/home/state" \
  XDG_RUNTIME_DIR="$PKG_DIR/run" timeout 90 bash -e commands.sh) >"$PKG_DIR/out.txt" 2>&1 ||
  { cat "$PKG_DIR/commands.sh" "$PKG_DIR/out.txt" >&2; fail "the commands as printed"; }
shot=$PKG_DIR/build/main-window.png
[ -f "$shot" ] || fail "no main-window.png"
python3 - "$shot" <<'PY' || fail "main-window.png is no 640x480 screenshot"
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n' and struct.unpack('>II', data[16:24]) == (640, 480)
PY
