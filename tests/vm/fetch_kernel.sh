#!/usr/bin/env bash
# Fetches the Debian kernel that linux-image-amd64 names into a cache folder, unpacked, never
# installed: the kernel image and the modules the sg test boots with, in load order.
#
# usage: fetch_kernel.sh CACHE_DIR
# Prints the folder that holds vmlinuz, modules/*.ko and modules/order (one file name a line, each
# after the modules it depends on). A kernel fetched once is reused; when the package lists cannot
# name one (no network, no lists), the newest kernel in the cache is taken.
set -euo pipefail

cache=${1:?usage: $0 CACHE_DIR}
mkdir -p "$cache"
cache=$(readlink -f "$cache")

# What the guest needs: the SCSI generic driver, the CD-ROM driver, the emulated SCSI hosts of
# scsi_debug and virtio-scsi, the attachments users' drives come through (USB mass storage and
# UAS on xHCI and EHCI, ATAPI on AHCI), a USB gadget (dummy_hcd and FunctionFS) for a USB drive
# that takes firmware, and the 9p file system for the host's files.
WANTED=(sg sr_mod scsi_debug virtio_scsi virtio_pci 9pnet_virtio 9p
  xhci_pci ehci_pci usb_storage uas ahci dummy_hcd libcomposite usb_f_fs)
# A cached kernel unpacked for another list is unpacked again.
wanted_key=${WANTED[*]}

# The package behind the linux-image-amd64 metapackage, e.g. linux-image-6.1.0-59-amd64.
current_package() {
  apt-cache depends linux-image-amd64 2>/dev/null |
    awk '$1 == "Depends:" && $2 ~ /^linux-image-[0-9]/ {print $2; exit}'
}

newest_cached() {
  local d
  d=$(ls -1d "$cache"/linux-image-*/ 2>/dev/null | sort -V | tail -1)
  [ -n "$d" ] && ready "$d" && echo "${d%/}"
}

ready() {  # DIR: unpacked, with the modules of this list
  [ -f "$1/ready" ] && [ "$(cat "$1/ready")" = "$wanted_key" ]
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo -n "$@"; fi
}

pkg=$(current_package || true)
if [ -z "$pkg" ]; then
  # Lists may be missing on a fresh machine: read them once, then ask again.
  as_root apt-get update -qq >/dev/null 2>&1 || true
  pkg=$(current_package || true)
fi
if [ -z "$pkg" ]; then
  if dir=$(newest_cached); then
    echo "fetch_kernel: linux-image-amd64 is not in the package lists; using $dir" >&2
    echo "$dir"
    exit 0
  fi
  echo "fetch_kernel: cannot tell which kernel linux-image-amd64 depends on (apt-cache depends" \
    "linux-image-amd64 names none; run apt-get update)" >&2
  exit 1
fi

out="$cache/$pkg"
if ready "$out"; then
  echo "$out"
  exit 0
fi

work=$(mktemp -d "$cache/fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
# apt-get download writes into the current folder; as root it warns that its sandbox user cannot
# write there, which is harmless.
download() { (cd "$work" && apt-get download -q "$pkg" >"$work/apt.log" 2>&1); }
if ! download; then
  as_root apt-get update -qq >/dev/null 2>&1 || true
  if ! download; then
    cat "$work/apt.log" >&2
    echo "fetch_kernel: apt-get download $pkg failed" >&2
    exit 1
  fi
fi
deb=$(ls "$work"/*.deb)
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"

kver=$(ls "$work/root/lib/modules" | head -1)
moddir="$work/root/lib/modules/$kver"
[ -n "$kver" ] && [ -f "$work/root/boot/vmlinuz-$kver" ] || {
  echo "fetch_kernel: $deb holds no kernel image" >&2
  exit 1
}

# Module names use - and _ alike; index the files by the name with _.
declare -A file_of
while read -r base f; do
  name=${base%%.ko*}
  file_of[${name//-/_}]=$f
done < <(find "$moddir" \( -name '*.ko' -o -name '*.ko.xz' \) -printf '%f %p\n')

declare -A done_mod
order=()
visit() {
  local name=${1//-/_} f deps d
  [ -n "${done_mod[$name]:-}" ] && return 0
  done_mod[$name]=1
  f=${file_of[$name]:-}
  if [ -z "$f" ]; then
    # Built into the kernel, or not there at all; the guest reports what it lacks.
    grep -q "/$name.ko" "$moddir/modules.builtin" 2>/dev/null ||
      grep -q "/${name//_/-}.ko" "$moddir/modules.builtin" 2>/dev/null ||
      echo "fetch_kernel: module $name is neither a file nor built in" >&2
    return 0
  fi
  # The .modinfo section holds "depends=a,b" among NUL-separated strings.
  if [[ $f == *.xz ]]; then
    deps=$(xz -dc "$f" | tr '\0' '\n' | grep -a '^depends=' | head -1 | cut -d= -f2)
  else
    deps=$(tr '\0' '\n' <"$f" | grep -a '^depends=' | head -1 | cut -d= -f2)
  fi
  for d in ${deps//,/ }; do
    visit "$d"
  done
  order+=("$name")
}
for m in "${WANTED[@]}"; do
  visit "$m"
done

mkdir -p "$work/out/modules"
cp "$work/root/boot/vmlinuz-$kver" "$work/out/vmlinuz"
for name in "${order[@]}"; do
  f=${file_of[$name]}
  if [[ $f == *.xz ]]; then
    xz -dc "$f" >"$work/out/modules/$name.ko"
  else
    cp "$f" "$work/out/modules/$name.ko"
  fi
  echo "$name.ko" >>"$work/out/modules/order"
done
echo "$kver" >"$work/out/version"
echo "$wanted_key" >"$work/out/ready"
rm -rf "$out"
mv "$work/out" "$out"
# Older kernels are of no further use.
for d in "$cache"/linux-image-*/; do
  [ "${d%/}" = "$out" ] || rm -rf "$d"
done
echo "$out"
