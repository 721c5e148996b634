#!/usr/bin/env bash
# A full update of each example drive: the success message, the rescan showing the new revision
# and date, the drive's state file holding them after the program ends, and a restart showing
# them again.
source "$(dirname "$0")/lib.sh" || exit 1

# index, address, firmware file, expected line after the update, state, requests to the drive
check_drive() {
  local index=$1 address=$2 file=$3 line=$4 state=$5 requests=$6
  e2e_run <<SCRIPT
$STARTUP
select 101 $index
click "Update"
$(open_file "C:\\FIRMWARE\\$file")
$(confirm_ok)
$(end_box "$E2E_DIR/end.json")
expect 101 selection $index
dump $E2E_DIR/after.json
key Escape
wait-gone
SCRIPT
  expect_rc 0
  expect_eq "$(dump_eval "$E2E_DIR/end.json" "[box_text(b) for b in boxes()]")" \
    "Firmware of selected CD-R unit is updated." "$address: the end message"
  expect_eq "$(dump_eval "$E2E_DIR/end.json" "boxes()[0]['icon']")" "information" "$address: its icon"
  expect_eq "$(dump_eval "$E2E_DIR/after.json" "find(101)['items'][$index]")" "$line" \
    "$address: the list line after the rescan"
  expect_eq "$(state_of "$(echo "${address%:0}" | tr : .)")" "$state" "$address: the state file"
  expect_eq "$(opcodes_of "$address")" "$requests" "$address: the requests of the update"

  # A restart reads the flashed identity back from the state file.
  e2e_run <<SCRIPT
$STARTUP
expect 101 selection 0
dump $E2E_DIR/restart.json
key Escape
wait-gone
SCRIPT
  expect_rc 0
  expect_eq "$(dump_eval "$E2E_DIR/restart.json" "find(101)['items'][$index]")" "$line" \
    "$address: the list line after a restart"
}

# The old CDR-420 firmware predates its entry's date: one piece. The newer one takes pieces, as do
# the CDR-880 (no date in its entry); the WR-24's entry never does.
check_drive 0 0:2:0 cdr420.hex "[0:2:0] KETRA    CDR-420          1.30 1997/09/15" \
  'Revision="1.30" Date=97/09/15' "00 3B 00"
check_drive 1 0:4:0 CDR420.HEX "[0:4:0] KETRA    CDR-420          1.30 1997/09/15" \
  'Revision="1.30" Date=97/09/15' "00 3B 3B 3B 00"
check_drive 2 1:1:0 wr24.hex "[1:1:0] VOSKEL   WR-24            3.11 1997/12/01" \
  'Revision="3.11" Date=97/12/01' "00 3B 00"
check_drive 3 1:5:0 cdr880.hex "[1:5:0] KETRA    CDR-880          2.05 1998/03/02" \
  'Revision="2.05" Date=98/03/02' "00 3B 3B 3B 3B 3B 00"

# A rescan that finds fewer drives: the CDR-880 stops answering after its update, so the list
# shrinks to three lines and the selection moves from the fourth to the last one.
rm -f "$E2E_DIR/virtual-bus.state"
bus_set Device1.5 "Fault=INQUIRY nth=2 host=11"
e2e_run <<SCRIPT
$STARTUP
select 101 3
click "Update"
$(open_file 'C:\FIRMWARE\cdr880.hex')
$(confirm_ok)
$(end_box "$E2E_DIR/end.json")
expect 101 items "[0:2:0] KETRA    CDR-420          1.02 1996/11/15|[0:4:0] KETRA    CDR-420          1.21 1997/08/20|[1:1:0] VOSKEL   WR-24            3.04 1997/04/04"
expect 101 selection 2
expect 102 checked false
expect 103 selection 2
key Escape
wait-gone
SCRIPT
expect_rc 0
