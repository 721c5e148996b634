#!/usr/bin/env bash
# One update watched as it runs: the stages light up in order, the bar is on while the stages
# measure themselves, the elapsed seconds count on while the drive rewrites its ROM, and after
# the end message the main window is enabled again.
source "$(dirname "$0")/lib.sh" || exit 1

# The stages in order: a large firmware file makes each stage take many turns of the message
# pump, and the script dumps the window tree at every turn.
python3 "$E2E_LIB_DIR/make_big_hex.py" "$E2E_DIR/firmware/big.hex" 1 300000
# Pieces that arrive at once keep the download to a few turns, so the dumps last to the ROM update.
bus_replace Device0.4 TransferKBps 0
bus_replace Device0.4 RomWriteMs 1000
e2e_run <<SCRIPT
$STARTUP
select 101 1
click "Update"
$(open_file 'C:\FIRMWARE\big.hex')
$(confirm_ok)
wait-window "Ketra CD-R Firmware Updater" 10000
expect 108 text "Waiting For ROM Update"
$(for i in $(seq 1500); do
  echo dump
  # Turns of the pump come with the file's buffers and the code's percentages, not with time.
  [ "$i" -eq 10 ] && echo "shot $E2E_DIR/stage-reading.png"
  [ "$i" -eq 200 ] && echo "shot $E2E_DIR/stage-edc.png"
done)
$(end_box "$E2E_DIR/end-big.json")
key Escape
wait-gone
SCRIPT
expect_rc 0
stages=$(python3 - "$E2E_DIR/out.txt" <<'PY'
import json, sys
text, decoder, at, seen = open(sys.argv[1]).read(), json.JSONDecoder(), 0, []
while True:
    while at < len(text) and text[at].isspace():
        at += 1
    if at >= len(text):
        break
    d, at = decoder.raw_decode(text, at)
    for w in d['windows']:
        items = {c['id']: c for c in w['children']}
        if 108 in items and 'kind' not in w:
            lit = [i for i in (105, 106, 107, 108) if items[i]['enabled']]
            bar = 'bar' if items[104]['enabled'] else 'nobar'
            # Each stage once, with the bar as it stood at the stage's last turn; a stage being
            # handed over counts as the new one.
            stage = str(max(lit)) if lit else 'none'
            if seen and seen[-1][0] == stage:
                seen[-1] = (stage, bar)
            else:
                seen.append((stage, bar))
# Under the end message every stage is off; whether a dump still came then is up to the pump.
if seen and seen[-1][0] == 'none':
    seen.pop()
print(' '.join('%s/%s' % state for state in seen))
PY
)
expect_eq "$stages" "105/bar 106/bar 107/bar 108/nobar" "the stages and the bar, in order"
expect_eq "$(dump_eval "$E2E_DIR/end-big.json" "[box_text(b) for b in boxes()]")" \
  "Firmware of selected CD-R unit is updated." "end message of the large image"
expect_shot e2e-stage-reading "$E2E_DIR/stage-reading.png"
expect_shot e2e-stage-edc "$E2E_DIR/stage-edc.png"

# The elapsed seconds and the screens of the stages: 24050 bytes at 24 KB/s, a third of a second
# a piece: the download ends within the first second, so its screen at 34 % shows "0 Sec." with
# two thirds of a second to spare, and the ROM rewrite begins two seconds before "3 Sec."; it
# lasts six seconds, two beyond "5 Sec.".
bus_replace Device0.4 TransferKBps 24
bus_replace Device0.4 RomWriteMs 6000
rm -f "$E2E_DIR/virtual-bus.state"

e2e_run <<SCRIPT
$(start_update 1 'C:\FIRMWARE\cdr420.hex')
wait-window "Ketra CD-R Firmware Updater" 10000
expect 108 text "Waiting For ROM Update"
expect 100 text "[0:4:0] KETRA CDR-420 1.21 1997/08/20"
expect 101 text "CDR420.HEX"
wait-until 107 enabled true
# Inside the timed transfer, its second piece of three (34 %, the graph's value in its first
# word): the screen of the stage.
wait-until 104 word:0 34
expect 105 enabled false
expect 106 enabled false
expect 107 enabled true
expect 108 enabled false
expect 104 enabled true
shot $E2E_DIR/stage-download.png
wait-until 108 enabled true
# While the drive rewrites its ROM the program looks at its queue only between the BUSY answers,
# five times a second: the dump comes first, then the checks, one a look.
wait-until 102 text "3 Sec."
dump $E2E_DIR/rom1.json
expect 105 enabled false
expect 106 enabled false
expect 107 enabled false
expect 108 enabled true
shot $E2E_DIR/stage-rom.png
wait-until 102 text "5 Sec."
dump $E2E_DIR/rom2.json
expect 108 enabled true
wait-box 20000
shot $E2E_DIR/end-success.png
dump $E2E_DIR/end.json
click "OK"
wait-gone
wait-window "Ketra CD-R Firmware Updater"
wait-until 1 enabled true
expect 101 enabled true
key Escape
wait-gone
SCRIPT
expect_rc 0
expect_shot e2e-stage-download "$E2E_DIR/stage-download.png"
expect_shot e2e-stage-rom "$E2E_DIR/stage-rom.png"
expect_shot e2e-end-success "$E2E_DIR/end-success.png"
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
