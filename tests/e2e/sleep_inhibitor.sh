#!/usr/bin/env bash
# The sleep and shutdown inhibitor, against a mock logind (python3-dbusmock's logind template) on
# a private D-Bus given to the program as its system bus: the lock is held once the first piece
# has been sent, through the ROM wait, and given back when the update is over, after a failed
# download as after a successful one. Without a system bus, or without logind on it, the update
# runs as ever and nothing is said.
source "$(dirname "$0")/lib.sh" || exit 1

PY=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import dbusmock' 2>/dev/null; then PY=$candidate; break; fi
done
if [ -z "$PY" ] || ! command -v dbus-daemon >/dev/null; then
  echo "no dbus-daemon or python3-dbusmock: skipped"
  exit 77
fi

BUS_PID= MOCK_PID=
stop_bus() {
  [ -z "$MOCK_PID" ] || { kill "$MOCK_PID" 2>/dev/null; wait "$MOCK_PID" 2>/dev/null; }
  [ -z "$BUS_PID" ] || { kill "$BUS_PID" 2>/dev/null; wait "$BUS_PID" 2>/dev/null; }
  MOCK_PID= BUS_PID=
}
trap 'stop_bus; e2e_cleanup' EXIT

export E2E_SYSTEM_BUS="unix:path=$E2E_DIR/system-bus"
dbus-daemon --session --nofork --nopidfile --address="$E2E_SYSTEM_BUS" 2>"$E2E_DIR/bus-err.txt" &
BUS_PID=$!
wait_for_file "$E2E_DIR/system-bus"
DBUS_SYSTEM_BUS_ADDRESS="$E2E_SYSTEM_BUS" "$PY" -m dbusmock --system --template logind \
  >"$E2E_DIR/mock-out.txt" 2>&1 &
MOCK_PID=$!

probe() {
  DBUS_SYSTEM_BUS_ADDRESS="$E2E_SYSTEM_BUS" "$PY" "$E2E_LIB_DIR/logind_probe.py" "$@"
}
probe ready || fail "the mock logind did not come up"

LOCK="sleep:shutdown:idle|zelnorak|Firmware update of a CD-R drive in progress|block"
FIRST_PIECE='^aspi: 0:4:0 cdb 3B'
ROM_WAIT='^aspi: 0:4:0 cdb 00 .* target 08 '
# Three pieces at 6 KB/s, a second and a half each, then a second and a half of ROM rewriting:
# each look below comes with that much of the update still ahead.
bus_replace Device0.4 TransferKBps 6
bus_replace Device0.4 RomWriteMs 1500
cp "$E2E_DIR/virtual-bus.ini" "$E2E_DIR/virtual-bus.orig"

# One update of drive 0:4 ($1: what the checks call it), its end message into end.json. The
# locks of logind are looked at, with the program stopped so that it cannot move on meanwhile,
# as soon as standard error has a line matching each of the patterns that follow (the update
# still running: the lock is there), and once the main window is back (no lock); then the
# program is ended from outside.
update_with_looks() {
  local what=$1 pid pattern
  shift
  rm -f "$E2E_DIR/virtual-bus.state" "$E2E_DIR/after.json"
  e2e_run_bg <<SCRIPT
$(start_update 1 'C:\FIRMWARE\cdr420.hex')
$(end_box "$E2E_DIR/end.json")
dump $E2E_DIR/after.json
$OUTLAST
SCRIPT
  pid=$(e2e_program_pid)
  for pattern in "$@"; do
    wait_for_line "$pattern"
    kill -s STOP "$pid"
    expect_eq "$(probe list 1)" "$LOCK" "$what: the lock at the line '$pattern'"
    kill -s CONT "$pid"
  done
  wait_for_file "$E2E_DIR/after.json"
  kill -s STOP "$pid"
  expect_eq "$(probe list 0)" "" "$what: no lock once the update is over"
  kill -s CONT "$pid"
  kill -s TERM "$pid"
  e2e_wait_bg
  expect_rc 0
}

update_with_looks "success" "$FIRST_PIECE" "$ROM_WAIT"
expect_eq "$(box_texts "$E2E_DIR/end.json")" "$UPDATED" "success: the end message"
expect_eq "$(opcodes_of 0:4:0)" "00 3B 3B 3B 00" "success: the download"

bus_set Device0.4 'Fault=WRITEBUFFER piece=3 sense=03/0C/00'
update_with_looks "failure" "$FIRST_PIECE"
expect_eq "$(dump_eval "$E2E_DIR/end.json" "[b['icon'] for b in boxes()]")" "stop" \
  "failure: the error message"
expect_eq "$(opcodes_of 0:4:0)" "00 3B 3B 3B" "failure: the download cut at the failed piece"
cp "$E2E_DIR/virtual-bus.orig" "$E2E_DIR/virtual-bus.ini"

# A logind that answers late (stopped while the first TEST UNIT READY meets three BUSY answers,
# so that the question waits for it): the first piece goes out after a quarter of a second, and
# the lock is taken from the program's wait once the answer comes, still in the download.
bus_set Device0.4 'Fault=TUR nth=1 busy=3'
rm -f "$E2E_DIR/virtual-bus.state" "$E2E_DIR/after.json"
e2e_run_bg <<SCRIPT
$(start_update 1 'C:\FIRMWARE\cdr420.hex')
$(end_box "$E2E_DIR/end.json")
dump $E2E_DIR/after.json
$OUTLAST
SCRIPT
pid=$(e2e_program_pid)
wait_for_line "$ROM_WAIT"
kill -s STOP "$MOCK_PID"
wait_for_line "$FIRST_PIECE"
kill -s CONT "$MOCK_PID"
expect_eq "$(probe list 1)" "$LOCK" "late answer: the lock, taken during the download"
wait_for_file "$E2E_DIR/after.json"
kill -s STOP "$pid"
expect_eq "$(probe list 0)" "" "late answer: no lock once the update is over"
kill -s CONT "$pid"
kill -s TERM "$pid"
e2e_wait_bg
expect_rc 0
expect_eq "$(box_texts "$E2E_DIR/end.json")" "$UPDATED" "late answer: the end message"
cp "$E2E_DIR/virtual-bus.orig" "$E2E_DIR/virtual-bus.ini"

# A bus without logind, then no bus at all: the update as ever, nothing on standard error.
kill "$MOCK_PID"
wait "$MOCK_PID" 2>/dev/null
MOCK_PID=
for bus in "$E2E_SYSTEM_BUS" "unix:path=$E2E_DIR/no-system-bus"; do
  rm -f "$E2E_DIR/virtual-bus.state"
  E2E_SYSTEM_BUS=$bus e2e_run <<SCRIPT
$(start_update 1 'C:\FIRMWARE\cdr420.hex')
$(end_box "$E2E_DIR/end.json")
key Escape
wait-gone
SCRIPT
  expect_rc 0
  expect_eq "$(box_texts "$E2E_DIR/end.json")" "$UPDATED" "without logind ($bus): the end message"
  expect_eq "$(said)" "" "without logind ($bus): nothing said"
done
