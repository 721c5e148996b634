#!/usr/bin/env bash
# The program in each look the system profile can give, as the user sees it: the main window,
# the About box, the confirmation, a failure message, the Open dialog (in a folder whose line is
# shortened from the middle), the Save As dialog and the minimised icon, compared with the
# golden images; and the close box, where the look has one, ends the program as Escape does.
source "$(dirname "$0")/lib.sh" || exit 1

cp "$E2E_DIR/win16.ini" "$E2E_DIR/win16.base"
# A folder deep enough that the Open dialog's folder line is shortened.
DEEP='C:\firmware\ketra\cdr420\releases\1997'
mkdir -p "$E2E_DIR/firmware/ketra/cdr420/releases/1997"

# name|Version|GuiFont|WinFlags|CTL3DV2.DLL|header border|ending
#   flat-system   Windows 3.1 without the 3-D controls library
#   ctl3d-system  Windows 3.1 with it: the program's dialogs and the system's in 3-D
#   3d-864        3.10 reported by the newer system with a GUI font (864): the Windows 95 look
#   3d-guifont    3.95 with the GUI font
#   3d-system     3.95 without one: the program keeps the system fonts, the system its own
for variant in "flat-system|3.10||0x0020|none|3|key" "ctl3d-system|3.10||0x0020|builtin|3|key" \
  "3d-864|3.10|Arial,-11|0x4020|builtin|4|box" "3d-guifont|3.95|Arial,-11|0x4020|builtin|4|box" \
  "3d-system|3.95||0x4020|builtin|4|box"; do
  IFS='|' read -r name version font flags ctl3d border ending <<<"$variant"
  cp "$E2E_DIR/win16.base" "$E2E_DIR/win16.ini"
  printf '[Windows]\nVersion=%s\nGuiFont=%s\nWinFlags=%s\n[Drivers]\nCTL3DV2.DLL=%s\n' "$version" \
    "$font" "$flags" "$ctl3d" >> "$E2E_DIR/win16.ini"
  if [ "$ending" = box ]; then end='click-caption close'; else end='key Escape'; fi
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
select 101 0
key Space alt
key N
wait-until 101 focus false
shot $E2E_DIR/minimised-$name.png
key Space alt
key R
wait-until 101 focus true
click "Update"
wait-window "Open" 10000
type "$DEEP"
key Return
wait-until 1152 text "*.hex"
dump $E2E_DIR/open-$name.json
shot $E2E_DIR/open-$name.png
type "C:\\firmware\\cdr420.hex"
key Return
wait-box 10000
shot $E2E_DIR/confirm-$name.png
key Escape
wait-gone
wait-window "Ketra CD-R Firmware Updater"
wait-until 1 enabled true
click "Update"
wait-window "Open" 10000
type "C:\\ZELNORAK.INI"
key Return
$(confirm_ok)
wait-box 60000
dump $E2E_DIR/failure-$name.json
shot $E2E_DIR/failure-$name.png
click "OK"
wait-gone
wait-window "Ketra CD-R Firmware Updater"
wait-until 1 enabled true
hold shift ctrl
click "Update"
release
wait-window "Open" 10000
type "C:\\firmware\\cdr420.hex"
key Return
wait-window "Save As" 10000
shot $E2E_DIR/save-$name.png
key Escape
wait-gone
wait-window "Ketra CD-R Firmware Updater"
wait-until 1 enabled true
$end
wait-gone
SCRIPT
  expect_rc 0
  # The close box (the Windows 95 looks) ends the program as Escape (the others) does.
  expect_nothing_left "$name: the end by $end"
  # The header's columns sit over the list's text: inside the list's border, 3 pixels wide on
  # systems before 3.95 (and 864) and 4 from then on.
  expect_eq "$(dump_eval "$E2E_DIR/main-$name.json" \
    "[find(100)['rect'][0] - find(101)['rect'][0], find(101)['rect'][2] - find(100)['rect'][2]]")" \
    "$border|$((2 * border))" "$name: the header's place over the list"
  expect_eq "$(dump_eval "$E2E_DIR/failure-$name.json" "[boxes()[0]['icon']]")" "stop" \
    "$name: the failure's icon"
  # The folder line keeps the drive and the last folders.
  line=$(dump_eval "$E2E_DIR/open-$name.json" "find(1088, top('Open')[0])['text']")
  case "$line" in
    'C:\...\'*'\releases\1997') ;;
    *) fail "$name: the folder line is \"$line\"" ;;
  esac
  for shot in main about minimised open confirm failure save; do
    expect_shot "$shot-$name" "$E2E_DIR/$shot-$name.png"
  done
done

# Windows 3.1 has no close box: a script that asks for one fails there, and says why.
cp "$E2E_DIR/win16.base" "$E2E_DIR/win16.ini"
printf '[Windows]\nVersion=3.10\nWinFlags=0x0020\n' >> "$E2E_DIR/win16.ini"
e2e_run <<SCRIPT
$STARTUP
click-caption close
SCRIPT
expect_rc 3
grep -q 'the current window has no close box' "$E2E_DIR/err.txt" ||
  fail "the Windows 3.1 frame answered for a close box"
