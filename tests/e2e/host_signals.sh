#!/usr/bin/env bash
# The host's termination signals. Halfway through a download (SIGTERM, then SIGINT) the update
# goes on to its end and its message, and the program ends after that with exit code 0; at the
# idle main window each of SIGTERM, SIGINT, SIGHUP and SIGQUIT closes it at once, leaving no lock
# file or socket and the settings as they were; with a dialog or a message box open the signal
# cancels it first; before the first piece it keeps the download from starting.
source "$(dirname "$0")/lib.sh" || exit 1

# Three pieces of 8 KB at 12 KB/s, then a second and a half of ROM rewriting.
bus_replace Device0.4 TransferKBps 12
bus_replace Device0.4 RomWriteMs 1500
for sig in TERM INT; do
  rm -f "$E2E_DIR/virtual-bus.state"
  e2e_run_bg <<SCRIPT
$(start_update 1 'C:\FIRMWARE\cdr420.hex')
$(end_box "$E2E_DIR/end-$sig.json")
$OUTLAST
SCRIPT
  pid=$(e2e_program_pid)
  # The first piece is through: the update has begun.
  wait_for_line '^aspi: 0:4:0 cdb 3B'
  kill -s "$sig" "$pid"
  wait_for_line 'firmware update is in progress'
  kill -s "$sig" "$pid"  # a second one changes nothing
  e2e_wait_bg
  expect_rc 0
  expect_eq "$(said)" \
    "zelnorak: $sig: a firmware update is in progress; the program ends when it is done" \
    "SIG$sig: the one line on standard error"
  expect_eq "$(opcodes_of 0:4:0)" "00 3B 3B 3B 00" "SIG$sig: every piece sent, the ROM wait done"
  expect_eq "$(box_texts "$E2E_DIR/end-$sig.json")" "$UPDATED" "SIG$sig: the end message"
  expect_eq "$(state_of 0.4)" 'Revision="1.30" Date=97/09/15' "SIG$sig: the new identity kept"
  expect_nothing_left "SIG$sig during the download"
done

# At the idle main window, after that update: each signal closes the program at once.
for sig in TERM INT HUP QUIT; do
  run_to_main_window_bg
  kill -s "$sig" "$E2E_PROGRAM"
  e2e_wait_bg
  expect_rc 0
  expect_eq "$(said)" "" "SIG$sig at the main window: nothing said"
  expect_eq "$(state_of 0.4)" 'Revision="1.30" Date=97/09/15' "SIG$sig: the bus state kept"
  expect_nothing_left "SIG$sig at the main window"
done

# With the Open dialog, the confirmation or the About box open: it is cancelled, as by its
# Cancel, and then the main window closed; nothing is sent.
OPEN_DIALOG='wait-window "Open" 10000'
CONFIRMATION="$(open_file 'C:\FIRMWARE\cdr420.hex')
wait-box 10000"
for open in OPEN_DIALOG CONFIRMATION ABOUT_BOX; do
  case $open in
    ABOUT_BOX) steps='click "About..."
wait-window "About" 10000' ;;
    *) steps="click \"Update\"
${!open}" ;;
  esac
  rm -f "$E2E_DIR/open.json"
  e2e_run_bg <<SCRIPT
$STARTUP
select 101 1
$steps
dump $E2E_DIR/open.json
$OUTLAST
SCRIPT
  pid=$(e2e_program_pid)
  wait_for_file "$E2E_DIR/open.json"
  kill -s TERM "$pid"
  e2e_wait_bg
  expect_rc 0
  expect_eq "$(opcodes_of 0:4:0)" "" "SIGTERM with the $open: nothing sent"
  expect_nothing_left "SIGTERM with the $open"
done

# Before the first piece (while the drive answers BUSY to the first TEST UNIT READY): the
# download is refused before anything reaches the drive, and the program ends. The program is
# stopped while the signal is sent, so it takes it before the drive is ready whatever the timing.
rm -f "$E2E_DIR/virtual-bus.state"
bus_set Device0.4 'Fault=TUR nth=1 busy=10'
e2e_run_bg <<SCRIPT
$(start_update 1 'C:\FIRMWARE\cdr420.hex')
$OUTLAST
SCRIPT
pid=$(e2e_program_pid)
wait_for_line '^aspi: 0:4:0 cdb 00 .* target 08'
kill -s STOP "$pid"
kill -s TERM "$pid"
kill -s CONT "$pid"
e2e_wait_bg
expect_rc 0
expect_eq "$(said)" \
  "zelnorak: TERM: the program is ending; the firmware download was not started" \
  "SIGTERM before the first piece: the one line"
expect_eq "$(trace_of 0:4:0 | awk '$2 == "3B" {print $NF, $(NF-6)}')" "- 02" \
  "SIGTERM before the first piece: the one WRITE BUFFER refused (aborted)"
expect_eq "$(state_of 0.4)" "" "SIGTERM before the first piece: the drive as it was"
expect_nothing_left "SIGTERM before the first piece"
