#!/usr/bin/env bash
# The sg driver against the Linux kernel's SCSI stack: boots a Debian kernel under QEMU with a
# busybox initramfs, shares the host's files read-only over 9p, runs guest_checks.sh there (the
# real program, headless, on scsi_debug CD-ROMs, QEMU's scsi-cd, its USB and AHCI drives and a
# USB gadget drive) and reports its result lines.
#
# usage: run_vm_test.sh SOURCE_DIR BUILD_DIR PROGRAM
# Environment: WIN16_VM_CACHE (the kernel cache, default BUILD_DIR/vm-cache), WIN16_VM_ACCEL
# (kvm, tcg or auto, the default: KVM when a short probe boot works), WIN16_VM_TIMEOUT (seconds
# the whole guest may take, default 600), WIN16_VM_CHECKS (another script for the guest to run in
# place of guest_checks.sh, e.g. to record what the kernel shows of the attachments), WIN16_VM_ONLY
# (the names of the checks to run, blank-separated; default all).
set -euo pipefail

source_dir=$(readlink -f "${1:?usage: $0 SOURCE_DIR BUILD_DIR PROGRAM}")
build_dir=$(readlink -f "${2:?}")
program=$(readlink -f "${3:?}")
here=$(dirname "$(readlink -f "$0")")
cache=${WIN16_VM_CACHE:-$build_dir/vm-cache}
accel=${WIN16_VM_ACCEL:-auto}
guest_timeout=${WIN16_VM_TIMEOUT:-600}
work=$build_dir/vm
mkdir -p "$work"

for tool in qemu-system-x86_64 dpkg-deb apt-get setpriv; do
  command -v "$tool" >/dev/null || { echo "vm: $tool is missing (tools/deps.sh installs it)" >&2; exit 1; }
done
# The guest has no libraries before the host's files are mounted: busybox-static's one it is.
busybox=/bin/busybox
if [ ! -x "$busybox" ] || ldd "$busybox" >/dev/null 2>&1; then
  echo "vm: $busybox is missing or not static (the package busybox-static has it)" >&2
  exit 1
fi

kernel=$("$here/fetch_kernel.sh" "$cache")
echo "vm: kernel $(cat "$kernel/version") from $kernel"

# The initramfs: busybox, the init, the modules and the guest's own /etc.
make_initramfs() {  # STAGING OUTPUT INIT
  local root=$1
  rm -rf "$root"
  mkdir -p "$root/etc" "$root/modules"
  cp "$busybox" "$root/busybox"
  cp "$3" "$root/init"
  chmod 755 "$root/init" "$root/busybox"
  cp "$kernel"/modules/* "$root/modules/"
  cat >"$root/etc/passwd" <<PASSWD
root:x:0:0:root:/root:/bin/bash
tester:x:1000:1000:tester:/tmp/tester:/bin/bash
PASSWD
  cat >"$root/etc/group" <<GROUP
root:x:0:
disk:x:6:
cdrom:x:24:tester
tester:x:1000:
GROUP
  printf 'passwd: files\ngroup: files\nshadow: files\n' >"$root/etc/nsswitch.conf"
  cat >"$root/vm.conf" <<CONF
VM_SOURCE='$source_dir'
VM_EXE='$program'
VM_CHECKS='${WIN16_VM_CHECKS:-$here/guest_checks.sh}'
VM_ONLY='${WIN16_VM_ONLY:-}'
CONF
  (cd "$root" && find . | "$busybox" cpio -o -H newc 2>/dev/null | gzip -1) >"$2"
}

# A guest that only says it is up and powers off: whether KVM really runs guests here. On some
# hosts /dev/kvm exists but no guest gets past the firmware.
probe_kvm() {
  [ -r /dev/kvm ] && [ -w /dev/kvm ] || return 1
  local boot_id probe_file=$work/kvm-probe
  boot_id=$(cat /proc/sys/kernel/random/boot_id 2>/dev/null || echo unknown)
  if [ -f "$probe_file" ] && [ "$(head -1 "$probe_file")" = "$boot_id" ]; then
    [ "$(sed -n 2p "$probe_file")" = yes ]
    return
  fi
  cat >"$work/probe-init" <<'INIT'
#!/busybox sh
/busybox echo VM-PROBE-OK >/dev/ttyS0
/busybox poweroff -f
INIT
  make_initramfs "$work/probe-root" "$work/probe.cpio.gz" "$work/probe-init"
  local answer=no
  if timeout 15 qemu-system-x86_64 -accel kvm -cpu host -m 256 -nodefaults -display none \
    -no-reboot -serial file:"$work/probe.log" -kernel "$kernel/vmlinuz" \
    -initrd "$work/probe.cpio.gz" -append "console=ttyS0 quiet panic=-1" >/dev/null 2>&1 &&
    grep -q VM-PROBE-OK "$work/probe.log"; then
    answer=yes
  fi
  printf '%s\n%s\n' "$boot_id" "$answer" >"$probe_file"
  [ "$answer" = yes ]
}

case $accel in
  kvm) accel_args=(-accel kvm -cpu host) ;;
  tcg) accel_args=(-accel tcg) ;;
  auto)
    if probe_kvm; then
      accel=kvm
      accel_args=(-accel kvm -cpu host)
    else
      accel=tcg
      accel_args=(-accel tcg)
    fi
    ;;
  *) echo "vm: WIN16_VM_ACCEL=$accel is not kvm, tcg or auto" >&2; exit 1 ;;
esac
echo "vm: accelerator $accel"

make_initramfs "$work/root" "$work/initramfs.cpio.gz" "$here/init"
console=$work/console.log
results=$work/results.log
# What the guest leaves for a reader: screenshots of the notices, and the files of a failed check.
out=$work/out
# QEMU's own view of the commands its drives got (SCSI requests and ATAPI packets).
trace=$work/qemu-trace.log
rm -rf "$console" "$results" "$out" "$trace"
mkdir -p "$out"

# The guest's drives besides scsi_debug, on QEMU's virtio-scsi: a CD-ROM with the identity of a
# model that the example settings accept and a blank disc in it (an empty drive would answer
# every command with NOT READY before it looked at the command), and a disk, as most machines
# have one that a normal user may not open.
disc=$work/disc.iso
disk=$work/disk.img
[ -f "$disc" ] || truncate -s 1M "$disc"
[ -f "$disk" ] || truncate -s 1M "$disk"
start=$(date +%s)
set +e
timeout --kill-after=10 "$guest_timeout" qemu-system-x86_64 "${accel_args[@]}" -m 1024 -smp 2 \
  -nodefaults -display none -no-reboot \
  -serial file:"$console" -serial file:"$results" \
  -trace scsi_req_parsed -trace ide_atapi_cmd -D "$trace" \
  -kernel "$kernel/vmlinuz" -initrd "$work/initramfs.cpio.gz" \
  -append "console=ttyS0 quiet loglevel=4 panic=-1 scsi_mod.scan=sync" \
  -fsdev local,id=hostfs,path=/,security_model=none,readonly=on,multidevs=remap \
  -device virtio-9p-pci,fsdev=hostfs,mount_tag=host \
  -fsdev local,id=outfs,path="$out",security_model=none \
  -device virtio-9p-pci,fsdev=outfs,mount_tag=out \
  -device virtio-scsi-pci,id=vscsi \
  -drive if=none,id=cd0,media=cdrom,readonly=on,format=raw,file="$disc" \
  -device scsi-cd,drive=cd0,bus=vscsi.0,channel=0,scsi-id=3,lun=0,vendor=VOSKEL,product=WR-24,ver=2.10 \
  -drive if=none,id=hd0,format=raw,file="$disk" \
  -device scsi-hd,drive=hd0,bus=vscsi.0,channel=0,scsi-id=2,lun=0,vendor=ATA,product=QEMU-DISK \
  -device qemu-xhci,id=xhci -device usb-ehci,id=ehci \
  -drive if=none,id=cd1,media=cdrom,readonly=on,format=raw,file="$disc" \
  -device usb-bot,id=bot3,bus=xhci.0,port=1 \
  -device scsi-cd,drive=cd1,bus=bot3.0,scsi-id=0,lun=0,vendor=VOSKEL,product=WR-24,ver=3.00 \
  -drive if=none,id=cd2,media=cdrom,readonly=on,format=raw,file="$disc" \
  -device usb-bot,id=bot2,bus=ehci.0,port=1 \
  -device scsi-cd,drive=cd2,bus=bot2.0,scsi-id=0,lun=0,vendor=VOSKEL,product=WR-24,ver=2.00 \
  -drive if=none,id=cd3,media=cdrom,readonly=on,format=raw,file="$disc" \
  -device usb-uas,id=uas0,bus=xhci.0,port=2 \
  -device scsi-cd,drive=cd3,bus=uas0.0,scsi-id=0,lun=0,vendor=VOSKEL,product=WR-24,ver=4.00 \
  -device ahci,id=ahci0 \
  -drive if=none,id=cd4,media=cdrom,readonly=on,format=raw,file="$disc" \
  -device ide-cd,drive=cd4,bus=ahci0.0,model=WR-24,ver=5.00 \
  >"$work/qemu.log" 2>&1
qemu_rc=$?
set -e
echo "vm: guest ran $(($(date +%s) - start)) s (qemu exit $qemu_rc)"
if [ $qemu_rc -eq 124 ] || [ $qemu_rc -eq 137 ]; then
  echo "vm: QEMU was stopped after $guest_timeout s (WIN16_VM_TIMEOUT)" >&2
fi

[ -f "$results" ] && sed -i "s/\r$//" "$results" && cat "$results"
fail=0
# QEMU's side of the attachments' checks: of the WRITE BUFFER commands that its USB drives (on
# target 0 of their buses) and its ATAPI drive got, none carried a whole image; only the first
# piece of each update in pieces arrived, 8192 bytes, on the three USB drives and the ATAPI one.
if grep -q '^VMCHECK whole_above_limit PASS' "$results" 2>/dev/null &&
  grep -q '^VMCHECK pieces_go_out PASS' "$results"; then
  usb_wb=$(grep 'scsi_req_parsed target 0 lun 0 .* command 59 ' "$trace" | sed 's/.* length //')
  atapi_wb=$(grep -c 'ide_atapi_cmd .*cmd: 0x3b' "$trace" || true)
  if [ "$(echo $usb_wb)" = "8192 8192 8192" ] && [ "$atapi_wb" = 1 ]; then
    echo "VMCHECK qemu_saw_pieces_only PASS"
  else
    echo "VMCHECK qemu_saw_pieces_only FAIL"
    echo "    WRITE BUFFER lengths at the USB drives: '$(echo $usb_wb)', expected '8192 8192 8192';" \
      "ATAPI WRITE BUFFER packets: $atapi_wb, expected 1"
    fail=1
  fi
fi
if ! grep -q '^VM-BOOTED' "$results" 2>/dev/null; then
  echo "vm: FAIL: the guest did not boot; the end of its console and QEMU's messages:" >&2
  fail=1
elif ! grep -q '^VM-DONE ' "$results"; then
  echo "vm: FAIL: the checks did not finish (time-out after $guest_timeout s?); the console:" >&2
  fail=1
elif ! grep -q '^VM-DONE 0$' "$results" || grep -q '^VM-FAIL' "$results"; then
  echo "vm: FAIL: a check failed (above)" >&2
  fail=1
fi
if [ $fail -ne 0 ]; then
  tail -40 "$console" >&2 2>/dev/null || true
  cat "$work/qemu.log" >&2
  echo "vm: the guest's files (failed checks, kernel log) are in $out" >&2
  exit 1
fi
echo "vm: all checks passed"
