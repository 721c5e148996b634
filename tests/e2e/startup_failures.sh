#!/usr/bin/env bash
# Start-ups that cannot reach a usable main window: each shows its one message, the program then
# ends by itself with exit code 0, and one line on standard error says which files it read.
source "$(dirname "$0")/lib.sh" || exit 1

# $1 what, $2 the message, $3 the files read as the line on standard error names them; the
# install has been changed before.
expect_one_message_and_exit() {
  e2e_run <<SCRIPT
wait-box 10000
dump $E2E_DIR/box.json
click "OK"
wait-gone
dump $E2E_DIR/after.json
SCRIPT
  expect_rc 0
  expect_eq "$(dump_eval "$E2E_DIR/box.json" "[box_text(b) for b in boxes()]")" "$2" "$1: the message"
  expect_eq "$(dump_eval "$E2E_DIR/box.json" "boxes()[0]['icon']")" "stop" "$1: the icon"
  expect_eq "$(dump_eval "$E2E_DIR/box.json" "boxes()[0]['text']")" "Ketra CD-R Firmware Updater" \
    "$1: the box title"
  # The script's last dump ran in the program's last moments, if at all: no second box by then.
  if [ -f "$E2E_DIR/after.json" ]; then
    expect_eq "$(dump_eval "$E2E_DIR/after.json" "len(boxes())")" 0 "$1: boxes after the first"
  fi
  expect_eq "$(said)" \
    "zelnorak: ended at start-up after the message \"$2\"; files read: $3" "$1: the line on stderr"
  rm -f "$E2E_DIR/box.json" "$E2E_DIR/after.json"
}

profile="system profile $E2E_DIR/config/zelnorak/win16.ini (not found); system profile $E2E_DIR/win16.ini"
bus="emulated bus $E2E_DIR/virtual-bus.ini; bus state $E2E_DIR/virtual-bus.state (nothing flashed yet)"

ini="$E2E_DIR/ZELNORAK.INI"
mv "$ini" "$E2E_DIR/ZELNORAK.orig"
# The name looked for is the executable's with .INI; any case of it would have been found.
expect_one_message_and_exit "no settings file" "[Segments] table not specified." \
  "$profile; $bus; settings $E2E_DIR/zelnorak.INI (not found)"

cp "$E2E_DIR/ZELNORAK.orig" "$ini"
sed -i 's/^\[SegmentNames\]/[NoSegmentNames]/' "$ini"
expect_one_message_and_exit "no SegmentNames" "[Segments] table not specified." \
  "$profile; $bus; settings $ini (no [SegmentNames] section)"

cp "$E2E_DIR/ZELNORAK.orig" "$ini"
sed -i 's/^\[ValidUnits\]/[NoValidUnits]/' "$ini"
expect_one_message_and_exit "no ValidUnits" "[ValidUnits] table not specified." \
  "$profile; $bus; settings $ini (no [ValidUnits] section)"

cp "$E2E_DIR/ZELNORAK.orig" "$ini"
sed -i -e 's/^Unit1=KETRA,/Unit1=OTHER,/' -e 's/^Unit2=KETRA,/Unit2=OTHER,/' \
  -e 's/^Unit3=VOSKEL,/Unit3=OTHER,/' "$ini"
expect_one_message_and_exit "no matching drive" "CD-R unit not found." \
  "$profile; $bus; settings $ini"

cp "$E2E_DIR/ZELNORAK.orig" "$ini"
sed -i 's/^winaspi.dll=virtual$/winaspi.dll=none/' "$E2E_DIR/win16.ini"
expect_one_message_and_exit "no winaspi.dll" "WINASPI.DLL error." "$profile"

# A run that the user ends is no start-up failure: on standard error only the line that says
# the drives are emulated, and from which bus file.
sed -i 's/^winaspi.dll=none$/winaspi.dll=virtual/' "$E2E_DIR/win16.ini"
e2e_run <<SCRIPT
$STARTUP
key Escape
wait-gone
SCRIPT
expect_rc 0
expect_eq "$(grep -v '^aspi:' "$E2E_DIR/err.txt")" \
  "zelnorak: emulated drives: the SCSI bus is the file $E2E_DIR/virtual-bus.ini; no real drive is used" \
  "a normal run's standard error"
