# Shared steps of the scenario scripts: a private install in a scratch folder, one headless run of
# the real program under an automation script, and checks of what it left behind.
#
# A scenario script is run as:  bash SCENARIO.sh PATH/TO/zelnorak
# It sources this file, changes the install with the helpers below, runs e2e_run with its
# automation script on standard input, and checks the results; any failed check ends it with 1.
set -uo pipefail

E2E_LIB_DIR=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
E2E_EXE=$(readlink -f "${1:?usage: $0 PATH/TO/zelnorak}")
E2E_BUILD=$(dirname "$E2E_EXE")
E2E_NAME=$(basename "$0" .sh)
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/zelnorak-e2e-$E2E_NAME.XXXXXX")
E2E_FAILED=0
E2E_TIMEOUT=${E2E_TIMEOUT:-90}
# The display the program runs on: headless, or sdl for a scenario that looks at a real window.
E2E_DISPLAY=${E2E_DISPLAY:-headless}
# The system D-Bus the program asks for its sleep inhibitor: none, unless a scenario runs its own,
# so that no scenario reaches the machine's logind.
E2E_SYSTEM_BUS=${E2E_SYSTEM_BUS:-unix:path=$E2E_DIR/no-system-bus}

e2e_cleanup() {
  if [ "$E2E_FAILED" -eq 0 ] && [ -z "${E2E_KEEP:-}" ]; then
    rm -rf "$E2E_DIR"
  else
    echo "scenario files kept in $E2E_DIR" >&2
  fi
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  E2E_FAILED=1
  exit 1
}

# The install: the program, the settings, the emulated bus and the sample firmware, with drive C:
# on the scratch folder, so firmware paths read C:\FIRMWARE\..., a lock and instance socket of
# its own, so scenarios run side by side, and per-user folders of its own, so a user's own
# settings stay out.
cp "$E2E_EXE" "$E2E_DIR/zelnorak"
cp "$E2E_BUILD/ZELNORAK.INI" "$E2E_BUILD/virtual-bus.ini" "$E2E_DIR/"
cp -r "$E2E_BUILD/firmware" "$E2E_DIR/firmware"
mkdir -m 700 "$E2E_DIR/run"
cat > "$E2E_DIR/win16.ini" <<INI
[Display]
Backend=headless
[Drives]
C=$E2E_DIR
Z=/
[Drivers]
winaspi.dll=virtual
INI
# ROM rewrites and transfers are shortened so that every scenario stays quick.
sed -i -e 's/^RomWriteMs=.*/RomWriteMs=200/' -e 's/^TransferKBps=.*/TransferKBps=0/' \
  "$E2E_DIR/virtual-bus.ini"

# Appends lines to the section [$1] of the bus file (created at the end when it is missing), in
# front of the blank lines that end the section.
bus_set() {
  local section=$1
  shift
  awk -v head="[$section]" -v add="$(printf '%s\n' "$@")" '
    { line[NR] = $0 }
    END {
      start = 0
      for (i = 1; i <= NR; i++) if (line[i] == head) { start = i; break }
      if (!start) {
        for (i = 1; i <= NR; i++) print line[i]
        print head
        print add
        exit
      }
      at = start + 1
      while (at <= NR && substr(line[at], 1, 1) != "[") at++
      while (at > start + 1 && line[at - 1] ~ /^[ \t]*$/) at--
      for (i = 1; i < at; i++) print line[i]
      print add
      for (i = at; i <= NR; i++) print line[i]
    }' "$E2E_DIR/virtual-bus.ini" > "$E2E_DIR/virtual-bus.new" &&
    mv "$E2E_DIR/virtual-bus.new" "$E2E_DIR/virtual-bus.ini"
}

# Replaces key $2 in section [$1] of the bus file.
bus_replace() {
  awk -v head="[$1]" -v key="$2" -v value="$3" '
    /^\[/ { inside = ($0 == head); print; next }
    inside && index($0, key "=") == 1 { print key "=" value; next }
    { print }' "$E2E_DIR/virtual-bus.ini" > "$E2E_DIR/virtual-bus.new" &&
    mv "$E2E_DIR/virtual-bus.new" "$E2E_DIR/virtual-bus.ini"
}

# Runs the program with the automation script read from standard input. Sets E2E_RC; standard
# output goes to $E2E_DIR/out.txt, standard error (with the SCSI trace) to $E2E_DIR/err.txt.
e2e_run() {
  cat > "$E2E_DIR/script.txt"
  (cd "$E2E_DIR" && TZ=UTC XDG_RUNTIME_DIR="$E2E_DIR/run" WIN16_DISPLAY="$E2E_DISPLAY" \
    XDG_CONFIG_HOME="$E2E_DIR/config" XDG_STATE_HOME="$E2E_DIR/state" \
    WIN16_SCRIPT="$E2E_DIR/script.txt" WIN16_TRACE=aspi DBUS_SYSTEM_BUS_ADDRESS="$E2E_SYSTEM_BUS" \
    CANBERRA_DRIVER=none \
    timeout "$E2E_TIMEOUT" ./zelnorak "$@" >"$E2E_DIR/out.txt" 2>"$E2E_DIR/err.txt")
  E2E_RC=$?
  e2e_keep_trace
}

# The same in the background (E2E_PID), for scenarios that act while the program runs.
e2e_run_bg() {
  cat > "$E2E_DIR/script.txt"
  # Emptied first, so that a wait for a line never finds an earlier run's.
  : > "$E2E_DIR/err.txt"
  (cd "$E2E_DIR" && TZ=UTC XDG_RUNTIME_DIR="$E2E_DIR/run" WIN16_DISPLAY="$E2E_DISPLAY" \
    XDG_CONFIG_HOME="$E2E_DIR/config" XDG_STATE_HOME="$E2E_DIR/state" \
    WIN16_SCRIPT="$E2E_DIR/script.txt" WIN16_TRACE=aspi DBUS_SYSTEM_BUS_ADDRESS="$E2E_SYSTEM_BUS" \
    CANBERRA_DRIVER=none \
    exec timeout "$E2E_TIMEOUT" ./zelnorak "$@" >"$E2E_DIR/out.txt" 2>"$E2E_DIR/err.txt") &
  E2E_PID=$!
}
# The program itself in that run (E2E_PID is the time limit's process, its parent).
e2e_program_pid() {
  local i pid
  for i in $(seq 600); do
    pid=$(pgrep -P "$E2E_PID" -x zelnorak) && { echo "$pid"; return 0; }
    sleep 0.05
  done
  fail "the program of the background run did not start"
}
e2e_wait_bg() {
  wait "$E2E_PID"
  E2E_RC=$?
  e2e_keep_trace
}

# Waits (at most 30 s) until the standard error of the background run (or file $2) has a line
# matching the extended regular expression $1.
wait_for_line() {
  local i
  for i in $(seq 600); do
    grep -Eq "$1" "${2:-$E2E_DIR/err.txt}" 2>/dev/null && return 0
    sleep 0.05
  done
  fail "no line matching '$1' $([ -n "${2:-}" ] && echo "in $2" || echo "on standard error")"
}

# Waits (at most 30 s) until file $1 exists.
wait_for_file() {
  local i
  for i in $(seq 600); do
    [ -e "$1" ] && return 0
    sleep 0.05
  done
  fail "$1 did not appear"
}

e2e_keep_trace() {
  # Each run's trace is kept apart, so later runs do not mix with it.
  E2E_RUNS=$((${E2E_RUNS:-0} + 1))
  cp "$E2E_DIR/err.txt" "$E2E_DIR/err.$E2E_RUNS.txt"
}

expect_rc() {
  # The undefined-behaviour checker reports and goes on: its reports fail the scenario here.
  if grep -q 'runtime error:' "$E2E_DIR/err.txt"; then
    grep 'runtime error:' "$E2E_DIR/err.txt" | head -5 >&2
    fail "undefined behaviour reported"
  fi
  [ "$E2E_RC" -eq "$1" ] || {
    sed -n '1,40p' "$E2E_DIR/err.txt" | grep -v '^aspi:' >&2
    fail "exit code $E2E_RC, expected $1"
  }
}

expect_eq() {  # actual expected what
  [ "$1" == "$2" ] || fail "$3: got '$1', expected '$2'"
}

# What the last run said on standard error beyond the SCSI trace and the line that every start on
# the emulated bus begins with (startup_failures.sh checks that one).
said() {
  grep -v -e '^aspi:' -e '^zelnorak: emulated drives: ' "$E2E_DIR/err.txt"
}

# The SCSI requests the last run sent to target "A:T:0", one line each (CDB and outcome).
trace_of() {
  grep "^aspi: $1 cdb" "$E2E_DIR/err.txt" | sed "s/^aspi: $1 //"
}
# The operation codes of those requests in order, INQUIRY left out and the repeats of a TEST UNIT
# READY that is retried (BUSY, UNIT ATTENTION) folded into one, e.g. "00 3B 3B 00".
opcodes_of() {
  trace_of "$1" | awk '$2 != "12" && !($2 == "00" && last == "00") {printf "%s%s", sep, $2; sep=" "}
                       $2 != "12" {last=$2}'
}

# Evaluates a Python expression over a dump file (JSON as `d`, helpers `find(id)`, `boxes()`).
dump_eval() {
  python3 - "$1" "$2" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
def walk(ws):
    for w in ws:
        yield w
        yield from walk(w.get('children', []))
def top(caption):
    return [w for w in d['windows'] if w['text'].startswith(caption)]
def main():
    return [w for w in d['windows'] if w['text'] == 'Ketra CD-R Firmware Updater' and
            any(c['id'] == 101 and c['class'] == 'LISTBOX' for c in w['children'])][0]
def find(id, window=None):
    return [w for w in walk([window or main()]) if w['id'] == id][0]
def boxes():
    return [w for w in d['windows'] if w.get('kind') == 'messagebox']
def box_text(b):
    return [c['text'] for c in walk(b['children']) if c['class'] == 'STATIC' and c['text']][-1]
r = eval(sys.argv[2])
print('|'.join(map(str, r)) if isinstance(r, list) else r)
PY
}

# The [Device$1] section of the state file as "Revision=... Date=..." ('' when absent).
state_of() {
  [ -f "$E2E_DIR/virtual-bus.state" ] || return 0
  awk -v s="[Device$1]" '$0==s{on=1;next} /^\[/{on=0} on&&NF{printf "%s%s", sep, $0; sep=" "}' \
    "$E2E_DIR/virtual-bus.state"
}

# The last line of a script whose program is ended from outside: a program that does not end
# fails it long before the time limit.
OUTLAST='wait-window "No such window" 30000'

# Runs the program in the background to its filled main window, where it waits to be ended from
# outside; E2E_PROGRAM is its process id, and the function returns once it is there.
run_to_main_window_bg() {
  rm -f "$E2E_DIR/main-window.json"
  e2e_run_bg <<SCRIPT
$STARTUP
dump $E2E_DIR/main-window.json
$OUTLAST
SCRIPT
  E2E_PROGRAM=$(e2e_program_pid)
  wait_for_file "$E2E_DIR/main-window.json"
}

# Checks that the last run ended as the Close command ends it: no lock file or instance socket
# left in the runtime folder, and the settings as installed.
expect_nothing_left() {  # what
  local left
  left=$(ls -A "$E2E_DIR/run" | grep '^win16-')
  [ -z "$left" ] || fail "$1: left in the runtime folder: $left"
  cmp -s "$E2E_DIR/ZELNORAK.INI" "$E2E_BUILD/ZELNORAK.INI" || fail "$1: the settings changed"
}

# The texts of the message boxes in dump file $1, joined with '|'.
box_texts() {
  dump_eval "$1" "[box_text(b) for b in boxes()]"
}
UPDATED="Firmware of selected CD-R unit is updated."

# For a scenario that looks at a real window: skips it (exit code 77) without an X display, and
# runs the program on it.
e2e_use_real_display() {
  if [ -z "${DISPLAY:-}" ]; then
    echo "no X display to show the window on: skipped"
    exit 77
  fi
  E2E_DISPLAY=sdl
  # The X and D-Bus libraries behind a real window keep set-up memory to the end, through
  # libraries unloaded before the leak check can name them; the program's own code is
  # leak-checked headless.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

# The script lines that start the program and wait for the filled main window.
STARTUP='wait-window "Ketra CD-R Firmware Updater" 10000
expect 101 enabled true'

# Script lines that pick a file in the Open (or Save As) dialog by typing its DOS path.
open_file() {
  printf 'wait-window "Open" 10000\ntype "%s"\nkey Return\n' "$1"
}
save_file() {
  printf 'wait-window "Save As" 10000\ntype "%s"\nkey Return\n' "$1"
}
cancel_open() {
  printf 'wait-window "Open" 10000\nclick "Cancel"\n'
}
escape_open() {
  printf 'wait-window "Open" 10000\nkey Escape\n'
}
cancel_save() {
  printf 'wait-window "Save As" 10000\nclick "Cancel"\n'
}
# Script lines that start the program and update line $1 of the list with firmware file $2 (a DOS
# path), the confirmation answered with OK.
start_update() {
  printf '%s\nselect 101 %s\nclick "Update"\n' "$STARTUP" "$1"
  open_file "$2"
  confirm_ok
}
# Script lines that answer the confirmation with OK.
confirm_ok() {
  printf 'wait-box 10000\nexpect "OK" enabled true\nclick "OK"\nwait-gone\n'
}
# Script lines that take the final message box of an update into $1 (and a screenshot into $2
# when given) and close it, then make the main window current again.
end_box() {
  printf 'wait-box 60000\ndump %s\n' "$1"
  [ -z "${2:-}" ] || printf 'shot %s\n' "$2"
  printf 'click "OK"\nwait-gone\nwait-window "Ketra CD-R Firmware Updater"\nwait-until 1 enabled true\n'
}

# Compares screenshot $2 with the golden image tests/golden/$1.png, as the unit tests compare
# theirs (win16/testing/golden_compare.h): a mismatch leaves $1-ACTUAL.png in the working folder,
# and WIN16_UPDATE_GOLDEN=1 replaces the golden image instead.
expect_shot() {
  "${WIN16_GOLDEN_COMPARE:-$E2E_BUILD/win16/testing/golden_compare}" "$E2E_LIB_DIR/../golden" \
    "$1" "$2" || fail "screenshot $1"
}
