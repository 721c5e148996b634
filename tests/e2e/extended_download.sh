#!/usr/bin/env bash
# The extended-download rule: a drive whose firmware predates its entry's date gets the image in
# one piece; once the box is ticked it gets pieces. Two drives of one entry share the setting.
source "$(dirname "$0")/lib.sh" || exit 1

# This drive's own firmware takes pieces, so ticking the box is a download it can follow.
bus_replace Device0.2 Chunked 1

e2e_run <<SCRIPT
$STARTUP
expect 101 selection 0
expect 102 checked false
click "Update"
$(open_file 'C:\FIRMWARE\cdr420.hex')
$(confirm_ok)
$(end_box "$E2E_DIR/end1.json")
key Escape
wait-gone
SCRIPT
expect_rc 0
expect_eq "$(grep -c 'cdb 3B' "$E2E_DIR/err.txt")" 1 "WRITE BUFFER requests with the box clear"
expect_eq "$(trace_of 0:2:0 | grep 'cdb 3B' | awk '{print $11}')" "80" "control byte of the whole image"

rm -f "$E2E_DIR/virtual-bus.state"
e2e_run <<SCRIPT
$STARTUP
# 0:4 shares entry Unit1 with 0:2 and is new enough for pieces on its own.
select 101 1
expect 102 checked true
# Clearing it here clears it for 0:2 as well, and the date rule no longer applies to 0:4.
click 102
expect 102 checked false
select 101 0
expect 102 checked false
select 101 1
expect 102 checked false
# A unit type chosen for one is the other's too.
select 103 1
select 101 0
expect 103 selection 1
select 103 0
select 101 1
expect 103 selection 0
# Ticked while 0:2 is selected: 0:4 shows it too, and 0:2 gets pieces.
select 101 0
click 102
expect 102 checked true
select 101 1
expect 102 checked true
select 101 0
click "Update"
$(open_file 'C:\FIRMWARE\cdr420.hex')
$(confirm_ok)
$(end_box "$E2E_DIR/end2.json")
key Escape
wait-gone
SCRIPT
expect_rc 0
expect_eq "$(dump_eval "$E2E_DIR/end2.json" "[box_text(b) for b in boxes()]")" \
  "Firmware of selected CD-R unit is updated." "end message of the chunked download"
# 24050 bytes in pieces of 8192: two full pieces with more to come, then the rest.
expect_eq "$(trace_of 0:2:0 | grep 'cdb 3B' | awk '{print $5 $6 $7 "/" $8 $9 $10 "/" $11}' | tr '\n' ' ')" \
  "000000/002000/C0 002000/002000/C0 004000/001DF2/80 " "the pieces sent to 0:2"
