#!/usr/bin/env bash
# Runs in the guest (see init): the real program on the kernel's own SCSI stack, one check after
# the other, each printing "VMCHECK NAME PASS" or "VMCHECK NAME FAIL" with the reason below it.
#
# The drives: QEMU's scsi-cd on virtio-scsi (scsi0, target 3, identity VOSKEL WR-24, a blank
# disc in it), which refuses WRITE BUFFER as an unknown command, beside a disk (target 2, not
# to be listed nor named in any notice), and two CD-ROMs of scsi_debug
# (scsi1, targets 0 and 1, identity KETRA CDR-880), which take WRITE BUFFER mode 5 and then
# raise the unit attention "microcode has been changed" (06/3F/16) on the next command. The
# example settings accept both models. The last checks load the host drivers of QEMU's USB and
# AHCI drives (see "attachments" below). Root runs the program unless a check says otherwise; the
# nodes start each check as devtmpfs makes them (root's, mode 600).
#
# usage: guest_checks.sh PROGRAM SOURCE_DIR
set -uo pipefail

VM_EXE=$1
VM_SOURCE=$2
VM_HERE=$VM_SOURCE/tests/vm
BB=/busybox
failures=0

# scsi_debug: CD-ROMs with a drive's blank-padded identity; opts=1 logs every command it gets.
$BB insmod /modules/scsi_debug.ko ptype=5 num_tgts=2 max_luns=1 dev_size_mb=1 opts=1 \
  'inq_vendor="KETRA   "' 'inq_product="CDR-880         "' inq_rev=1.10 ||
  echo "VM-FAIL scsi_debug did not load"
SDEBUG=/sys/bus/pseudo/drivers/scsi_debug

# The sg node of the SCSI device H:C:T:L.
sg_of() {
  local d
  for d in /sys/class/scsi_device/"$1"/device/scsi_generic/*; do
    [ -e "$d" ] && echo "/dev/${d##*/}" && return 0
  done
  return 1
}
QEMU_CD=0:0:3:0
QEMU_DISK=0:0:2:0
DEBUG_CD0=1:0:0:0
DEBUG_CD1=1:0:1:0

# Every node back to what a normal user may not touch, as devtmpfs makes them without udev.
reset_nodes() {
  local n
  for n in /dev/sg*; do
    chown root:root "$n"
    chmod 600 "$n"
  done
}

# The commands scsi_debug logged for device $1 since the kernel log was last cleared, one CDB a
# line in upper case, as the program's trace writes them.
kernel_cdbs() {
  dmesg | grep " $1: scsi_debug: tag=" | sed 's/.* cmd //; s/ *$//' | tr 'a-f' 'A-F'
}

# Runs check $1 (a function) in a subshell of its own with the scenario helpers of tests/e2e.
# The emulated processor may be slow (and the host busy with other tests), so each run may take
# four minutes.
check() {
  local name=$1 log=/tmp/check-$1.log
  dmesg -C
  reset_nodes
  if (E2E_TIMEOUT=240 && source "$VM_SOURCE/tests/e2e/lib.sh" "$VM_EXE" && vm_install &&
    "$name") >"$log" 2>&1; then
    echo "VMCHECK $name PASS"
  else
    echo "VMCHECK $name FAIL"
    sed 's/^/    /' "$log" | tail -40
    failures=$((failures + 1))
    # The scenario's files and the kernel's log go to the host's output folder.
    local kept
    kept=$(sed -n 's/^scenario files kept in //p' "$log" | tail -1)
    mkdir -p "/out/$name"
    [ -n "$kept" ] && cp -r "$kept"/. "/out/$name/"
    dmesg >"/out/$name/dmesg.txt"
  fi
}

# The scenario install of lib.sh, on the sg driver, usable by the normal user "tester"; the runs
# of lib.sh wait a minute where its scripts wait ten seconds for a window or a box.
vm_install() {
  sed -i 's/^winaspi.dll=virtual$/winaspi.dll=sg/' "$E2E_DIR/win16.ini"
  grep -qx 'winaspi.dll=sg' "$E2E_DIR/win16.ini" || fail "the install is not on the sg driver"
  chown -R tester:tester "$E2E_DIR"
  chmod 755 "$E2E_DIR"
  STARTUP=$(patient <<<"$STARTUP")
  eval "lib_$(declare -f e2e_run)"
  eval "lib_$(declare -f e2e_run_bg)"
  e2e_run() { lib_e2e_run "$@" < <(patient); }
  e2e_run_bg() { lib_e2e_run_bg "$@" < <(patient); }
}
patient() {
  sed -E 's/^((wait-window "[^"]*")|wait-box) 10000$/\1 60000/'
}

# e2e_run as another user: $1 is the setpriv options, the script comes on standard input.
run_as() {
  local who=$1
  shift
  patient >"$E2E_DIR/script.txt"
  (cd "$E2E_DIR" && TZ=UTC XDG_RUNTIME_DIR="$E2E_DIR/run" WIN16_DISPLAY=headless \
    WIN16_SCRIPT="$E2E_DIR/script.txt" WIN16_TRACE=aspi HOME="$E2E_DIR" \
    timeout "$E2E_TIMEOUT" setpriv $who ./zelnorak "$@" >"$E2E_DIR/out.txt" 2>"$E2E_DIR/err.txt")
  E2E_RC=$?
  e2e_keep_trace
}
TESTER='--reuid=1000 --regid=1000 --init-groups'

# Script lines of an update of the selected drive with firmware/$1, confirmed, to its end message
# (dumped to end.json).
update_lines() {
  printf 'click "Update"\n'
  open_file "C:\\FIRMWARE\\$1"
  confirm_ok
  end_box "$E2E_DIR/end.json"
}

# The texts of the message boxes in a dump, joined with |.
box_texts() {
  dump_eval "$1" "[box_text(b) for b in boxes()]"
}

LINE_QEMU='[0:3:0] VOSKEL   WR-24            2.10'
LINE_CD0='[1:0:0] KETRA    CDR-880          1.10'
LINE_CD1='[1:1:0] KETRA    CDR-880          1.10'
UPDATED='Firmware of selected CD-R unit is updated.'

# The scan finds the three drives through their sg nodes (not the disk) and sends them only
# INQUIRY.
scan() {
  e2e_run <<SCRIPT
$STARTUP
expect 101 items "$LINE_QEMU|$LINE_CD0|$LINE_CD1"
dump $E2E_DIR/main.json
key Escape
wait-gone
SCRIPT
  expect_rc 0
  expect_eq "$(box_texts "$E2E_DIR/main.json")" "" "message boxes"
  ! grep -q 'SCSI Device Access' "$E2E_DIR/err.txt" || fail "a notice although every node opened"
  expect_eq "$(grep '^aspi: [0-9]:[0-9]:0 cdb' "$E2E_DIR/err.txt" | grep -vc 'cdb 12 ')" 0 \
    "requests other than INQUIRY"
  expect_eq "$(kernel_cdbs $DEBUG_CD0 | cut -c1-2 | sort -u)" "12" "what scsi_debug got"
}

# Checks that the WRITE BUFFER commands of the trace to $1 (A:T:L) are the ones the kernel
# delivered to $2 (H:C:T:L), in order, and that they are $3 in number with the retries.
same_write_buffers() {
  local sent got
  sent=$(trace_of "$1" | grep '^cdb 3B' | sed 's/^cdb //; s/ data.*//')
  got=$(kernel_cdbs "$2" | grep '^3B')
  expect_eq "$got" "$sent" "WRITE BUFFER commands that reached the device"
  expect_eq "$(echo "$got" | grep -c .)" "$3" "WRITE BUFFER commands, retries included"
}

# In pieces: each piece but the first meets the unit attention that the one before raised, and
# is sent again; the last TEST UNIT READY meets it too. Then the bus is scanned again.
chunked_update() {
  e2e_run <<SCRIPT
$STARTUP
select 101 1
expect 102 checked true
$(update_lines cdr880.hex)
expect 101 items "$LINE_QEMU|$LINE_CD0|$LINE_CD1"
key Escape
wait-gone
SCRIPT
  expect_rc 0
  expect_eq "$(box_texts "$E2E_DIR/end.json")" "$UPDATED" "the end message"
  # 40050 bytes: four pieces of 8192 and one of 7282 (control byte 80), four of them twice.
  same_write_buffers 1:0:0 $DEBUG_CD0 9
  expect_eq "$(kernel_cdbs $DEBUG_CD0 | grep '^3B' | sort -u | awk '{print $5 $6 "/" $8 $9 "/" $10}' | tr '\n' ' ')" \
    "0000/2000/C0 2000/2000/C0 4000/2000/C0 6000/2000/C0 8000/1C72/80 " "the pieces"
  expect_eq "$(trace_of 1:0:0 | grep -c 'sense 06/3F/16')" 5 "unit attentions ridden out"
  expect_eq "$(dmesg | grep -c 'microcode has been changed without reset')" 5 \
    "unit attentions the kernel reported"
  expect_eq "$(opcodes_of 1:0:0)" "00 3B 3B 3B 3B 3B 3B 3B 3B 3B 00" "the update's requests"
  # The rescan after the success: INQUIRY again, after the last TEST UNIT READY.
  expect_eq "$(trace_of 1:0:0 | awk '{print $2}' | tail -1)" "12" "the rescan's INQUIRY"
}

# In one piece: the box cleared, one WRITE BUFFER with the whole image.
whole_update() {
  e2e_run <<SCRIPT
$STARTUP
select 101 2
click 102
expect 102 checked false
$(update_lines cdr880.hex)
expect 101 items "$LINE_QEMU|$LINE_CD0|$LINE_CD1"
key Escape
wait-gone
SCRIPT
  expect_rc 0
  expect_eq "$(box_texts "$E2E_DIR/end.json")" "$UPDATED" "the end message"
  same_write_buffers 1:1:0 $DEBUG_CD1 1
  expect_eq "$(kernel_cdbs $DEBUG_CD1 | grep '^3B')" "3B 05 00 00 00 00 00 9C 72 80" "the image"
  expect_eq "$(trace_of 1:1:0 | grep -c 'sense 06/3F/16')" 1 "the unit attention after it"
  expect_eq "$(trace_of 1:1:0 | awk '{print $2}' | tail -1)" "12" "the rescan's INQUIRY"
}

# Dump mode: the image goes to the file, the drive gets its two TEST UNIT READY and nothing else.
dump_mode() {
  e2e_run <<SCRIPT
$STARTUP
select 101 1
hold shift ctrl
click "Update"
release
$(open_file 'C:\FIRMWARE\cdr880.hex')
$(save_file 'C:\IMAGE.BIN')
$(end_box "$E2E_DIR/end.json")
key Escape
wait-gone
SCRIPT
  expect_rc 0
  expect_eq "$(box_texts "$E2E_DIR/end.json")" "$UPDATED" "the end message"
  python3 "$VM_SOURCE/tests/e2e/image_oracle.py" "$E2E_DIR/firmware/cdr880.hex" 2 \
    "$E2E_DIR/expected.bin"
  cmp "$E2E_DIR/IMAGE.BIN" "$E2E_DIR/expected.bin" || fail "the dump file differs from the image"
  expect_eq "$(kernel_cdbs $DEBUG_CD0 | grep -v '^12')" "$(printf '00 00 00 00 00 00\n%.0s' 1 2)" \
    "what scsi_debug got besides INQUIRY"
}

# QEMU's drive knows no WRITE BUFFER: one message with the settings' text for ILLEGAL REQUEST,
# and the main window works on.
refused() {
  e2e_run <<SCRIPT
$STARTUP
select 101 0
expect 102 checked false
$(update_lines wr24.hex)
expect 101 enabled true
expect "Update" enabled true
select 101 1
expect 102 checked true
dump $E2E_DIR/after.json
key Escape
wait-gone
SCRIPT
  expect_rc 0
  expect_eq "$(box_texts "$E2E_DIR/end.json")" \
    "SCSI error (code:05h, The drive refused the command or its data) detected." "the message"
  expect_eq "$(box_texts "$E2E_DIR/after.json")" "" "boxes after it"
  expect_eq "$(trace_of 0:3:0 | grep 'cdb 3B' | grep -o 'sense .*')" "sense 05/20/00" \
    "QEMU's answer to WRITE BUFFER"

}

# A command that never comes back: the kernel gives it up after the profile's time-out, the
# user gets the host adapter message, and the elapsed seconds count on while it hangs (from 3 to
# 4 in the download stage, where nothing but the first piece is under way).
timeout_check() {
  cat >>"$E2E_DIR/win16.ini" <<INI
SgTimeout=6
SgDownloadTimeout=6
INI
  # The program's commands to scsi_debug: two INQUIRY in the scan, TEST UNIT READY, then the
  # first WRITE BUFFER, which is the fourth and gets no answer.
  echo 5 >$SDEBUG/opts
  echo 4 >$SDEBUG/every_nth
  e2e_run <<SCRIPT
$STARTUP
select 101 1
click "Update"
$(open_file 'C:\FIRMWARE\cdr880.hex')
$(confirm_ok)
wait-window "Ketra CD-R Firmware Updater"
wait-until 102 text "3 Sec." 60000
expect 107 enabled true
wait-until 102 text "4 Sec." 60000
expect 107 enabled true
$(end_box "$E2E_DIR/end.json")
expect 101 enabled true
key Escape
wait-gone
SCRIPT
  echo 0 >$SDEBUG/every_nth
  echo 1 >$SDEBUG/opts
  expect_rc 0
  expect_eq "$(box_texts "$E2E_DIR/end.json")" \
    "Host Adapter error (code:09h, The command took too long and was given up) detected." \
    "the message"
  expect_eq "$(trace_of 1:0:0 | grep 'cdb 3B' | head -1 | grep -o 'host ..')" "host 09" \
    "the first WRITE BUFFER's host status"
}

# The drive goes (deleted through sysfs) while the confirmation is shown: the update fails with
# the host adapter message for a drive that does not answer, and the main window works on.
deleted() {
  mkfifo "$E2E_DIR/hold"
  chmod 666 "$E2E_DIR/hold"
  e2e_run_bg <<SCRIPT
$STARTUP
select 101 2
click "Update"
$(open_file 'C:\FIRMWARE\cdr880.hex')
wait-box 60000
dump $E2E_DIR/confirm.json
dump $E2E_DIR/hold
click "OK"
wait-gone
$(end_box "$E2E_DIR/end.json")
expect 101 enabled true
key Escape
wait-gone
SCRIPT
  # The program writes the first dump, then blocks on the pipe until it is read.
  local i
  for i in $(seq 2400); do
    [ -e "$E2E_DIR/confirm.json" ] && break
    kill -0 "$E2E_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -e "$E2E_DIR/confirm.json" ] || { cat "$E2E_DIR/hold" >/dev/null & e2e_wait_bg; fail "no confirmation"; }
  echo 1 >/sys/class/scsi_device/$DEBUG_CD1/device/delete
  cat "$E2E_DIR/hold" >/dev/null
  e2e_wait_bg
  expect_rc 0
  expect_eq "$(box_texts "$E2E_DIR/end.json")" \
    "Host Adapter error (code:11h, The drive does not answer on the SCSI bus) detected." \
    "the message"
  expect_eq "$(trace_of 1:1:0 | grep -c 'cdb 3B')" 0 "WRITE BUFFER to the vanished drive"
  grep -q 'sg: /dev/sg[0-9]*: device gone' "$E2E_DIR/err.txt" || fail "no trace of the device going"
  # Back for the checks that follow, under a node name of its own.
  echo "0 1 0" >/sys/class/scsi_host/host1/scan
  sg_of $DEBUG_CD1 >/dev/null || fail "the drive did not come back"
}

# The kernel's rule that the driver follows: through a node opened read-only WRITE BUFFER is
# refused unless the caller holds CAP_SYS_RAWIO; read-write needs no capability.
kernel_filter() {
  local node
  node=$(sg_of $DEBUG_CD0)
  chmod 644 "$node"
  expect_eq "$(setpriv $TESTER python3 "$VM_HERE/sg_probe.py" "$node" ro tur)" \
    "ok status=00 host=00 driver=00" "TEST UNIT READY, read-only"
  expect_eq "$(setpriv $TESTER python3 "$VM_HERE/sg_probe.py" "$node" ro inquiry)" \
    "ok status=00 host=00 driver=00" "INQUIRY, read-only"
  expect_eq "$(setpriv $TESTER python3 "$VM_HERE/sg_probe.py" "$node" ro writebuffer)" \
    "errno=EPERM" "WRITE BUFFER, read-only"
  expect_eq "$(setpriv $TESTER --inh-caps=+sys_rawio --ambient-caps=+sys_rawio \
    python3 "$VM_HERE/sg_probe.py" "$node" ro writebuffer | cut -c1-2)" "ok" \
    "WRITE BUFFER, read-only with CAP_SYS_RAWIO"
  chgrp cdrom "$node"
  chmod 660 "$node"
  expect_eq "$(setpriv $TESTER python3 "$VM_HERE/sg_probe.py" "$node" rw writebuffer | cut -c1-2)" \
    "ok" "WRITE BUFFER, read-write through the group"
}

# A normal user: QEMU's node closed to it, one scsi_debug node read-only, the other read-write
# through the group cdrom. One notice names the two it cannot update and says what to do, the
# main window lists the third (on host adapter 0: adapters are the hosts of the nodes that
# opened), and the update of that one works without any capability.
mixed_access() {
  local qemu cd0 cd1
  qemu=$(sg_of $QEMU_CD) cd0=$(sg_of $DEBUG_CD0) cd1=$(sg_of $DEBUG_CD1)
  chmod 644 "$cd0"
  chgrp cdrom "$cd1"
  chmod 660 "$cd1"
  run_as "$TESTER" <<SCRIPT
wait-box 60000
dump $E2E_DIR/notice.json
shot $E2E_DIR/notice.png
click "OK"
wait-gone
$STARTUP
expect 101 items "[0:1:0] KETRA    CDR-880          1.10"
$(update_lines cdr880.hex)
key Escape
wait-gone
SCRIPT
  expect_rc 0
  local text
  text=$(box_texts "$E2E_DIR/notice.json")
  expect_eq "$(dump_eval "$E2E_DIR/notice.json" "[b['text'] for b in boxes()]")" \
    "SCSI Device Access" "the notice's caption"
  echo "$text" | grep -qF "$qemu (VOSKEL WR-24): it does not open (permission denied)." ||
    fail "the notice does not name $qemu: $text"
  echo "$text" | grep -qF "$cd0 (KETRA CDR-880): it opens only for reading." ||
    fail "the notice does not name $cd0: $text"
  echo "$text" | grep -qF "No group may write $qemu and $cd0: a udev rule" ||
    fail "the notice gives no advice: $text"
  ! echo "$text" | grep -qF "$cd1" || fail "the notice names the usable $cd1"
  ! echo "$text" | grep -qF "$(sg_of $QEMU_DISK)" || fail "the notice names the disk"
  expect_eq "$(grep -c '^win16: SCSI Device Access: ' "$E2E_DIR/err.txt")" 5 \
    "notice lines on standard error"
  expect_eq "$(box_texts "$E2E_DIR/end.json")" "$UPDATED" "the end message"
  expect_eq "$(kernel_cdbs $DEBUG_CD1 | grep -c '^3B')" 9 "WRITE BUFFER commands to $cd1"
  cp "$E2E_DIR/notice.png" /out/notice-access.png
}

# Nothing the user may open, here as an account outside the group cdrom: the notice, with the
# advice for each kind of node, then the program's own "CD-R unit not found.".
no_access() {
  local qemu cd0 cd1
  qemu=$(sg_of $QEMU_CD) cd0=$(sg_of $DEBUG_CD0) cd1=$(sg_of $DEBUG_CD1)
  chmod 644 "$cd0"
  chgrp cdrom "$cd1"
  chmod 660 "$cd1"
  run_as '--reuid=1000 --regid=1000 --clear-groups' <<SCRIPT
wait-box 60000
dump $E2E_DIR/notice.json
shot $E2E_DIR/notice.png
click "OK"
wait-gone
wait-box 60000
dump $E2E_DIR/second.json
click "OK"
SCRIPT
  expect_rc 0
  cp "$E2E_DIR/notice.png" /out/notice-no-access.png
  local text
  text=$(box_texts "$E2E_DIR/notice.json")
  local want
  for want in "These drives cannot be updated from your account, so they are not listed:" \
    "$qemu (VOSKEL WR-24): it does not open (permission denied)." \
    "$cd0 (KETRA CDR-880): it opens only for reading." \
    "$cd1 (KETRA CDR-880): it does not open (permission denied)." \
    "The group \"cdrom\" may read and write $cd1: add your account to it (sudo usermod -aG cdrom \$USER) and log in again." \
    "No group may write $qemu and $cd0: a udev rule"; do
    echo "$text" | grep -qF -- "$want" || fail "the notice does not say: $want
$text"
  done
  ! echo "$text" | grep -qF "$(sg_of $QEMU_DISK)" || fail "the notice names the disk"
  expect_eq "$(box_texts "$E2E_DIR/second.json")" "CD-R unit not found." "the program's message"
}

# CAP_SYS_RAWIO lets every command through a read-only node, so such a node is offered (the
# notice names the two closed ones).
rawio() {
  chmod 644 "$(sg_of $DEBUG_CD0)"
  run_as "$TESTER --inh-caps=+sys_rawio --ambient-caps=+sys_rawio" <<SCRIPT
wait-box 60000
click "OK"
wait-gone
$STARTUP
expect 101 items "[0:0:0] KETRA    CDR-880          1.10"
$(update_lines cdr880.hex)
key Escape
wait-gone
SCRIPT
  expect_rc 0
  expect_eq "$(box_texts "$E2E_DIR/end.json")" "$UPDATED" "the end message"
  grep -q "read-only, but CAP_SYS_RAWIO lets every command through" "$E2E_DIR/err.txt" ||
    fail "no trace of the read-only node"
}

# Without the sg module there is no node at all: the notice says to load it.
no_sg_module() {
  $BB rmmod sg || fail "sg did not unload"
  e2e_run <<SCRIPT
wait-box 60000
dump $E2E_DIR/notice.json
shot $E2E_DIR/notice.png
click "OK"
wait-gone
wait-box 60000
dump $E2E_DIR/second.json
click "OK"
SCRIPT
  $BB insmod /modules/sg.ko
  cp "$E2E_DIR/notice.png" /out/notice-no-sg.png
  expect_rc 0
  box_texts "$E2E_DIR/notice.json" | grep -qF 'the Linux SCSI generic driver (sg) is not loaded' || fail "the notice"
  expect_eq "$(box_texts "$E2E_DIR/second.json")" "CD-R unit not found." "the program's message"
}

# The attachments users' drives come through, loaded after the checks above so that those keep
# their adapters: QEMU's usb-bot on xHCI (super speed) and on EHCI (high speed), usb-uas on
# xHCI and ide-cd on AHCI, each a scsi-cd (or ATAPI drive) with a blank disc, told apart by their
# revisions. The example settings accept the model WR-24 of VOSKEL; the ATAPI drive's vendor and
# product are QEMU's own, which a [ValidUnits] line of these checks' settings adds. Each host takes at most
# so many bytes in one request, as the kernel's queue limits say.
ATTACHMENTS="usb2_bot ahci uas usb3_bot"
declare -A ATT_REV=([usb3_bot]=3.00 [usb2_bot]=2.00 [uas]=4.00 [ahci]=5.00)
declare -A ATT_LIMIT=([usb3_bot]=1048576 [usb2_bot]=122880 [uas]=524288 [ahci]=131072)
declare -A ATT_VENDOR=([usb3_bot]=VOSKEL [usb2_bot]=VOSKEL [uas]=VOSKEL [ahci]=QEMU)
declare -A ATT_PRODUCT=([usb3_bot]=WR-24 [usb2_bot]=WR-24 [uas]=WR-24 [ahci]="QEMU DVD-ROM")
# What the checks learn of them: "NAME NODE ADAPTER LIST-INDEX" a line.
ATT_FACTS=/tmp/attachments.txt

# The SCSI device (H:C:T:L) whose revision is $1.
device_of_rev() {
  local d
  for d in /sys/class/scsi_device/*; do
    grep -q "^$1" "$d/device/rev" 2>/dev/null && echo "${d##*/}" && return 0
  done
  return 1
}

# The host drivers, and the drives they find (USB enumeration takes its moments; the emulated
# processor may be slow): every drive with its sg node, or a failure after a minute.
load_attachments() {
  local m name i
  for m in libata libahci ahci xhci_hcd xhci_pci ehci_hcd ehci_pci; do
    $BB insmod /modules/$m.ko || fail "insmod $m"
  done
  $BB insmod /modules/usb_storage.ko delay_use=0 || fail "insmod usb_storage"
  $BB insmod /modules/uas.ko || fail "insmod uas"
  for name in $ATTACHMENTS; do
    for i in $(seq 600); do
      dev=$(device_of_rev "${ATT_REV[$name]}") && sg_of "$dev" >/dev/null && break
      sleep 0.1
    done
    sg_of "$(device_of_rev "${ATT_REV[$name]}")" >/dev/null || fail "no sg node for $name"
  done
}

# Settings that also accept the ATAPI drive, and a firmware file whose image is above every
# one of these hosts' limits (1.25 MiB of data for the segment of the model WR-24).
attachment_install() {
  sed -i 's/^Unit3=VOSKEL,WR-24,3,0$/&\nUnit4=QEMU,QEMU DVD-ROM,3,0/' "$E2E_DIR/ZELNORAK.INI"
  grep -q '^Unit4=QEMU' "$E2E_DIR/ZELNORAK.INI" || fail "the settings have no line for QEMU"
  python3 "$VM_SOURCE/tests/e2e/make_big_hex.py" "$E2E_DIR/firmware/BIG.HEX" 3 1310720
}
LIST_LINE_FORMAT='[%s:0:0] %-8s %-16s %s'

# Every drive is listed, on an adapter of its own, and the driver learnt its host's limit.
attachments() {
  load_attachments
  attachment_install
  e2e_run <<SCRIPT
$STARTUP
dump $E2E_DIR/main.json
key Escape
wait-gone
SCRIPT
  expect_rc 0
  local items name node adapter line index
  items=$(dump_eval "$E2E_DIR/main.json" "find(101)['items']")
  : >"$ATT_FACTS"
  for name in $ATTACHMENTS; do
    node=$(sg_of "$(device_of_rev "${ATT_REV[$name]}")")
    adapter=$(sed -n "s|^aspi: sg: $node is \([0-9]*\):0:0 (scsi[0-9]*, type 5, at most \([0-9]*\) bytes a request)$|\1 \2|p" \
      "$E2E_DIR/err.txt")
    expect_eq "${adapter#* }" "${ATT_LIMIT[$name]}" "the limit the driver learnt for $name ($node)"
    adapter=${adapter% *}
    # shellcheck disable=SC2059
    line=$(printf "$LIST_LINE_FORMAT" "$adapter" "${ATT_VENDOR[$name]}" "${ATT_PRODUCT[$name]}" \
      "${ATT_REV[$name]}")
    index=$(echo "$items" | tr '|' '\n' | grep -nxF "$line" | cut -d: -f1)
    [ -n "$index" ] || fail "$name ($node) is not listed as '$line': $items"
    echo "$name $node $adapter $((index - 1))" >>"$ATT_FACTS"
  done
}

# Script lines of an update of the selected drive with BIG.HEX, up to the confirmation.
big_update_lines() {
  printf 'click "Update"\n'
  open_file 'C:\FIRMWARE\BIG.HEX'
  confirm_ok
}

# A whole image above a host's limit never reaches the drive, on every attachment: the driver
# says once which node, how large and the host's limit, and the update ends with E6h, in words
# that tell the user about the check box.
whole_above_limit() {
  attachment_install
  local script name node adapter index
  script=$STARTUP
  while read -r name node adapter index; do
    script+=$'\n'"select 101 $index"$'\n'"expect 102 checked false"
    script+=$'\n'"$(big_update_lines)"
    script+=$'\n'"wait-box 120000"$'\n'"dump $E2E_DIR/notice-$name.json"
    script+=$'\n'"shot $E2E_DIR/notice-$name.png"
    script+=$'\n'"click \"OK\""$'\n'"wait-gone"
    script+=$'\n'"$(end_box "$E2E_DIR/end-$name.json" "$E2E_DIR/end-$name.png")"
  done <"$ATT_FACTS"
  e2e_run <<SCRIPT
$script
key Escape
wait-gone
SCRIPT
  expect_rc 0
  local size limit text
  while read -r name node adapter index; do
    size=$(trace_of "$adapter:0:0" | sed -n 's/^cdb 3B .* data \([0-9]*\) out status E6 .*/\1/p')
    [ -n "$size" ] || fail "$name: no WRITE BUFFER refused with E6: $(trace_of "$adapter:0:0")"
    expect_eq "$(trace_of "$adapter:0:0" | grep 'cdb 3B' | grep -vc 'status E6')" 0 \
      "WRITE BUFFER commands to $name that went to the kernel"
    limit=${ATT_LIMIT[$name]}
    text=$(box_texts "$E2E_DIR/notice-$name.json")
    echo "$text" | grep -qF "A request of $size bytes to $node (${ATT_VENDOR[$name]} ${ATT_PRODUCT[$name]}) was not sent: the host adapter the drive is attached through takes at most $limit bytes" ||
      fail "$name: the notice: $text"
    expect_eq "$(box_texts "$E2E_DIR/end-$name.json")" \
      'ASPI error (code:E6h, Too much for the host at once: if the drive takes pieces, tick "Support Extended Write Buffer") detected.' \
      "$name: the message"
  done <"$ATT_FACTS"
  expect_eq "$(grep -c "^win16: SCSI Device Access: A request of" "$E2E_DIR/err.txt")" 4 \
    "notices on standard error"
  cp "$E2E_DIR/notice-usb2_bot.png" /out/notice-too-big.png
  cp "$E2E_DIR/end-usb2_bot.png" /out/end-too-big.png
}

# In pieces, the same image goes out to every attachment: the first 8192 bytes reach the drive,
# which (being QEMU's) knows no WRITE BUFFER and refuses it.
pieces_go_out() {
  attachment_install
  local script name node adapter index ticked=
  script=$STARTUP
  while read -r name node adapter index; do
    script+=$'\n'"select 101 $index"
    # The drives of one model share its settings line, whose box the first click ticks.
    if [ "${ATT_VENDOR[$name]}" = QEMU ] || [ -z "$ticked" ]; then
      script+=$'\n'"click 102"
      [ "${ATT_VENDOR[$name]}" = QEMU ] || ticked=1
    fi
    script+=$'\n'"expect 102 checked true"
    script+=$'\n'"$(big_update_lines)"
    script+=$'\n'"$(end_box "$E2E_DIR/end-$name.json")"
  done <"$ATT_FACTS"
  e2e_run <<SCRIPT
$script
key Escape
wait-gone
SCRIPT
  expect_rc 0
  while read -r name node adapter index; do
    expect_eq "$(box_texts "$E2E_DIR/end-$name.json")" \
      "SCSI error (code:05h, The drive refused the command or its data) detected." "$name: the message"
    expect_eq "$(trace_of "$adapter:0:0" | grep 'cdb 3B' | sed 's/ host.*sense/ sense/')" \
      "cdb 3B 05 00 00 00 00 00 20 00 C0 data 8192 out status 04 sense 05/20/00" \
      "$name: the first piece and the drive's answer"
  done <"$ATT_FACTS"
  ! grep -q 'SCSI Device Access' "$E2E_DIR/err.txt" || fail "a notice for pieces that fit"
}

# A USB drive that takes firmware: a mass-storage gadget on dummy_hcd (a USB 2 host and device
# controller in one), FunctionFS, Bulk-Only Transport, whose SCSI side is the emulated drive of
# the virtual bus (tests/vm/gadget_drive.cpp), so that the updater's commands go through the
# guest's usb-storage, over USB, to a drive that checks and takes the image. It stays up from
# the first of these checks to the last.
GADGET=/sys/kernel/config/usb_gadget/fwdrive
GADGET_FFS=/dev/ffs-fwdrive
GADGET_EXE=$(dirname "$VM_EXE")/tests/vm/vm_gadget_drive
GADGET_REV=6.00
GADGET_FACTS=/tmp/gadget.txt

start_gadget() {
  local m i
  [ -d /sys/module/usb_storage ] || load_attachments
  for m in dummy_hcd libcomposite usb_f_fs; do
    [ -d /sys/module/$m ] || $BB insmod /modules/$m.ko || fail "insmod $m"
  done
  [ -d /sys/kernel/config/usb_gadget ] || mount -t configfs none /sys/kernel/config
  mkdir -p $GADGET/strings/0x409 $GADGET/configs/c.1/strings/0x409 $GADGET/functions/ffs.fwdrive
  echo 0x1d6b >$GADGET/idVendor
  echo 0x0104 >$GADGET/idProduct
  echo "USB CD-R" >$GADGET/strings/0x409/product
  echo "0001" >$GADGET/strings/0x409/serialnumber
  echo "Drive" >$GADGET/configs/c.1/strings/0x409/configuration
  [ -e $GADGET/configs/c.1/ffs.fwdrive ] || ln -s $GADGET/functions/ffs.fwdrive $GADGET/configs/c.1/
  mkdir -p $GADGET_FFS
  mount -t functionfs fwdrive $GADGET_FFS || fail "mount of FunctionFS"
  # The drive: KETRA CDR-880 (the settings take it in pieces), a disc in it, and pieces that take
  # a quarter of a second each, so that a pull-out can land in the middle of one.
  cat >/tmp/gadget-bus.ini <<BUS
[Bus]
Adapters=1
[Adapter0]
[Device0.0]
Type=cdrom
Vendor=KETRA
Product=CDR-880
Revision=$GADGET_REV
Date=97/05/01
Disc=1
Chunked=1
TransferKBps=32
RomWriteMs=0
BUS
  setsid "$GADGET_EXE" $GADGET_FFS /tmp/gadget-bus.ini >/tmp/gadget.log 2>&1 </dev/null &
  for i in $(seq 300); do [ -e $GADGET_FFS/ep1 ] && break; sleep 0.1; done
  [ -e $GADGET_FFS/ep1 ] || fail "the gadget wrote no descriptors: $(cat /tmp/gadget.log)"
  bind_gadget
}

bind_gadget() {
  local i dev
  echo dummy_udc.0 >$GADGET/UDC || fail "the gadget did not bind"
  for i in $(seq 600); do
    dev=$(device_of_rev $GADGET_REV) && sg_of "$dev" >/dev/null && break
    sleep 0.1
  done
  dev=$(device_of_rev $GADGET_REV) || fail "usb-storage found no drive on the gadget: $(dmesg | tail -5)"
  # The CD-ROM driver's media polling would take the drive's unit attention before the updater.
  local block
  for block in /sys/class/scsi_device/$dev/device/block/*; do
    [ -e "$block/events_poll_msecs" ] && echo 0 >"$block/events_poll_msecs"
  done
}

# The gadget's drive is listed with the limit of its USB 2 host.
gadget_listed() {
  start_gadget
  e2e_run <<SCRIPT
$STARTUP
dump $E2E_DIR/main.json
key Escape
wait-gone
SCRIPT
  expect_rc 0
  local node adapter line index items
  node=$(sg_of "$(device_of_rev $GADGET_REV)")
  adapter=$(sed -n "s|^aspi: sg: $node is \([0-9]*\):0:0 (scsi[0-9]*, type 5, at most 122880 bytes a request)$|\1|p" \
    "$E2E_DIR/err.txt")
  [ -n "$adapter" ] || fail "no trace of $node with 120 KiB: $(grep "sg: $node" "$E2E_DIR/err.txt")"
  # shellcheck disable=SC2059
  line="$(printf "$LIST_LINE_FORMAT" "$adapter" KETRA CDR-880 $GADGET_REV) 1997/05/01"
  items=$(dump_eval "$E2E_DIR/main.json" "find(101)['items']")
  index=$(echo "$items" | tr '|' '\n' | grep -nxF "$line" | cut -d: -f1)
  [ -n "$index" ] || fail "the gadget's drive is not listed as '$line': $items"
  echo "$node $adapter $((index - 1))" >"$GADGET_FACTS"
}

# An update in pieces through usb-storage: every piece reaches the drive model, which checks the
# image, takes it and raises a unit attention that the last TEST UNIT READY rides out.
gadget_chunked() {
  local node adapter index
  read -r node adapter index <"$GADGET_FACTS"
  e2e_run <<SCRIPT
$STARTUP
select 101 $index
expect 102 checked true
$(update_lines cdr880.hex)
key Escape
wait-gone
SCRIPT
  expect_rc 0
  expect_eq "$(box_texts "$E2E_DIR/end.json")" "$UPDATED" "the end message"
  expect_eq "$(trace_of "$adapter:0:0" | grep 'cdb 3B' | grep -c 'status 01')" 5 "pieces taken"
  expect_eq "$(trace_of "$adapter:0:0" | grep '^cdb 00' | grep -c 'sense 06/')" 1 \
    "the unit attention after the download"
}

# The whole image (40050 bytes, under the host's 120 KiB) in one WRITE BUFFER.
gadget_whole() {
  local node adapter index
  read -r node adapter index <"$GADGET_FACTS"
  e2e_run <<SCRIPT
$STARTUP
select 101 $index
click 102
expect 102 checked false
$(update_lines cdr880.hex)
key Escape
wait-gone
SCRIPT
  expect_rc 0
  expect_eq "$(box_texts "$E2E_DIR/end.json")" "$UPDATED" "the end message"
  expect_eq "$(trace_of "$adapter:0:0" | grep 'cdb 3B' | sed 's/ host.*//')" \
    "cdb 3B 05 00 00 00 00 00 9C 72 80 data 40050 out status 01" "the image"
}

# The drive is pulled out (the gadget unbound from its controller) while a piece is on its way:
# the update ends with the message for a drive that does not answer.
gadget_pulled() {
  local node adapter index i
  read -r node adapter index <"$GADGET_FACTS"
  e2e_run_bg <<SCRIPT
$STARTUP
select 101 $index
expect 102 checked true
$(update_lines cdr880.hex)
key Escape
wait-gone
SCRIPT
  # Once two pieces are through (each takes a quarter of a second), the third is under way.
  local through=
  for i in $(seq 1200); do
    if [ "$(grep -c "^aspi: $adapter:0:0 cdb 3B .* status 01" "$E2E_DIR/err.txt" 2>/dev/null)" -ge 2 ]; then
      through=1
      break
    fi
    sleep 0.05
  done
  [ -n "$through" ] || fail "the download never got two pieces through: $(tail -5 "$E2E_DIR/err.txt")"
  echo "" >$GADGET/UDC
  e2e_wait_bg
  expect_rc 0
  expect_eq "$(box_texts "$E2E_DIR/end.json")" \
    "Host Adapter error (code:11h, The drive does not answer on the SCSI bus) detected." \
    "the message"
  grep -Eq "sg: $node: .*(device gone|the device is gone|no answer from the device)" "$E2E_DIR/err.txt" ||
    fail "no trace of the device going: $(grep "sg: $node" "$E2E_DIR/err.txt")"
}

ALL_CHECKS="scan chunked_update whole_update dump_mode refused timeout_check deleted kernel_filter
  mixed_access no_access rawio no_sg_module attachments whole_above_limit pieces_go_out
  gadget_listed gadget_chunked gadget_whole gadget_pulled"
for c in ${VM_ONLY:-$ALL_CHECKS}; do
  check $c
done
echo "VMCHECKS $failures failed"
[ "$failures" -eq 0 ]
