#!/usr/bin/env bash
# A real window that another window covered and then uncovered is shown again while the program
# waits for a slow drive in the start-up scan: the X server keeps no copy of what a covered window
# showed, and the program's thread, busy with the scan, still serves its display in the wait for
# each request. Every drive of a full bus (eight adapters of seven drives) answers INQUIRY at one
# KB per second, some 57 ms a drive, so the scan lasts seconds; the window is covered, uncovered
# and read from outside the program in that time, and the trace shows that the scan went on after
# the picture was taken.
source "$(dirname "$0")/lib.sh" || exit 1

e2e_use_real_display
sed -i 's/^\[Display\]$/[Display]\nScale=1/' "$E2E_DIR/win16.ini"

ADAPTERS=8
DRIVES=7  # targets 0-6; 7 is each adapter's own ID
{
  printf '[Bus]\nAdapters=%d\n' "$ADAPTERS"
  for adapter in $(seq 0 $((ADAPTERS - 1))); do
    printf '\n[Adapter%d]\nHostId=7\nManager=WIN16 VIRTUAL\nName=KETRA BUS %d\n' "$adapter" "$adapter"
    for target in $(seq 0 $((DRIVES - 1))); do
      printf '\n[Device%d.%d]\nType=cdrom\nVendor=KETRA\nProduct=CDR-420\nRevision=1.02\n' \
        "$adapter" "$target"
      printf 'Date=96/11/15\nDisc=1\nTransferKBps=1\n'
    done
  done
} > "$E2E_DIR/virtual-bus.ini"
LIST=$(for adapter in $(seq 0 $((ADAPTERS - 1))); do
  for target in $(seq 0 $((DRIVES - 1))); do
    printf '[%d:%d:0] KETRA    CDR-420          1.02 1996/11/15\n' "$adapter" "$target"
  done
done | paste -sd '|')

# The INQUIRYs the run has sent so far (each traced once it is answered).
inquiries() {
  grep -c '^aspi: [0-9]*:[0-9]*:0 cdb 12 ' "$E2E_DIR/err.txt"
}

e2e_run_bg <<SCRIPT
$STARTUP
expect 101 items "$LIST"
key Escape
wait-gone
SCRIPT
# Once the first drive has answered, the window has been painted and shown (the scan begins after
# that) and the scan is under way.
wait_for_line '^aspi: [0-9]*:[0-9]*:0 cdb 12 '
python3 "$E2E_LIB_DIR/x_cover_window.py" "$E2E_DIR/before.png" "$E2E_DIR/after.png" 640 480 20
shown_again=$?
sent=$(inquiries)
e2e_wait_bg
expect_rc 0
all=$(inquiries)
[ "$shown_again" -eq 0 ] ||
  fail "the covered window was not shown again as it was ($sent of $all INQUIRYs answered by then)"
expect_eq "$all" $((ADAPTERS * DRIVES)) "the INQUIRYs of the scan"
[ "$sent" -lt "$all" ] ||
  fail "the scan was over ($sent of $all INQUIRYs answered) when the window was shown again"
echo "the window was shown again after $sent of the scan's $all INQUIRYs"
expect_shot e2e-scan-busy "$E2E_DIR/after.png"
