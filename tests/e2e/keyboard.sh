#!/usr/bin/env bash
# The main window by keyboard alone: the Tab order, the arrow keys in the list, Alt+T and the
# unit type list, Alt+X and Alt+L, Enter on the list starting the update, Escape ending the program.
source "$(dirname "$0")/lib.sh" || exit 1

e2e_run <<SCRIPT
$STARTUP
expect 101 focus true
key Tab
expect 102 focus true
key Tab
expect 103 focus true
key Tab
expect 1 focus true
key Tab
expect 2 focus true
key Tab
expect 104 focus true
key Tab
expect 101 focus true
key Tab shift
expect 104 focus true
key Tab
expect 101 focus true
# The arrows move the selection, and the options follow it.
key Down
expect 101 selection 1
expect 102 checked true
key T alt
expect 103 focus true
key Down
expect 103 selection 1
key Up
expect 103 selection 0
key X alt
expect 102 checked false
key L alt
expect 101 focus true
key Up
key Down
expect 102 checked false
# Enter is the Update button: the Open dialog comes, Escape closes it and nothing is sent.
key Return
$(escape_open)
wait-gone
wait-window "Ketra CD-R Firmware Updater"
wait-until 101 focus true
key Escape
wait-gone
SCRIPT
expect_rc 0
expect_eq "$(grep '^aspi: [0-9]:[0-9]:0 cdb' "$E2E_DIR/err.txt" | grep -vc 'cdb 12 ')" 0 \
  "requests other than INQUIRY"

# The system menu's Close ends the program as well.
e2e_run <<SCRIPT
$STARTUP
key Space alt
key C
wait-gone
SCRIPT
expect_rc 0
