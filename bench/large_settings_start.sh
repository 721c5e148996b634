#!/usr/bin/env bash
# The whole program's start with a settings file of 20,000 more [ValidUnits] keys than the
# example's (some 850 KB): headless, until the main window is up with its drives listed, then
# Escape. Prints hyperfine's times and checks that the list holds the example's four drives.
# Usage: bench/large_settings_start.sh [BUILD_DIR] [RUNS]   (default: build, 10)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-10}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

mkdir -p "$dir/run" "$dir/config" "$dir/state"
cp "$build/zelnorak" "$build/virtual-bus.ini" "$dir/"
python3 - "$build/ZELNORAK.INI" "$dir/ZELNORAK.INI" <<'PY'
import sys
extra = "".join(f"unit{i}=NOBODY,NOTHING-{i},1,1,97/06/01\n" for i in range(20000))
open(sys.argv[2], "w").write(open(sys.argv[1]).read() + "\n[ValidUnits]\n" + extra)
PY
printf '[Display]\nBackend=headless\n[Drives]\nC=%s\n[Drivers]\nwinaspi.dll=virtual\n' "$dir" > "$dir/win16.ini"
printf 'wait-window "Ketra CD-R" 600000\ndump list.json\nkey Escape\nwait-gone 60000\n' \
  > "$dir/script.txt"

cd "$dir"
run="XDG_RUNTIME_DIR=$dir/run XDG_CONFIG_HOME=$dir/config XDG_STATE_HOME=$dir/state"
run="$run WIN16_DISPLAY=headless WIN16_SCRIPT=$dir/script.txt ./zelnorak"
hyperfine --warmup 1 --runs "$runs" "$run"
python3 - list.json <<'PY'
import json, sys
def items(w):
    if w.get("id") == 101:
        return w.get("items", [])
    for c in w["children"]:
        found = items(c)
        if found is not None:
            return found
    return None
listed = next(i for w in json.load(open(sys.argv[1]))["windows"] if (i := items(w)) is not None)
print(f"{len(listed)} drives listed")
sys.exit(0 if len(listed) == 4 else 1)
PY
