#!/usr/bin/env bash
# A second copy of the program: while the first is idle and minimised it shows its warning and
# the first copy's main window is restored and brought to the top; while the first is updating
# it shows only the warning. Either way the second copy ends with exit code 0. The first copy
# answers on its socket whether it is idle, downloading or waiting for a ROM rewrite (how fast it
# answers is measured by bench/second_copy_under_load.sh, not here: a loaded host may be slow).
source "$(dirname "$0")/lib.sh" || exit 1

# Runs the second copy from the same install, answering its warning; checks its one box.
second_copy() {
  cat > "$E2E_DIR/second.txt" <<SCRIPT
wait-box 10000
dump $E2E_DIR/second-box.json
click "OK"
wait-gone
SCRIPT
  (cd "$E2E_DIR" && TZ=UTC XDG_RUNTIME_DIR="$E2E_DIR/run" WIN16_DISPLAY=headless \
    WIN16_SCRIPT="$E2E_DIR/second.txt" timeout "$E2E_TIMEOUT" ./zelnorak \
    >"$E2E_DIR/second-out.txt" 2>"$E2E_DIR/second-err.txt")
  local rc=$?
  [ "$rc" -eq 0 ] || { cat "$E2E_DIR/second-err.txt" >&2; fail "second copy: exit code $rc"; }
  expect_eq "$(dump_eval "$E2E_DIR/second-box.json" "[box_text(b) + ' ' + b['icon'] for b in boxes()]")" \
    "Same program is already running.
Will switch to last one. exclamation" "second copy: its warning"
  expect_eq "$(dump_eval "$E2E_DIR/second-box.json" "len(d['windows'])")" 1 "second copy: its windows"
}

# Asks the first copy for its main window five times, as a second copy does first; $1 says what
# the first copy is doing meanwhile. Every answer must come (the probe gives each 5 s) and name
# the window.
expect_answers() {
  local answer
  answer=$(python3 "$E2E_LIB_DIR/instance_probe.py" "$E2E_DIR/run/win16-zelnorak.sock" \
    "Ketra CD-R Firmware Updater" 5) || fail "no answer on the socket while $1"
  read -r ms window <<<"$answer"
  [ "$window" -ne 0 ] || fail "no window named on the socket while $1 (slowest answer $ms ms)"
}

# The first copy, idle and minimised (by the system menu's Minimize), until a second copy
# restores it; its dumps before and after.
run_minimised_first_copy() {
  rm -f "$E2E_DIR/iconic.json" "$E2E_DIR/restored.json"
  e2e_run_bg <<SCRIPT
$STARTUP
key Space alt
key N
wait-until 101 focus false
dump $E2E_DIR/iconic.json
# The second copy restores it, which gives the list its focus back.
wait-until 101 focus true 20000
dump $E2E_DIR/restored.json
key Escape
wait-gone
SCRIPT
  wait_for_file "$E2E_DIR/iconic.json"
}

run_minimised_first_copy
expect_answers "idle"
second_copy
e2e_wait_bg
expect_rc 0
expect_eq "$(dump_eval "$E2E_DIR/iconic.json" "main()['iconic']")" True "first copy minimised"
expect_eq "$(dump_eval "$E2E_DIR/restored.json" "main()['iconic']")" False "first copy restored"
expect_eq "$(dump_eval "$E2E_DIR/restored.json" "d['windows'][0]['text'] + ' ' + str(d['windows'][0]['visible'])")" \
  "Ketra CD-R Firmware Updater True" "first copy on top"

# Idle and minimised again, with eight peers holding connections and two writing garbage: the
# second copy still gets its answer and the first copy's window comes back.
run_minimised_first_copy
coproc LOAD { python3 "$E2E_LIB_DIR/instance_load.py" "$E2E_DIR/run/win16-zelnorak.sock" 8 2; }
read -r attached <&"${LOAD[0]}"
[ "$attached" = attached ] || fail "the load did not attach"
second_copy
exec {LOAD[1]}>&-
read -r load_report <&"${LOAD[0]}"
wait "$LOAD_PID"
echo "under load: $load_report" >&2
e2e_wait_bg
expect_rc 0
expect_eq "$(dump_eval "$E2E_DIR/restored.json" "main()['iconic']")" False \
  "first copy restored under load"
expect_eq "$(dump_eval "$E2E_DIR/restored.json" "d['windows'][0]['text'] + ' ' + str(d['windows'][0]['visible'])")" \
  "Ketra CD-R Firmware Updater True" "first copy on top under load"

# In the middle of an update: the first copy's main window is disabled, so it is left alone. Two
# seconds of download, then six of ROM rewriting.
bus_replace Device0.4 RomWriteMs 6000
bus_replace Device0.4 TransferKBps 12
rm -f "$E2E_DIR/second-box.json"
e2e_run_bg <<SCRIPT
$(start_update 1 'C:\FIRMWARE\cdr420.hex')
wait-window "Ketra CD-R Firmware Updater" 10000
wait-until 107 enabled true
dump $E2E_DIR/downloading.json
wait-until 108 enabled true 10000
dump $E2E_DIR/updating.json
$(end_box "$E2E_DIR/end.json")
key Escape
wait-gone
SCRIPT
wait_for_file "$E2E_DIR/downloading.json"
expect_answers "downloading"
wait_for_file "$E2E_DIR/updating.json"
expect_answers "waiting for the ROM rewrite"
second_copy
e2e_wait_bg
expect_rc 0
expect_eq "$(dump_eval "$E2E_DIR/end.json" "[box_text(b) for b in boxes()]")" \
  "Firmware of selected CD-R unit is updated." "the first copy's update"
