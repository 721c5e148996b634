#!/usr/bin/env bash
# On the real window. Its close box (the window manager's WM_DELETE_WINDOW) does what the system
# menu's Close of the active window does: at the idle main window it closes the program (exit
# code 0, no lock file or socket left); during an update, whose progress dialog has no Close,
# nothing: the update goes on to its end message and the main window stays. The termination
# signals do what they do headless (the display library's own handlers are off): SIGINT at the
# idle window closes the program, SIGTERM during an update is held until its end.
source "$(dirname "$0")/lib.sh" || exit 1
e2e_use_real_display

close_box() {
  python3 "$E2E_LIB_DIR/x_close_window.py" "$1" || fail "no window to close"
}

run_to_main_window_bg
close_box "$E2E_PROGRAM"
e2e_wait_bg
expect_rc 0
expect_nothing_left "the close box at the main window"

# Three pieces at 12 KB/s and three seconds of ROM rewriting: the close box is clicked once the
# first piece is through, seconds before the end message.
bus_replace Device0.4 TransferKBps 12
bus_replace Device0.4 RomWriteMs 3000
e2e_run_bg <<SCRIPT
$(start_update 1 'C:\FIRMWARE\cdr420.hex')
$(end_box "$E2E_DIR/end.json")
dump $E2E_DIR/after.json
key Escape
wait-gone
SCRIPT
pid=$(e2e_program_pid)
wait_for_line '^aspi: 0:4:0 cdb 3B'
close_box "$pid"
e2e_wait_bg
expect_rc 0
expect_eq "$(opcodes_of 0:4:0)" "00 3B 3B 3B 00" "every piece sent, the ROM wait done"
expect_eq "$(box_texts "$E2E_DIR/end.json")" "$UPDATED" "the end message"
expect_eq "$(dump_eval "$E2E_DIR/after.json" "find(101)['items'][1]")" \
  "[0:4:0] KETRA    CDR-420          1.30 1997/09/15" "the main window after the update"

# The signals.
run_to_main_window_bg
kill -s INT "$E2E_PROGRAM"
e2e_wait_bg
expect_rc 0
expect_eq "$(said)" "" "SIGINT at the idle window: nothing said"
expect_nothing_left "SIGINT at the idle window"

rm -f "$E2E_DIR/virtual-bus.state"
e2e_run_bg <<SCRIPT
$(start_update 1 'C:\FIRMWARE\cdr420.hex')
$(end_box "$E2E_DIR/end-term.json")
$OUTLAST
SCRIPT
pid=$(e2e_program_pid)
wait_for_line '^aspi: 0:4:0 cdb 3B'
kill -s TERM "$pid"
e2e_wait_bg
expect_rc 0
expect_eq "$(said)" \
  "zelnorak: TERM: a firmware update is in progress; the program ends when it is done" \
  "SIGTERM during the update: the one line"
expect_eq "$(opcodes_of 0:4:0)" "00 3B 3B 3B 00" "SIGTERM during the update: every piece sent"
expect_eq "$(box_texts "$E2E_DIR/end-term.json")" "$UPDATED" "SIGTERM during the update: the end message"
