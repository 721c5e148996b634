#!/usr/bin/env bash
# Start-up with drives on the bus: the list lines, the first line selected, its entry's options,
# and the options following the selection.
source "$(dirname "$0")/lib.sh" || exit 1

e2e_run <<SCRIPT
$STARTUP
expect 101 items "[0:2:0] KETRA    CDR-420          1.02 1996/11/15|[0:4:0] KETRA    CDR-420          1.21 1997/08/20|[1:1:0] VOSKEL   WR-24            3.04 1997/04/04|[1:5:0] KETRA    CDR-880          2.01 1998/01/10"
expect 101 selection 0
expect 101 focus true
# Entry Unit1 takes pieces from firmware 97/06/01 on; this drive's is older.
expect 102 checked false
expect 103 items "KETRA CDR-420|KETRA CDR-880|VOSKEL WR-24"
expect 103 selection 0
select 101 1
expect 102 checked true
expect 103 selection 0
select 101 2
expect 102 checked false
expect 103 selection 2
# Unit2 takes pieces whatever the date. The list scrolls to show the last line, which puts it
# where the click before went: the script waits out the double-click time itself, or the click
# would start an update.
select 101 3
expect 102 checked true
expect 103 selection 1
dump $E2E_DIR/main.json
key Escape
wait-gone
SCRIPT
expect_rc 0
# The disk at 0:0 answers INQUIRY but is not listed; nothing but INQUIRY went to any drive.
expect_eq "$(grep -c 'cdb 12 ' "$E2E_DIR/err.txt")" 14 "INQUIRY requests of the scan"
expect_eq "$(grep '^aspi: [0-9]:[0-9]:0 cdb' "$E2E_DIR/err.txt" | grep -vc 'cdb 12 ')" 0 \
  "requests other than INQUIRY"
expect_eq "$(dump_eval "$E2E_DIR/main.json" "find(100)['text']")" \
  "SCSI ID Vender   Product          Ver. Date" "header text"

# With -N drives are matched by vendor alone: the first KETRA entry (CDR-420's) takes the
# CDR-880 too, with its unit type, and its date rule ticks the box for that drive's 1998 firmware.
e2e_run -n <<SCRIPT
$STARTUP
select 101 3
expect 102 checked true
expect 103 selection 0
key Escape
wait-gone
SCRIPT
expect_rc 0
