#!/usr/bin/env bash
# The Debian packages the build, the tests and the program need; sourced by test.sh and run.sh.
WIN16_PACKAGES=(
  cmake make g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libfreetype-dev libfontconfig-dev libpng-dev zlib1g-dev
  fonts-liberation fonts-ipafont-gothic
  xvfb xauth binutils python3
)
# What only the tests need beyond that: the install and package checks (desktop-file-validate,
# lintian, dpkg-shlibdeps for the package's dependencies, man for the manual page).
WIN16_TEST_PACKAGES=(
  desktop-file-utils lintian dpkg-dev man-db
)

# Installs whatever of WIN16_PACKAGES is missing (and of WIN16_TEST_PACKAGES, given "test"), with
# sudo when not root; nothing when all are there.
win16_install_deps() {
  local missing=() p wanted=("${WIN16_PACKAGES[@]}")
  [ "${1:-}" = test ] && wanted+=("${WIN16_TEST_PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}
