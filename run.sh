#!/usr/bin/env bash
# Installs what is missing, builds the updater and starts it on the emulated SCSI bus of
# examples/, in build/, the folder that holds the sample firmware's folder.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
source tools/headless_hint.sh
win16_install_deps
cmake -S . -B build ${WIN16_CMAKE_ARGS:-} >/dev/null
cmake --build build --target zelnorak -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  win16_headless_hint build >&2
  exit 1
fi
cd build
exec ./zelnorak "$@"
