#!/usr/bin/env bash
# Dump mode (Shift and Ctrl held when the update is given): the image goes into the dump file,
# byte for byte as the firmware file gives it, and the drive only gets its two TEST UNIT READY.
source "$(dirname "$0")/lib.sh" || exit 1

e2e_run <<SCRIPT
$STARTUP
select 101 3
hold shift ctrl
click "Update"
release
$(open_file 'C:\FIRMWARE\cdr880.hex')
$(save_file 'C:\IMAGE.BIN')
$(end_box "$E2E_DIR/end.json")
expect 101 items "[0:2:0] KETRA    CDR-420          1.02 1996/11/15|[0:4:0] KETRA    CDR-420          1.21 1997/08/20|[1:1:0] VOSKEL   WR-24            3.04 1997/04/04|[1:5:0] KETRA    CDR-880          2.01 1998/01/10"
# Shift alone is a normal update: the confirmation comes, and Cancel ends it.
hold shift
double-click 101
release
$(open_file 'C:\FIRMWARE\cdr880.hex')
wait-box 10000
expect "OK" enabled true
click "Cancel"
wait-gone
wait-window "Ketra CD-R Firmware Updater"
wait-until 1 enabled true
key Escape
wait-gone
SCRIPT
expect_rc 0
expect_eq "$(dump_eval "$E2E_DIR/end.json" "[box_text(b) for b in boxes()]")" \
  "Firmware of selected CD-R unit is updated." "the end message"
[ -f "$E2E_DIR/IMAGE.BIN" ] || fail "no dump file"
python3 "$E2E_LIB_DIR/image_oracle.py" "$E2E_DIR/firmware/cdr880.hex" 2 "$E2E_DIR/expected.bin"
cmp "$E2E_DIR/IMAGE.BIN" "$E2E_DIR/expected.bin" || fail "the dump file differs from the image"
expect_eq "$(trace_of 1:5:0 | grep -c 'cdb 00 ')" 2 "TEST UNIT READY requests to the drive"
expect_eq "$(trace_of 1:5:0 | grep -c 'cdb 3B ')" 0 "WRITE BUFFER requests to the drive"
expect_eq "$(state_of 1.5)" "" "the drive's state"
