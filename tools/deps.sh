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

# apt-get with the arguments (as root, through sudo when not root). While another package manager
# holds its lock (an unattended upgrade, a second apt), says so once and waits for it, for
# WIN16_APT_LOCK_WAIT seconds at most (30 minutes by default), instead of failing on the lock.
win16_apt_get() {
  local sudo=() out rc said= waited=0 limit=${WIN16_APT_LOCK_WAIT:-1800} poll=${WIN16_APT_LOCK_POLL:-3}
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  while :; do
    if out=$("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>&1); then
      rc=0
    else
      rc=$?
    fi
    if [ "$rc" -eq 0 ] || ! grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' <<<"$out"; then
      [ -n "$out" ] && printf '%s\n' "$out"
      return "$rc"
    fi
    if [ -z "$said" ]; then
      said=1
      echo "Waiting for the package manager, which another program is using" \
        "($(grep -oE 'held by process [0-9]+( \([^)]*\))?' <<<"$out" | head -1 || true))..." >&2
    fi
    if [ "$waited" -ge "$limit" ]; then
      printf '%s\n' "$out" >&2
      echo "The package manager was still in use after $limit s (WIN16_APT_LOCK_WAIT)." >&2
      return "$rc"
    fi
    sleep "$poll"
    waited=$((waited + poll))
  done
}

# Installs whatever of WIN16_PACKAGES is missing (and of WIN16_TEST_PACKAGES and
# WIN16_VM_PACKAGES, given "test"; of WIN16_FUZZ_PACKAGES, given "fuzz"); nothing when all are
# there.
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
  echo "Installing: ${missing[*]} ${vm_missing[*]}"
  win16_apt_get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    win16_apt_get install -y -qq "${missing[@]}"
  fi
  if [ ${#vm_missing[@]} -gt 0 ]; then
    win16_apt_get install -y -qq --no-install-recommends "${vm_missing[@]}"
  fi
}
