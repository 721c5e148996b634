#!/usr/bin/env bash
# One automation case: run_case.sh PROGRAM SCRIPT EXPECTED_EXIT [BACKEND] [STDERR_PATTERN]
# Runs PROGRAM in a fresh folder with WIN16_SCRIPT=SCRIPT and checks its exit code; with a pattern,
# checks that standard error names the failing line; after a passing script, checks the dump.
set -u
program=$1 script=$2 expected=$3 backend=${4:-headless} pattern=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export WIN16_SCRIPT=$script WIN16_DISPLAY=$backend XDG_RUNTIME_DIR=$work
if [ "$backend" = sdl ]; then
  # An X server of its own, on a display it picks and names itself: no race with the servers
  # of cases started at the same moment (xvfb-run -a may pick the same free display twice).
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.txt" &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb"; rm -rf "$work"' EXIT
  for _ in $(seq 300); do
    grep -q '^[0-9]' "$work/display" && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.txt" >&2; exit 1; }
    sleep 0.1
  done
  export DISPLAY=":$(cat "$work/display")"
  # The X and D-Bus libraries behind a real window keep set-up memory to the end, through
  # libraries unloaded before the leak check can name them; our own code is leak-checked headless.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fi
timeout 60 "$program" 2>stderr.txt
status=$?
cat stderr.txt >&2
if [ "$status" -ne "$expected" ]; then
  echo "exit code $status, expected $expected" >&2
  exit 1
fi
if [ -n "$pattern" ] && ! grep -q -- "$pattern" stderr.txt; then
  echo "standard error does not say: $pattern" >&2
  exit 1
fi
if [ "$expected" -eq 0 ]; then
  python3 - "$work/dump.json" <<'PY' || exit 1
import json, sys
dump = json.load(open(sys.argv[1]))
assert dump["cursor"] == "arrow", dump["cursor"]
demo = [w for w in dump["windows"] if w["text"] == "Automation Demo"]
assert len(demo) == 1, [w["text"] for w in dump["windows"]]
demo = demo[0]
assert demo["visible"] and demo["enabled"] and not demo["iconic"]
assert dump["active"] == demo["hwnd"]
controls = {c["id"]: c for c in demo["children"]}
assert controls[101]["class"] == "LISTBOX" and controls[101]["selection"] == 6
assert controls[101]["items"][0] == "Alpha" and len(controls[101]["items"]) == 7
assert controls[102]["class"] == "COMBOBOX" and controls[102]["items"] == ["Red", "Green", "Blue"]
assert controls[103]["checked"] is True and controls[103]["text"] == "&Option"
assert dump["focus"] == controls[103]["hwnd"]
assert controls[1]["text"] == "OK" and controls[2]["text"] == "Cancel"
for c in demo["children"]:
    x, y, w, h = c["rect"]
    dx, dy, dw, dh = demo["rect"]
    assert dx <= x and dy <= y and x + w <= dx + dw and y + h <= dy + dh, c
PY
  [ -s "$work/shot.png" ] || { echo "no screenshot" >&2; exit 1; }
  cp "$work/dump.json" "${DUMP_COPY:-/dev/null}" 2>/dev/null || true
fi
exit 0
