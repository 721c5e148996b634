#!/usr/bin/env bash
# The About box: opened by its button and by Alt+A, modal over the main window, closed by OK, by
# Enter and by Escape, the main window going on afterwards.
source "$(dirname "$0")/lib.sh" || exit 1

e2e_run <<SCRIPT
$STARTUP
click "About..."
wait-window "About Ketra CD-R Firmware Updater" 10000
expect 1 focus true
dump $E2E_DIR/about.json
click "OK"
wait-gone
key A alt
wait-window "About Ketra CD-R Firmware Updater" 10000
key Return
wait-gone
key A alt
wait-window "About Ketra CD-R Firmware Updater" 10000
key Escape
wait-gone
wait-window "Ketra CD-R Firmware Updater"
wait-until 1 enabled true
expect 101 selection 0
key Escape
wait-gone
SCRIPT
expect_rc 0
about="top('About')[0]"
expect_eq "$(dump_eval "$E2E_DIR/about.json" "[c['text'] for c in $about['children'] if c['class'] == 'STATIC' and c['id'] == -1 and not c['text'].startswith('#')][0]")" \
  "Ketra CD-R Firmware Updater V1.00

Copyright (C) 1997 Ketra Inc." "the About text"
expect_eq "$(dump_eval "$E2E_DIR/about.json" "main()['enabled']")" False "main window under the About box"
expect_eq "$(dump_eval "$E2E_DIR/about.json" "d['windows'][0]['text']")" \
  "About Ketra CD-R Firmware Updater" "the About box on top"
