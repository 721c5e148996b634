#!/usr/bin/env bash
# The same script gives the same window tree headless and in a real SDL window under Xvfb.
set -eu
program=$1 script=$2 here=$(dirname "$0")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
DUMP_COPY=$out/headless.json "$here/run_case.sh" "$program" "$script" 0 headless
DUMP_COPY=$out/sdl.json "$here/run_case.sh" "$program" "$script" 0 sdl
cmp "$out/headless.json" "$out/sdl.json" || { diff "$out/headless.json" "$out/sdl.json" >&2; exit 1; }
