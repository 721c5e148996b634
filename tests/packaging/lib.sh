# Shared steps of the install tests: a scratch folder, checks that end the test with 1, and the
# list of what an install holds.
set -uo pipefail

PKG_BUILD=$(readlink -f "$1")
PKG_SOURCE=$(readlink -f "${2:?usage: $0 BUILD-FOLDER SOURCE-FOLDER}")
PKG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/zelnorak-$(basename "$0" .sh).XXXXXX")
PKG_FAILED=0

pkg_cleanup() {
  chmod -R u+w "$PKG_DIR" 2>/dev/null
  if [ "$PKG_FAILED" -eq 0 ] && [ -z "${PKG_KEEP:-}" ]; then
    rm -rf "$PKG_DIR"
  else
    echo "test files kept in $PKG_DIR" >&2
  fi
}
trap pkg_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  PKG_FAILED=1
  exit 1
}

expect_eq() {  # actual expected what
  [ "$1" == "$2" ] || fail "$3: got '$1', expected '$2'"
}

# Everything an install under the prefix /usr holds, files and links, sorted.
PKG_TREE="usr/bin/zelnorak
usr/lib/zelnorak/ZELNORAK.INI
usr/lib/zelnorak/firmware/cdr420.hex
usr/lib/zelnorak/firmware/cdr880.hex
usr/lib/zelnorak/firmware/wr24.hex
usr/lib/zelnorak/profiles/windows-3.1-ctl3d.ini
usr/lib/zelnorak/profiles/windows-3.1.ini
usr/lib/zelnorak/profiles/windows-95-arial.ini
usr/lib/zelnorak/profiles/windows-95-japanese.ini
usr/lib/zelnorak/virtual-bus.ini
usr/lib/zelnorak/zelnorak
usr/share/applications/zelnorak.desktop
usr/share/doc/zelnorak/README.md
usr/share/doc/zelnorak/changelog.gz
usr/share/doc/zelnorak/copyright
usr/share/doc/zelnorak/docs/AUTOMATION.md
usr/share/doc/zelnorak/docs/main-window-flat.png
usr/share/doc/zelnorak/docs/main-window.png
usr/share/doc/zelnorak/docs/progress-dialog.png
usr/share/icons/hicolor/128x128/apps/zelnorak.png
usr/share/icons/hicolor/16x16/apps/zelnorak.png
usr/share/icons/hicolor/22x22/apps/zelnorak.png
usr/share/icons/hicolor/24x24/apps/zelnorak.png
usr/share/icons/hicolor/256x256/apps/zelnorak.png
usr/share/icons/hicolor/32x32/apps/zelnorak.png
usr/share/icons/hicolor/48x48/apps/zelnorak.png
usr/share/icons/hicolor/64x64/apps/zelnorak.png
usr/share/lintian/overrides/zelnorak
usr/share/man/man1/zelnorak.1.gz"
