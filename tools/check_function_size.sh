#!/usr/bin/env bash
# Lists the functions of the tree longer than 100 lines (clang-tidy's readability-function-size),
# data tables excepted; exits 1 when there is one.
# usage: tools/check_function_size.sh [BUILD_DIR]   (default: build; configured with
#        -DCMAKE_EXPORT_COMPILE_COMMANDS=ON, which this script turns on if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
# Functions that are data tables: one entry a line, nothing to split.
tables='BuiltinSymbols'
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S . -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
fi
out=$(run-clang-tidy -quiet -j"$(nproc)" -p "$build" -checks='-*,readability-function-size' \
  -config='{CheckOptions: [{key: readability-function-size.LineThreshold, value: 100}]}' \
  "$PWD/(src|win16|tools|tests|bench)/" 2>/dev/null |
  sed 's/\x1b\[[0-9;]*m//g' | grep -E "warning: function '.*' exceeds" | sort -u |
  grep -vE "function '($tables)'" || true)
if [ -n "$out" ]; then
  echo "$out"
  exit 1
fi
echo "no function over 100 lines (data tables aside)"
