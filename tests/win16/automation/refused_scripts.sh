#!/usr/bin/env bash
# Scripts the program must refuse at once, without reading them: a pipe nobody writes to, a
# device without end, and a regular file larger than any script. Each run must end with the
# script failure exit code and say why; the outer timeout only stops a program that hangs.
# usage: refused_scripts.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkfifo "$work/fifo.script"
head -c $((2 << 20)) /dev/zero | tr '\0' '\n' >"$work/large.script"
failed=0
check() {  # SCRIPT EXPECTED_MESSAGE
  WIN16_SCRIPT=$1 WIN16_DISPLAY=headless XDG_RUNTIME_DIR=$work timeout 20 "$program" \
    2>"$work/stderr.txt"
  local status=$?
  if [ "$status" -ne 3 ]; then
    echo "$1: exit code $status, expected 3" >&2
    failed=1
  elif ! grep -qF -- "$1: $2" "$work/stderr.txt"; then
    echo "$1: standard error does not say \"$2\":" >&2
    cat "$work/stderr.txt" >&2
    failed=1
  fi
}
check "$work/fifo.script" "cannot read the script: not a regular file"
check /dev/zero "cannot read the script: not a regular file"
check "$work" "cannot read the script: not a regular file"
check "$work/large.script" "the script is larger than"
check "$work/missing.script" "cannot read the script"
exit $failed
