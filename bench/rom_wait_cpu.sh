#!/usr/bin/env bash
# How much processor time the updater takes while an emulated drive rewrites its ROM: one update
# of a drive that stays BUSY for 10 seconds, measured from the process's own CPU counters over
# the ROM wait, with the elapsed seconds on screen checked to keep counting meanwhile.
# usage: bench/rom_wait_cpu.sh [PATH/TO/zelnorak]   (default: build/zelnorak, built if missing)
# Prints the share of one core; exits 1 when it is above 5 % or the seconds stood still.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/zelnorak}
if [ ! -x "$exe" ]; then
  cmake -S "$root" -B "$root/build" >/dev/null
  cmake --build "$root/build" --target zelnorak -j"$(nproc)"
fi
exe=$(readlink -f "$exe")
build=$(dirname "$exe")
dir=$(mktemp -d "${TMPDIR:-/tmp}/zelnorak-bench.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cp "$exe" "$build/ZELNORAK.INI" "$build/virtual-bus.ini" "$dir/"
cp -r "$build/firmware" "$dir/firmware"
mkdir -m 700 "$dir/run"
printf '[Display]\nBackend=headless\n[Drives]\nC=%s\n[Drivers]\nwinaspi.dll=virtual\n' "$dir" > "$dir/win16.ini"
# Drive 0:4: an instant transfer, then 10 seconds of BUSY while the ROM is rewritten.
python3 - "$dir/virtual-bus.ini" <<'PY'
import sys
path = sys.argv[1]
out, inside = [], False
for line in open(path).read().split('\n'):
    if line.startswith('['):
        inside = line == '[Device0.4]'
    elif inside and line.startswith('TransferKBps='):
        line = 'TransferKBps=0'
    elif inside and line.startswith('RomWriteMs='):
        line = 'RomWriteMs=10000'
    out.append(line)
open(path, 'w').write('\n'.join(out))
PY
cat > "$dir/script.txt" <<SCRIPT
wait-window "Ketra CD-R Firmware Updater" 10000
select 101 1
click "Update"
wait-window "Open" 10000
type "C:\\FIRMWARE\\CDR420.HEX"
key Return
wait-box 10000
click "OK"
wait-gone
wait-window "Ketra CD-R Firmware Updater" 10000
expect 108 text "Waiting For ROM Update"
sleep 1000
expect 108 enabled true
dump $dir/start.json
sleep 8000
dump $dir/end.json
expect 108 enabled true
wait-box 30000
click "OK"
wait-gone
sleep 300
wait-window "Ketra CD-R Firmware Updater"
key Escape
SCRIPT
(cd "$dir" && XDG_RUNTIME_DIR="$dir/run" WIN16_DISPLAY=headless WIN16_SCRIPT="$dir/script.txt" \
  exec timeout 60 ./zelnorak >/dev/null 2>"$dir/err.txt") &
pid=$!
# timeout runs the program as its child: that child is the one measured.
for _ in $(seq 100); do program=$(pgrep -P "$pid" || true); [ -n "$program" ] && break; sleep 0.05; done
[ -n "$program" ] || { echo "the program did not start" >&2; exit 1; }
ticks() { awk '{print $14 + $15}' "/proc/$program/stat"; }
for _ in $(seq 400); do [ -e "$dir/start.json" ] && break; sleep 0.05; done
[ -e "$dir/start.json" ] || { cat "$dir/err.txt" >&2; echo "the ROM wait did not begin" >&2; exit 1; }
t0=$(date +%s.%N)
c0=$(ticks)
for _ in $(seq 400); do [ -e "$dir/end.json" ] && break; sleep 0.05; done
c1=$(ticks)
t1=$(date +%s.%N)
wait "$pid" || { cat "$dir/err.txt" >&2; echo "the update did not finish" >&2; exit 1; }
seconds() {
  python3 -c "import json,sys; d=json.load(open(sys.argv[1]))
print([c['text'] for w in d['windows'] for c in w['children'] if c['id'] == 102 and
       any(x['id'] == 108 for x in w['children'])][0].split()[0])" "$1"
}
s0=$(seconds "$dir/start.json")
s1=$(seconds "$dir/end.json")
hz=$(getconf CLK_TCK)
python3 - "$c0" "$c1" "$t0" "$t1" "$hz" "$s0" "$s1" <<'PY'
import sys
c0, c1, t0, t1, hz, s0, s1 = (float(v) for v in sys.argv[1:])
share = (c1 - c0) / hz / (t1 - t0) * 100
print('ROM wait: %.1f s of wall time, %.2f s of CPU: %.1f %% of one core; elapsed time on screen '
      '%d -> %d Sec.' % (t1 - t0, (c1 - c0) / hz, share, s0, s1))
sys.exit(0 if share <= 5.0 and s1 - s0 >= 7 else 1)
PY
