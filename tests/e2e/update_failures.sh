#!/usr/bin/env bash
# Failures on the road of an update: each gives exactly one message box, after which the main
# window is enabled again and the list is as it was.
source "$(dirname "$0")/lib.sh" || exit 1

LIST_BEFORE="[0:2:0] KETRA    CDR-420          1.02 1996/11/15|[0:4:0] KETRA    CDR-420          1.21 1997/08/20|[1:1:0] VOSKEL   WR-24            3.04 1997/04/04|[1:5:0] KETRA    CDR-880          2.01 1998/01/10"

# One update of line $LINE (by default 1: 0:4, three pieces) that must end with message $1; $2 the file, $3 the
# dump file (dump mode) or '', $4 a hook run while the confirmation is up ('' for none).
expect_failure() {
  local message=$1 file=$2 dump=$3 hook=$4 dialogs
  if [ -n "$dump" ]; then
    dialogs="hold shift ctrl
click \"Update\"
release
$(open_file "$file")
$(save_file "$dump")"
  else
    # A hook acts from outside while the confirmation is up: the script waits for the file that
    # tells it has acted. Without one the confirmation is answered at once.
    dialogs="click \"Update\"
$(open_file "$file")
wait-box 10000
dump $E2E_DIR/confirm.json
${hook:+wait-file $E2E_DIR/hook.done 60000}
$(confirm_ok)"
  fi
  rm -f "$E2E_DIR/confirm.json" "$E2E_DIR/hook.done"
  e2e_run_bg <<SCRIPT
$STARTUP
select 101 ${LINE:-1}
$dialogs
$(end_box "$E2E_DIR/end.json" "$E2E_DIR/end.png")
expect 1 enabled true
expect 101 enabled true
expect 101 items "$LIST_BEFORE"
expect 101 selection ${LINE:-1}
dump $E2E_DIR/after.json
key Escape
wait-gone
SCRIPT
  if [ -n "$hook" ]; then
    wait_for_file "$E2E_DIR/confirm.json"
    $hook
    touch "$E2E_DIR/hook.done"
  fi
  e2e_wait_bg
  expect_rc 0
  # The error came after the user used the program: no start-up failure.
  grep -q 'ended at start-up' "$E2E_DIR/err.txt" && fail "reported as a start-up failure: $message"
  expect_eq "$(dump_eval "$E2E_DIR/end.json" "[box_text(b) for b in boxes()] + [boxes()[0]['icon']]")" \
    "$message|stop" "the message and its icon"
  grep -q '"kind": "messagebox"' "$E2E_DIR/after.json" && fail "boxes after: $message"
  # A failure after the image went over leaves the drive flashed (STATE), the list as it was.
  expect_eq "$(state_of 0.4)" "${STATE:-}" "the drive's state after: $message"
  [ -z "${SHOT:-}" ] || expect_shot "e2e-end-$SHOT" "$E2E_DIR/end.png"
}

# The file goes away while the confirmation is up.
cp "$E2E_DIR/firmware/cdr420.hex" "$E2E_DIR/firmware/gone.hex"
remove_gone() { rm "$E2E_DIR/firmware/gone.hex"; }
SHOT=open-file expect_failure "can't open file (C:\\FIRMWARE\\GONE.HEX)." 'C:\FIRMWARE\gone.hex' '' remove_gone
expect_eq "$(opcodes_of 0:4:0)" "" "requests after the missing file"

# A HEX file with nothing in the WR-24's segment 3 or above.
LINE=2 SHOT=no-data expect_failure "Firmware data not found in file (C:\\FIRMWARE\\CDR420.HEX, Segment:3)." \
  'C:\FIRMWARE\cdr420.hex' '' ''
expect_eq "$(opcodes_of 1:1:0)" "" "requests after the file without the segment"

# A dump file where no file can be made (not even by root).
SHOT=create-file expect_failure "can't create file (Z:\\proc\\IMAGE.BIN)." 'C:\FIRMWARE\cdr420.hex' 'Z:\proc\IMAGE.BIN' ''

# Every fault kind of the drive at the first TEST UNIT READY, at the middle piece and at the
# final TEST UNIT READY. The ROM is rewritten at once, so the final check is the second arrival.
bus_replace Device0.4 RomWriteMs 0
cp "$E2E_DIR/virtual-bus.ini" "$E2E_DIR/virtual-bus.orig"
for fault in \
  "status=02|aspi|ASPI error (code:02h, The request was aborted by the host) detected." \
  "host=11|host|Host Adapter error (code:11h, The drive does not answer on the SCSI bus) detected." \
  "target=18|target|Target error (code:18h, The drive is reserved by another host) detected." \
  "sense=03/0C/00|scsi|SCSI error (code:03h, The drive could not write its memory) detected." \
  "ua=20||SCSI error (code:06h, The drive was reset or its firmware changed) detected."; do
  IFS='|' read -r effect shot message <<<"$fault"
  for at in "TUR nth=1|00|" "WRITEBUFFER piece=2|00 3B 3B|" \
    "TUR nth=2|00 3B 3B 3B 00|Revision=\"1.30\" Date=97/09/15"; do
    IFS='|' read -r where requests state <<<"$at"
    cp "$E2E_DIR/virtual-bus.orig" "$E2E_DIR/virtual-bus.ini"
    rm -f "$E2E_DIR/virtual-bus.state"
    bus_set Device0.4 "Fault=$where $effect"
    # One screen of each kind of message, taken at the first TEST UNIT READY.
    [ "$where" = "TUR nth=1" ] && SHOT=$shot || SHOT=
    STATE=$state SHOT=$SHOT expect_failure "$message" 'C:\FIRMWARE\cdr420.hex' '' ''
    # UNIT ATTENTION is retried 16 times before it counts as the failure.
    if [ "$effect" = ua=20 ] && [ "$where" = "WRITEBUFFER piece=2" ]; then
      requests="00 3B$(printf ' 3B%.0s' $(seq 17))"
    fi
    expect_eq "$(opcodes_of 0:4:0)" "$requests" "requests with $effect at $where"
  done
done

# A short BUSY or UNIT ATTENTION storm is ridden out: the update succeeds.
for effect in busy=3 ua=3; do
  cp "$E2E_DIR/virtual-bus.orig" "$E2E_DIR/virtual-bus.ini"
  rm -f "$E2E_DIR/virtual-bus.state"
  bus_set Device0.4 "Fault=TUR nth=1 $effect"
  e2e_run <<SCRIPT
$(start_update 1 'C:\FIRMWARE\cdr420.hex')
$(end_box "$E2E_DIR/end.json")
key Escape
wait-gone
SCRIPT
  expect_rc 0
  expect_eq "$(dump_eval "$E2E_DIR/end.json" "[box_text(b) for b in boxes()]")" \
    "Firmware of selected CD-R unit is updated." "the end message after $effect"
  expect_eq "$(state_of 0.4)" 'Revision="1.30" Date=97/09/15' "the state after $effect"
done
