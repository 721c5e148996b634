#!/usr/bin/env bash
# What the program starts on a real window, on an X server of its own without a session bus
# (ssh X forwarding, Xvfb, CI): no D-Bus daemon is started for its sake, and nothing it started
# outlives it. Asked for a bus that is started on demand ("autolaunch:"), the launcher and the
# daemon that the D-Bus library starts begin with no signal blocked or ignored of those the
# program takes for itself, and end with the X server as they are made to (by a SIGTERM).
# The processes are told apart by a mark in their environment, which children inherit.
source "$(dirname "$0")/lib.sh" || exit 1
command -v Xvfb >/dev/null || { echo "no Xvfb: skipped"; exit 77; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
MARK="E2E_CHILDREN_MARK=$$.$RANDOM"
ours=$(printf '%x' $(((1 << (1 - 1)) | (1 << (2 - 1)) | (1 << (3 - 1)) | (1 << (13 - 1)) | (1 << (15 - 1)))))

# The marked processes other than the program, one "PID NAME SIGBLK SIGIGN" a line.
marked() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ "$pid" = "${1:-}" ] && continue
    grep -qaF "$MARK" "$environ" 2>/dev/null || continue
    awk -v pid="$pid" '/^Name:/ { n = $2 } /^SigBlk:/ { b = $2 } /^SigIgn:/ { i = $2 }
      END { if (n != "") print pid, n, b, i }' "/proc/$pid/status" 2>/dev/null
  done
}

# Whatever is left when the scenario ends (after a failure) is ended, so that it leaves nothing.
end_marked() {
  local pid
  for pid in $(marked | awk '{ print $1 }') ${XVFB:-}; do kill -KILL "$pid" 2>/dev/null; done
  e2e_cleanup
}
trap end_marked EXIT

# run_on_x ADDRESS: the program on an X server of its own, with DBUS_SESSION_BUS_ADDRESS=ADDRESS
# ('' for none), up at its main window until $E2E_DIR/go appears. Sets PROGRAM.
run_on_x() {
  rm -f "$E2E_DIR/go" "$E2E_DIR/up.json"
  cat >"$E2E_DIR/script.txt" <<SCRIPT
$STARTUP
dump $E2E_DIR/up.json
wait-file $E2E_DIR/go 60000
key Escape
wait-gone
SCRIPT
  # The server picks a free display itself and says which (no race with other servers).
  rm -f "$E2E_DIR/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$E2E_DIR/display" 2>"$E2E_DIR/xvfb.txt" &
  XVFB=$!
  wait_for_line '^[0-9]+$' "$E2E_DIR/display"
  : >"$E2E_DIR/err.txt"
  (cd "$E2E_DIR" && exec env -u DBUS_SESSION_BUS_ADDRESS ${1:+DBUS_SESSION_BUS_ADDRESS=$1} \
    DISPLAY=":$(cat "$E2E_DIR/display")" TZ=UTC XDG_RUNTIME_DIR="$E2E_DIR/run" WIN16_DISPLAY=sdl \
    XDG_CONFIG_HOME="$E2E_DIR/config" XDG_STATE_HOME="$E2E_DIR/state" \
    WIN16_SCRIPT="$E2E_DIR/script.txt" DBUS_SYSTEM_BUS_ADDRESS="$E2E_SYSTEM_BUS" \
    timeout "$E2E_TIMEOUT" env "$MARK" ./zelnorak >"$E2E_DIR/out.txt" 2>"$E2E_DIR/err.txt") &
  E2E_PID=$!
  wait_for_file "$E2E_DIR/up.json"
  PROGRAM=$(marked | awk '$2 == "zelnorak" { print $1 }')
  [ -n "$PROGRAM" ] || fail "the program is not among the marked processes"
}

# The program's run ends, then its X server (as a session's server ends after its programs).
end_run() {
  e2e_wait_bg
  expect_rc 0
  kill "$XVFB"
  wait "$XVFB"
}

# Once the program and its X server have ended: waits (30 s at most) until no marked process
# is left, and fails naming those that are.
expect_none_left() {  # what
  local i left
  for i in $(seq 300); do
    left=$(marked)
    [ -z "$left" ] && return 0
    sleep 0.1
  done
  fail "$1: left after the program: $left"
}

# No session bus: nothing is started beside the program.
run_on_x ''
children=$(marked "$PROGRAM")
touch "$E2E_DIR/go"
end_run
expect_eq "$children" "" "what the program started without a session bus"
expect_none_left "without a session bus"

# A bus started on demand: the D-Bus library's launcher and daemon, with clean signals.
run_on_x autolaunch:
children=$(marked "$PROGRAM")
touch "$E2E_DIR/go"
grep -q ' dbus-' <<<" $children" || fail "no D-Bus launcher was started for autolaunch: ($children)"
while read -r pid name blocked ignored; do
  expect_eq "$blocked" 0000000000000000 "the signals blocked in $name"
  expect_eq "$(printf '%x' $((0x$ignored & 0x$ours)))" 0 "the program's signals ignored in $name"
done <<<"$children"
end_run
expect_none_left "with a bus started on demand"
