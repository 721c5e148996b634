#!/usr/bin/env bash
# The main window and the About box as the user sees them, in the flat and the 3-D look, with
# the system's GUI font and with the stock system fonts only, compared with the golden images.
source "$(dirname "$0")/lib.sh" || exit 1

cp "$E2E_DIR/win16.ini" "$E2E_DIR/win16.base"
# A system that reports 3.10 and has a GUI font is a newer one that draws the 3-D look itself, so
# the flat look comes with the system fonts only: there, 3-D is the 3-D controls library's.
for variant in "3d-guifont|3.95|Arial,-11|builtin" "3d-system|3.95||builtin" \
  "ctl3d-system|3.10||builtin" "flat-system|3.10||none"; do
  IFS='|' read -r name version font ctl3d <<<"$variant"
  cp "$E2E_DIR/win16.base" "$E2E_DIR/win16.ini"
  printf '[Windows]\nVersion=%s\nGuiFont=%s\n[Drivers]\nCTL3DV2.DLL=%s\n' "$version" "$font" \
    "$ctl3d" >> "$E2E_DIR/win16.ini"
  e2e_run <<SCRIPT
$STARTUP
shot $E2E_DIR/main-$name.png
dump $E2E_DIR/main-$name.json
click "About..."
wait-window "About Ketra CD-R Firmware Updater" 10000
shot $E2E_DIR/about-$name.png
click "OK"
wait-gone
wait-window "Ketra CD-R Firmware Updater"
wait-until 1 enabled true
key Escape
wait-gone
SCRIPT
  expect_rc 0
  # The header's columns sit over the list's text: inside the list's border, 3 pixels wide on
  # systems before 3.95 and 4 from then on.
  border=$([ "$version" = 3.95 ] && echo 4 || echo 3)
  expect_eq "$(dump_eval "$E2E_DIR/main-$name.json" \
    "[find(100)['rect'][0] - find(101)['rect'][0], find(101)['rect'][2] - find(100)['rect'][2]]")" \
    "$border|$((2 * border))" "$name: the header's place over the list"
  expect_shot "main-$name" "$E2E_DIR/main-$name.png"
  expect_shot "about-$name" "$E2E_DIR/about-$name.png"
done
