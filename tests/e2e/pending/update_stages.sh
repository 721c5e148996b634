#!/usr/bin/env bash
# One update watched as it runs: the stages light up in order, the bar is on while the image is
# sent, the elapsed seconds count on while the drive rewrites its ROM, and after the end message
# the main window is enabled again. The drive is slowed down so that each stage lasts.
source "$(dirname "$0")/lib.sh" || exit 1

# 24050 bytes at 12 KB/s: two seconds of download; then three seconds of ROM rewriting.
bus_replace Device0.4 TransferKBps 12
bus_replace Device0.4 RomWriteMs 3000

e2e_run <<SCRIPT
$STARTUP
select 101 1
click "Update"
$(open_file 'C:\FIRMWARE\cdr420.hex')
$(confirm_ok)
wait-window "Ketra CD-R Firmware Updater" 10000
expect 108 text "Waiting For ROM Update"
expect 100 text "[0:4:0] KETRA CDR-420 1.21 1997/08/20"
expect 101 text "CDR420.HEX"
sleep 800
expect 105 enabled false
expect 106 enabled false
expect 107 enabled true
expect 108 enabled false
expect 104 enabled true
shot $E2E_DIR/stage-download.png
sleep 2700
expect 105 enabled false
expect 106 enabled false
expect 107 enabled false
expect 108 enabled true
dump $E2E_DIR/rom1.json
shot $E2E_DIR/stage-rom.png
sleep 1000
dump $E2E_DIR/rom2.json
wait-box 20000
shot $E2E_DIR/end-success.png
dump $E2E_DIR/end.json
click "OK"
wait-gone
sleep 300
wait-window "Ketra CD-R Firmware Updater"
expect 1 enabled true
expect 101 enabled true
key Escape
wait-gone
SCRIPT
expect_rc 0
# The elapsed seconds went on counting while the drive was busy.
seconds() {
  dump_eval "$1" "[int(find(102, w)['text'].split()[0]) for w in d['windows'] if any(c['id'] == 108 for c in w['children'])][0]"
}
first=$(seconds "$E2E_DIR/rom1.json")
second=$(seconds "$E2E_DIR/rom2.json")
[ "$first" -ge 2 ] && [ "$second" -gt "$first" ] || fail "elapsed seconds $first, then $second"
# While the box is up, the stages and the bar are greyed out and the main window stays disabled.
progress="top('Ketra CD-R Firmware Updater')"
expect_eq "$(dump_eval "$E2E_DIR/end.json" \
  "[find(i, w)['enabled'] for w in $progress if w.get('kind') != 'messagebox' and any(c['id'] == 108 for c in w['children']) for i in (104, 105, 106, 107, 108)]")" \
  "False|False|False|False|False" "stages and bar under the end message"
expect_eq "$(dump_eval "$E2E_DIR/end.json" "main()['enabled']")" "False" "main window under the end message"
