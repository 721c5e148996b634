#!/usr/bin/env bash
# Installs what is missing, builds the updater and starts it on the emulated SCSI bus of examples/.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
win16_install_deps
cmake -S . -B build ${WIN16_CMAKE_ARGS:-} >/dev/null
cmake --build build --target zelnorak -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<MSG
There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the updater's window
cannot be shown. Either run it on a virtual X server:

  xvfb-run -s "-screen 0 1024x768x24" build/zelnorak

or run it headless with an automation script that acts as the user, for example:

  printf 'wait-window "Ketra CD-R"\nshot main.png\nkey Escape\n' > script.txt
  WIN16_DISPLAY=headless WIN16_SCRIPT=script.txt build/zelnorak

The build is ready in build/: build/zelnorak with ZELNORAK.INI, virtual-bus.ini and firmware/.
MSG
  exit 1
fi
exec build/zelnorak "$@"
