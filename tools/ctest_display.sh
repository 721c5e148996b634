#!/usr/bin/env bash
# Runs ctest with the given arguments in the current build folder; the SDL window tests need an
# X display, so without one the whole run gets a virtual one from Xvfb.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest "$@"
fi
exec ctest "$@"
