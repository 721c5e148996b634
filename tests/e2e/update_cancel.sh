#!/usr/bin/env bash
# Cancel in the Open dialog, in the Save As dialog of dump mode and in the confirmation: no
# progress dialog, nothing sent to the drive.
source "$(dirname "$0")/lib.sh" || exit 1

e2e_run <<SCRIPT
$STARTUP
click "Update"
$(cancel_open)
wait-gone
wait-window "Ketra CD-R Firmware Updater"
wait-until 1 enabled true
hold shift ctrl
click "Update"
release
$(open_file 'C:\FIRMWARE\cdr420.hex')
$(cancel_save)
wait-gone
wait-window "Ketra CD-R Firmware Updater"
wait-until 1 enabled true
click "Update"
$(open_file 'C:\FIRMWARE\cdr420.hex')
wait-box 10000
dump $E2E_DIR/confirm.json
click "Cancel"
wait-gone
wait-window "Ketra CD-R Firmware Updater"
wait-until 1 enabled true
dump $E2E_DIR/after.json
key Escape
wait-gone
SCRIPT
expect_rc 0
expect_eq "$(dump_eval "$E2E_DIR/confirm.json" "[box_text(b) for b in boxes()]")" \
  "Will update firmware of selected CD-R unit.
Proceed ?" "the confirmation"
expect_eq "$(dump_eval "$E2E_DIR/confirm.json" "boxes()[0]['icon'] + ' ' + ','.join(boxes()[0]['buttons'])")" \
  "question OK,Cancel" "the confirmation's icon and buttons"
expect_eq "$(dump_eval "$E2E_DIR/after.json" "len(d['windows'])")" 1 "windows after the cancels"
expect_eq "$(opcodes_of 0:2:0)" "" "requests to the drive"
[ ! -e "$E2E_DIR/IMAGE.BIN" ] || fail "a dump file was written"
