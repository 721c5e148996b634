#!/usr/bin/env bash
# cmake --install into a scratch DESTDIR: the installed tree, the desktop entry, the icons and
# the manual page; then the installed command, headless, for a user who cannot write the install
# folder: --help, an update whose state lands in the user's state folder, a restart that shows
# it, and the user's own copy of the settings found first (here one that stops the start-up).
source "$(dirname "$0")/lib.sh" || exit 1

root=$PKG_DIR/root
DESTDIR=$root cmake --install "$PKG_BUILD" --prefix /usr >"$PKG_DIR/install.log" 2>&1 ||
  { cat "$PKG_DIR/install.log" >&2; fail "cmake --install"; }

expect_eq "$(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)" \
  "$PKG_TREE" "the installed tree"
expect_eq "$(readlink "$root/usr/bin/zelnorak")" "../lib/zelnorak/zelnorak" "the command's link"
[ -x "$root/usr/bin/zelnorak" ] || fail "bin/zelnorak does not lead to the program"

desktop-file-validate "$root/usr/share/applications/zelnorak.desktop" ||
  fail "desktop-file-validate"
grep -qx 'Icon=zelnorak' "$root/usr/share/applications/zelnorak.desktop" || fail "desktop icon"

# Each icon is the size its folder says, with transparency around the drawing.
python3 - "$root/usr/share/icons/hicolor" <<'PY' || fail "the icons"
import os, struct, sys
for size in os.listdir(sys.argv[1]):
    data = open(os.path.join(sys.argv[1], size, 'apps', 'zelnorak.png'), 'rb').read()
    w, h, depth, kind = struct.unpack('>IIBB', data[16:26])
    assert data[:8] == b'\x89PNG\r\n\x1a\n' and f'{w}x{h}' == size and kind == 6, (size, w, h, kind)
PY

# The manual page renders without complaints and names what --help names.
man_err=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/zelnorak.1.gz" \
  2>&1 >"$PKG_DIR/man.txt")
expect_eq "$man_err" "" "man's warnings"
for word in WIN16_DISPLAY WIN16_SCRIPT WIN16_TRACE WIN16_PROFILE ZELNORAK.INI virtual-bus.state \
  winaspi.dll=virtual; do
  grep -q "$word" "$PKG_DIR/man.txt" || fail "the manual page does not mention $word"
done

# The user: an own home, the default XDG folders under it, and an install folder that cannot be
# written (root writes anyway, so the tree is compared before and after as well).
home=$PKG_DIR/home
mkdir -p "$home" && mkdir -m 700 "$PKG_DIR/run"
chmod -R a-w "$root/usr/lib/zelnorak"
snapshot() { (cd "$root" && find . -printf '%p %s %T@ %m\n' | LC_ALL=C sort); }
before=$(snapshot)
run_installed() {  # script on stdin; sets RC, OUT, ERR
  cat >"$PKG_DIR/script.txt"
  (cd "$home" && env -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u XDG_DATA_HOME -u WIN16_PROFILE \
    HOME="$home" XDG_RUNTIME_DIR="$PKG_DIR/run" WIN16_DISPLAY=headless \
    WIN16_SCRIPT="$PKG_DIR/script.txt" timeout 90 "$root/usr/bin/zelnorak" "$@" \
    >"$PKG_DIR/out.txt" 2>"$PKG_DIR/err.txt")
  RC=$?
  OUT=$(cat "$PKG_DIR/out.txt")
  ERR=$(cat "$PKG_DIR/err.txt")
}
lib=$root/usr/lib/zelnorak

run_installed --help </dev/null
expect_eq "$RC" 0 "--help's exit code"
for row in "program folder    $lib" "own copies        $home/.config/zelnorak " \
  "system profile    $home/.config/zelnorak/win16.ini (not there), then" \
  "                  $lib/win16.ini (not there): built-in defaults" \
  "settings          $lib/ZELNORAK.INI" \
  "SCSI driver       sg: the real drives, through the kernel's /dev/sg* devices;" \
  "[Drivers] winaspi.dll=virtual in the system profile emulates" \
  "emulated bus      $lib/virtual-bus.ini" \
  "bus state         $home/.local/state/zelnorak/virtual-bus.state" "  -N  " \
  "  WIN16_DISPLAY=headless" "  WIN16_SCRIPT=FILE" "  WIN16_TRACE=aspi" "  WIN16_PROFILE=FILE"; do
  grep -qF -- "$row" <<<"$OUT" || fail "--help lacks '$row':
$OUT"
done
run_installed --version </dev/null
expect_eq "$RC:$OUT" "0:zelnorak (Ketra CD-R Firmware Updater) 1.00" "--version"

# Installed, the program looks for the real drives: there are none of the updater's models here,
# so it ends at start-up (after a word about the sg devices when the host has none it can use),
# and the emulated drives are neither listed nor mentioned.
run_installed <<SCRIPT
wait-box 10000
click "OK"
wait-gone
wait-box 10000
click "OK"
wait-gone
SCRIPT
expect_eq "$RC" 0 "the installed start's exit code ($ERR)"
expect_eq "$(grep '^zelnorak: ' <<<"$ERR")" "zelnorak: ended at start-up after the message \"CD-R unit not found.\"; files read: system profile $home/.config/zelnorak/win16.ini (not found); system profile $lib/win16.ini (not found); settings $lib/ZELNORAK.INI" \
  "the installed start: real drives only"

# The emulated drives of the installed bus, as the manual page tells a user to turn them on: one
# line in the user's own system profile.
mkdir -p "$home/.config/zelnorak"
printf '[Drivers]\nwinaspi.dll=virtual\n' >"$home/.config/zelnorak/win16.ini"

# An update with the sample firmware, picked by its full path: the Open dialog starts in the
# folder the program was started in (here the home folder, drive C), never the install folder.
firmware="Z:${lib//\//\\}\\firmware\\cdr420.hex"
items='[0:2:0] KETRA    CDR-420          1.02 1996/11/15|[0:4:0] KETRA    CDR-420          1.21 1997/08/20|[1:1:0] VOSKEL   WR-24            3.04 1997/04/04|[1:5:0] KETRA    CDR-880          2.01 1998/01/10'
flashed=${items/1.02 1996\/11\/15/1.30 1997\/09\/15}
run_installed <<SCRIPT
wait-window "Ketra CD-R Firmware Updater" 10000
expect 101 enabled true
expect 101 items "$items"
shot $PKG_DIR/main.png
select 101 0
click "Update"
wait-window "Open" 10000
expect 1088 text "C:\\"
type "$firmware"
key Return
wait-box 10000
click "OK"
wait-gone
wait-box 60000
dump $PKG_DIR/end.json
click "OK"
wait-gone
wait-window "Ketra CD-R Firmware Updater"
key Escape
wait-gone
SCRIPT
expect_eq "$RC" 0 "the update run's exit code ($ERR)"
expect_eq "$ERR" "zelnorak: emulated drives: the SCSI bus is the file $lib/virtual-bus.ini; no real drive is used" \
  "the emulated start's standard error"
grep -qF '"Firmware of selected CD-R unit is updated."' "$PKG_DIR/end.json" || fail "no success box"
state=$home/.local/state/zelnorak/virtual-bus.state
grep -qF 'Revision="1.30"' "$state" || fail "the flash is not in $state"
expect_eq "$(snapshot)" "$before" "the install folder after the update"

run_installed <<SCRIPT
wait-window "Ketra CD-R Firmware Updater" 10000
expect 101 enabled true
expect 101 items "$flashed"
key Escape
wait-gone
SCRIPT
expect_eq "$RC" 0 "a restart shows the flashed revision, read from the user's state ($ERR)"

# The user's own settings come first: here a copy that lacks its [ValidUnits] table, so the
# program stops at its message and says on standard error which files it read.
sed 's/^\[ValidUnits\]/[Other]/' "$lib/ZELNORAK.INI" >"$home/.config/zelnorak/zelnorak.ini"
run_installed <<SCRIPT
wait-box 10000
click "OK"
wait-gone
SCRIPT
expect_eq "$RC" 0 "the stopped start's exit code"
expected="zelnorak: ended at start-up after the message \"[ValidUnits] table not specified.\"; files read: system profile $home/.config/zelnorak/win16.ini; emulated bus $lib/virtual-bus.ini; bus state $state; settings $home/.config/zelnorak/zelnorak.ini (no [ValidUnits] section)"
expect_eq "$(grep -v '^zelnorak: emulated drives: ' <<<"$ERR")" "$expected" "the start-up failure line"
expect_eq "$(snapshot)" "$before" "the install folder at the end"
