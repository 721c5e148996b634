# What run.sh says where there is no display: a window needs one, and the headless run with a
# script that takes a screenshot, ready to paste. Sourced by run.sh and by its test.

# win16_headless_hint BUILD-FOLDER: prints the advice on standard output.
win16_headless_hint() {
  local build
  build=$(cd "$1" && pwd)
  cat <<MSG
The updater's window needs a display, and there is none here: neither DISPLAY nor
WAYLAND_DISPLAY is set. Without a window it runs headless, acting out a script of user
actions. This one waits for the filled main window, takes a screenshot and closes it:

  cd '$build'
  printf '%s\n' 'wait-window "Ketra CD-R Firmware Updater"' 'expect 101 enabled true' \\
    'shot main-window.png' 'key Escape' > main.script
  WIN16_DISPLAY=headless WIN16_SCRIPT=main.script ./zelnorak

main-window.png in that folder then shows the main window. ./zelnorak --help lists the
script's commands and the files the program reads; the scenarios in tests/e2e/ are longer
scripts that drive every feature.
MSG
}
