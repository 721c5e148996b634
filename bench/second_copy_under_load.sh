#!/usr/bin/env bash
# How fast the first copy answers a second copy while its socket is under load: the first copy
# idle at its main window, eight peers holding connections without a word and two writing
# garbage without end (tests/e2e/instance_load.py). Each run asks PROBES times for the main
# window as a second copy does first (tests/e2e/instance_probe.py, the client's FindWindow
# record on a connection of its own) and runs one real second copy, which must bring the
# minimised first copy back.
# usage: bench/second_copy_under_load.sh [PATH/TO/zelnorak] [RUNS] [PROBES]   (default: build, 3, 20)
# Prints per run the slowest probe answer in ms and the second copy's whole run in ms, then their
# ranges over the runs. The goal: every answer within 100 ms.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$(readlink -f "${1:-$root/build/zelnorak}")
runs=${2:-3}
probes=${3:-20}
build=$(dirname "$exe")
dir=$(mktemp -d "${TMPDIR:-/tmp}/zelnorak-bench.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cp "$exe" "$build/ZELNORAK.INI" "$build/virtual-bus.ini" "$dir/"
cp -r "$build/firmware" "$dir/firmware"
mkdir -m 700 "$dir/run"
printf '[Display]\nBackend=headless\n[Drives]\nC=%s\n[Drivers]\nwinaspi.dll=virtual\n' "$dir" > "$dir/win16.ini"
run_env=(env TZ=UTC XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config"
  XDG_STATE_HOME="$dir/state" WIN16_DISPLAY=headless DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/none")
cat > "$dir/first.txt" <<SCRIPT
wait-window "Ketra CD-R Firmware Updater" 10000
key Space alt
key N
wait-until 101 focus false
dump $dir/iconic.json
wait-until 101 focus true 60000
key Escape
wait-gone
SCRIPT
cat > "$dir/second.txt" <<SCRIPT
wait-box 10000
click "OK"
wait-gone
SCRIPT
answers=() seconds=()
for run in $(seq "$runs"); do
  rm -f "$dir/iconic.json"
  (cd "$dir" && WIN16_SCRIPT="$dir/first.txt" exec "${run_env[@]}" timeout 120 ./zelnorak \
    >/dev/null 2>"$dir/first-err.txt") &
  first=$!
  for _ in $(seq 400); do [ -e "$dir/iconic.json" ] && break; sleep 0.05; done
  [ -e "$dir/iconic.json" ] || { cat "$dir/first-err.txt" >&2; exit 1; }
  coproc LOAD { python3 "$root/tests/e2e/instance_load.py" "$dir/run/win16-zelnorak.sock" 8 2; }
  read -r _ <&"${LOAD[0]}"
  read -r slowest window < <(python3 "$root/tests/e2e/instance_probe.py" \
    "$dir/run/win16-zelnorak.sock" "Ketra CD-R Firmware Updater" "$probes")
  [ "$window" -ne 0 ] || { echo "run $run: no window named" >&2; exit 1; }
  start=$(date +%s%N)
  (cd "$dir" && WIN16_SCRIPT="$dir/second.txt" "${run_env[@]}" timeout 60 ./zelnorak \
    >/dev/null 2>"$dir/second-err.txt") || { cat "$dir/second-err.txt" >&2; exit 1; }
  second_ms=$((($(date +%s%N) - start) / 1000000))
  exec {LOAD[1]}>&-
  read -r load_report <&"${LOAD[0]}"
  wait "$LOAD_PID" || true
  wait "$first" || { echo "run $run: the first copy was not restored" >&2; exit 1; }
  echo "run $run: slowest of $probes answers $slowest ms, second copy $second_ms ms ($load_report)"
  answers+=("$slowest") seconds+=("$second_ms")
done
python3 - "${answers[*]}" "${seconds[*]}" <<'PY'
import sys
a = [float(x) for x in sys.argv[1].split()]
s = [float(x) for x in sys.argv[2].split()]
print('slowest answer under load: %.1f-%.1f ms over %d runs (goal < 100 ms)' % (min(a), max(a), len(a)))
print('whole second copy under load: %.0f-%.0f ms' % (min(s), max(s)))
PY
