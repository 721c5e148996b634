#!/usr/bin/env bash
# The main window minimised from its system menu: in the default Windows 95 look a caption bar at
# the bottom left of the desktop, with its restore, maximise and close boxes; restored from the
# same menu with its list as it was and nothing of the bar left on the desktop, and restored
# again by a double click on the bar.
source "$(dirname "$0")/lib.sh" || exit 1

e2e_run <<SCRIPT
$STARTUP
select 101 1
shot $E2E_DIR/before.png
key Space alt
key N
wait-until 101 focus false
shot $E2E_DIR/minimised.png
dump $E2E_DIR/minimised.json
key Space alt
key R
wait-until 101 focus true
dump $E2E_DIR/restored.json
shot $E2E_DIR/restored.png
expect 101 selection 1
key Space alt
key N
wait-until 101 focus false
double-click-caption caption
wait-until 101 focus true
dump $E2E_DIR/restored2.json
shot $E2E_DIR/restored2.png
key Escape
wait-gone
SCRIPT
expect_rc 0
expect_eq "$(dump_eval "$E2E_DIR/minimised.json" "[main()['iconic'], main()['visible']] + main()['rect']")" \
  "True|True|0|456|160|24" "the minimised main window"
expect_eq "$(dump_eval "$E2E_DIR/restored.json" "[main()['iconic'], main()['rect'][2] > 300]")" \
  "False|True" "the restored main window"
# The main window of the default system (a US Windows 95, whose GUI font has no font pair): the
# stock system fonts, so the drive list shows each date whole beside its scroll bar.
expect_shot "main-default" "$E2E_DIR/before.png"
expect_shot "main-minimised" "$E2E_DIR/minimised.png"
# The desktop is as it was before: no icon and no title under it stayed behind.
cmp -s "$E2E_DIR/before.png" "$E2E_DIR/restored.png" || fail "the restored desktop differs from the one before"
# The double click on the bar gives the window back where it was.
expect_eq "$(dump_eval "$E2E_DIR/restored2.json" "[main()['iconic']] + main()['rect']")" \
  "$(dump_eval "$E2E_DIR/restored.json" "[main()['iconic']] + main()['rect']")" \
  "the main window restored by a double click"
