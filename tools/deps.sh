#!/usr/bin/env bash
# The Debian packages the build, the tests and the program need; sourced by test.sh and run.sh.
WIN16_PACKAGES=(
  cmake make g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libfreetype-dev libfontconfig-dev libpng-dev zlib1g-dev libsystemd-dev
  libcanberra-dev libcanberra0 sound-theme-freedesktop
  fonts-liberation fonts-ipafont-gothic
  xvfb xauth binutils python3 dpkg-dev
)
# (dpkg-dev gives the build Debian's hardening flags, dpkg-buildflags, and the package its
# dependencies, dpkg-shlibdeps.)
# What only the tests need beyond that: the install and package checks (desktop-file-validate,
# lintian, man for the manual page), a private
# D-Bus with a mock logind for the sleep inhibitor's scenario, and clang-format for CI's check of
# the sources' format.
WIN16_TEST_PACKAGES=(
  desktop-file-utils lintian man-db
  dbus-daemon python3-dbusmock
  clang-format
)
# ... and the virtual machine that the sg driver's test boots (tests/vm), installed without the
# emulator's recommended extras (its GTK front end and more), which that test does not use.
WIN16_VM_PACKAGES=(
  qemu-system-x86 busybox-static
)
# What the fuzz harnesses need beyond the build's packages (tests/fuzz/run.sh): clang and its
# sanitizer and libFuzzer runtimes.
WIN16_FUZZ_PACKAGES=(
  clang libclang-rt-14-dev
)

# The packages of the arguments that are not installed, one a line.
win16_missing() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

# Installs whatever of WIN16_PACKAGES is missing (and of WIN16_TEST_PACKAGES and
# WIN16_VM_PACKAGES, given "test"; of WIN16_FUZZ_PACKAGES, given "fuzz"), with sudo when not root;
# nothing when all are there.
win16_install_deps() {
  local missing=() vm_missing=()
  local wanted=("${WIN16_PACKAGES[@]}")
  if [ "${1:-}" = test ]; then
    wanted+=("${WIN16_TEST_PACKAGES[@]}")
    mapfile -t vm_missing < <(win16_missing "${WIN16_VM_PACKAGES[@]}")
  elif [ "${1:-}" = fuzz ]; then
    wanted+=("${WIN16_FUZZ_PACKAGES[@]}")
  fi
  mapfile -t missing < <(win16_missing "${wanted[@]}")
  [ ${#missing[@]} -eq 0 ] && [ ${#vm_missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]} ${vm_missing[*]}"
  "${sudo[@]}" apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
  if [ ${#vm_missing[@]} -gt 0 ]; then
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
      --no-install-recommends "${vm_missing[@]}"
  fi
}
