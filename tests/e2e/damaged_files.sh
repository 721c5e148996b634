#!/usr/bin/env bash
# Firmware files that must never reach a drive: a damaged record, a file cut short, the firmware of
# another model. Each ends the update with its one message before anything is sent, and the
# drive's flashed identity (its state file, revision and date) stays as it was. A sound file with
# comment lines and no end record still updates.
source "$(dirname "$0")/lib.sh" || exit 1

FW=$E2E_DIR/firmware
# Line 1 of the list: the CDR-420 at 0:4 (segment 1).
# One update of that drive with firmware file $1 (a DOS path); the end box goes to end.json (and
# the screen to end.png), the list after it to after.json.
update_with() {
  e2e_run <<SCRIPT
$(start_update 1 "$1")
$(end_box "$E2E_DIR/end.json" "$E2E_DIR/end.png")
expect 1 enabled true
expect 101 selection 1
dump $E2E_DIR/after.json
key Escape
wait-gone
SCRIPT
  expect_rc 0
}

# The sample firmware with comment lines among its records and without its end record.
{
  echo '; CDR-420 firmware 1.30, 97/09/15'
  sed -n '1,3p' "$FW/cdr420.hex"
  printf ';\r\n\r\n; the rest of the code\r\n'
  sed -e '1,3d' -e '$d' "$FW/cdr420.hex"
} > "$FW/comments.hex"
grep -q ':00000001FF' "$FW/comments.hex" && fail "the end record is still there"
update_with 'C:\FIRMWARE\comments.hex'
expect_eq "$(box_texts "$E2E_DIR/end.json")" "$UPDATED" "the file with comments"
expect_eq "$(state_of 0.4)" 'Revision="1.30" Date=97/09/15' "the state after the good file"
expect_eq "$(opcodes_of 0:4:0)" "00 3B 3B 3B 00" "the requests of the good file"
cp "$E2E_DIR/virtual-bus.state" "$E2E_DIR/state.before"
LIST_BEFORE=$(dump_eval "$E2E_DIR/after.json" "find(101)['items']")
expect_eq "$(dump_eval "$E2E_DIR/after.json" "find(101)['items'][1]")" \
  "[0:4:0] KETRA    CDR-420          1.30 1997/09/15" "the list line after the good file"

# $1 the file's name in firmware/; $2 the line number of the damage.
damaged() {
  echo "Firmware file is damaged (C:\\FIRMWARE\\${1^^}, line $2)."
}
# Line $2 of the sample with sed expression $3 applied to it, as firmware/$1.
edit_line() {
  sed -e "$2$3" "$FW/cdr420.hex" > "$FW/$1"
  cmp -s "$FW/$1" "$FW/cdr420.hex" && fail "$1: the edit changed nothing"
}
# One data digit of line 100 changed (the first, 0 for anything else and 1 for 0): its checksum
# no longer matches.
edit_line data-sum.hex 100 's/^\(:.........\)[1-9A-F]/\10/; t; 100s/^\(:.........\)0/\11/'
# The segment record (line 1, type 02) with its checksum off by one.
edit_line segment-sum.hex 1 's/EC\r$/ED\r/'
# The last record, the end record, with a wrong checksum.
edit_line last-sum.hex '$' 's/FF\r$/FE\r/'
# A length byte that asks for one byte more than line 50 holds.
edit_line length.hex 50 's/^:20/:21/'
# Cut in the middle of a line, as an interrupted copy leaves it.
head -c 30000 "$FW/cdr420.hex" > "$FW/cut.hex"
cut_line=$(($(head -c 30000 "$FW/cdr420.hex" | wc -l) + 1))
[ "$(tail -c 1 "$FW/cut.hex")" != $'\n' ] || fail "the cut is at a line end"

# name|DOS path|message|screenshot
for case in \
  "data-sum.hex|$(damaged data-sum.hex 100)|damaged" \
  "segment-sum.hex|$(damaged segment-sum.hex 1)|" \
  "last-sum.hex|$(damaged last-sum.hex "$(wc -l < "$FW/cdr420.hex")")|" \
  "length.hex|$(damaged length.hex 50)|" \
  "cut.hex|$(damaged cut.hex "$cut_line")|" \
  "wr24.hex|Firmware data not found in file (C:\\FIRMWARE\\WR24.HEX, Segment:1).|"; do
  IFS='|' read -r name message shot <<<"$case"
  update_with "C:\\FIRMWARE\\$name"
  expect_eq "$(dump_eval "$E2E_DIR/end.json" "[box_text(b) for b in boxes()] + [boxes()[0]['icon']]")" \
    "$message|stop" "$name: the message and its icon"
  grep -q '"kind": "messagebox"' "$E2E_DIR/after.json" && fail "$name: boxes after the end"
  # Nothing reached the drive: no request at all, and its identity as the good file left it.
  expect_eq "$(opcodes_of 0:4:0)" "" "$name: the requests sent"
  cmp -s "$E2E_DIR/virtual-bus.state" "$E2E_DIR/state.before" || fail "$name: the state file changed"
  expect_eq "$(dump_eval "$E2E_DIR/after.json" "find(101)['items']")" "$LIST_BEFORE" \
    "$name: the list after"
  [ -z "$shot" ] || expect_shot "e2e-end-$shot" "$E2E_DIR/end.png"
done
echo "all damaged files refused"
