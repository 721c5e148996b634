#!/usr/bin/env bash
# A real window is never stale while the program works without looking at its queue: while the
# start-up scan waits out a drive that answers BUSY, the window shows the painted, empty main
# dialog and the hourglass; while the bus is scanned again after an update, the closed success
# box is gone from it. The screenshots are the X server's own picture of the window, taken from
# outside the program while it is busy.
source "$(dirname "$0")/lib.sh" || exit 1

e2e_use_real_display
sed -i 's/^\[Display\]$/[Display]\nScale=1/' "$E2E_DIR/win16.ini"
cp "$E2E_DIR/virtual-bus.ini" "$E2E_DIR/virtual-bus.orig"

LIST="[0:2:0] KETRA    CDR-420          1.02 1996/11/15|[0:4:0] KETRA    CDR-420          1.21 1997/08/20|[1:1:0] VOSKEL   WR-24            3.04 1997/04/04|[1:5:0] KETRA    CDR-880          2.01 1998/01/10"

# Waits until drive 0:2 has answered INQUIRY with BUSY $1 times in the run's trace.
wait_busy_inquiries() {
  local i
  for i in $(seq 600); do
    [ "$(grep -c '^aspi: 0:2:0 cdb 12 .* target 08 ' "$E2E_DIR/err.txt" 2>/dev/null)" -ge "$1" ] &&
      return 0
    kill -0 "$E2E_PID" 2>/dev/null || break
    sleep 0.05
  done
  fail "drive 0:2 was not asked $1 times while it was busy"
}
x_shot() {
  python3 "$E2E_LIB_DIR/x_screenshot.py" "$1" 640 480 || fail "no picture of the window"
}

# Start-up: the first INQUIRY of drive 0:2 is answered BUSY 15 times, three seconds in all (well
# inside the scan's bound for a busy drive, so the drive is listed in the end).
bus_set Device0.2 "Fault=INQUIRY nth=1 busy=15"
e2e_run_bg <<SCRIPT
$STARTUP
expect 101 items "$LIST"
key Escape
wait-gone
SCRIPT
wait_busy_inquiries 5
x_shot "$E2E_DIR/scan.png"
e2e_wait_bg
expect_rc 0
expect_shot e2e-scan-busy "$E2E_DIR/scan.png"

# After an update: the INQUIRY of the scan that follows the success box is answered BUSY.
cp "$E2E_DIR/virtual-bus.orig" "$E2E_DIR/virtual-bus.ini"
rm -f "$E2E_DIR/virtual-bus.state"
bus_set Device0.2 "Fault=INQUIRY nth=2 busy=15"
e2e_run_bg <<SCRIPT
$(start_update 1 'C:\FIRMWARE\cdr420.hex')
$(end_box "$E2E_DIR/end.json")
expect 101 items "${LIST/1.21 1997\/08\/20/1.30 1997/09/15}"
key Escape
wait-gone
SCRIPT
wait_busy_inquiries 5
x_shot "$E2E_DIR/rescan.png"
e2e_wait_bg
expect_rc 0
expect_eq "$(dump_eval "$E2E_DIR/end.json" "[box_text(b) for b in boxes()]")" \
  "Firmware of selected CD-R unit is updated." "the end message"
expect_shot e2e-rescan-busy "$E2E_DIR/rescan.png"
