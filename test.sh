#!/usr/bin/env bash
# Installs what is missing, builds everything in build/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
win16_install_deps test
jobs=$(nproc)
cmake -S . -B build ${WIN16_CMAKE_ARGS:-}
cmake --build build -j"$jobs"
cd build
../tools/ctest_display.sh --output-on-failure -j"$jobs"
