#!/usr/bin/env bash
# On the real window: the desktop session knows it as the program. Its title is the main
# window's caption, noting the emulated drives; its class is the one the desktop entry names
# (StartupWMClass); it carries the program's icon; it is an ordinary top-level window, transient
# for nothing. A second copy's hand-over raises it and gives it the keyboard focus.
source "$(dirname "$0")/lib.sh" || exit 1
e2e_use_real_display

facts() {
  python3 "$E2E_LIB_DIR/x_window_facts.py" "$@"
}
fact() {  # json key
  python3 -c 'import json, sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$1" "$2"
}

run_to_main_window_bg
f=$(facts "$E2E_PROGRAM") || fail "the program has no window"
entry_class=$(sed -n 's/^StartupWMClass=//p' "$E2E_LIB_DIR/../../packaging/zelnorak.desktop")
expect_eq "$(fact "$f" title)" "Ketra CD-R Firmware Updater (emulated drives)" "the title"
expect_eq "$(fact "$f" class)" "['$entry_class', '$entry_class']" "the class, as the entry names it"
expect_eq "$(fact "$f" transient_for)" "None" "transient for nothing"
expect_eq "$(fact "$f" icon)" "[32, 32]" "the icon's size"
[ "$(fact "$f" icon_opaque)" -gt 100 ] || fail "the icon is empty: $f"

# The focus goes elsewhere; a second copy hands over to this one.
facts "$E2E_PROGRAM" --unfocus || fail "the focus could not be moved off the window"
cat > "$E2E_DIR/second.txt" <<SCRIPT
wait-box 10000
click "OK"
wait-gone
SCRIPT
(cd "$E2E_DIR" && TZ=UTC XDG_RUNTIME_DIR="$E2E_DIR/run" WIN16_DISPLAY=headless \
  WIN16_SCRIPT="$E2E_DIR/second.txt" timeout "$E2E_TIMEOUT" ./zelnorak \
  >"$E2E_DIR/second-out.txt" 2>"$E2E_DIR/second-err.txt") || fail "the second copy failed"
facts "$E2E_PROGRAM" --wait-focus 20000 || fail "the hand-over left the window without the focus"

kill -s INT "$E2E_PROGRAM"
e2e_wait_bg
expect_rc 0
