#!/usr/bin/env bash
# The Debian package: cpack -G DEB writes it, dpkg-deb --contents shows the installed tree, its
# dependencies come from the libraries the binary links (shlibdeps), and lintian finds no tag.
source "$(dirname "$0")/lib.sh" || exit 1

(cd "$PKG_BUILD" && cpack -G DEB -B "$PKG_DIR/out") >"$PKG_DIR/cpack.log" 2>&1 ||
  { cat "$PKG_DIR/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$(ls "$PKG_DIR"/out/zelnorak_*.deb 2>/dev/null)
[ -f "$deb" ] || fail "no zelnorak_*.deb was written"

echo "dpkg-deb --contents $(basename "$deb"):"
dpkg-deb --contents "$deb" | tee "$PKG_DIR/contents.txt"
tree=$(awk '$1 !~ /^d/ {print $6}' "$PKG_DIR/contents.txt" | sed 's|^\./||' | LC_ALL=C sort)
expect_eq "$tree" "$PKG_TREE" "the package's files"
grep -q '^-rwxr-xr-x root/root .* \./usr/lib/zelnorak/zelnorak$' "$PKG_DIR/contents.txt" ||
  fail "the program is not an executable of root's"
grep -q '^lrwxrwxrwx root/root .* \./usr/bin/zelnorak -> \.\./lib/zelnorak/zelnorak$' \
  "$PKG_DIR/contents.txt" || fail "bin/zelnorak is not the link to the program"

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2-2.0-0 libfreetype6 libfontconfig1 libpng16-16 libsystemd0 libstdc++6 libc6 fonts-liberation; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
expect_eq "$(dpkg-deb --field "$deb" Version)" "$(sed -n 's/^project(zelnorak VERSION \([^ ]*\).*/\1/p' \
  "$PKG_SOURCE/CMakeLists.txt")" "the package version"

# lintian finds nothing down to its notes (info): hardening, sections, licence files and all.
lintian --fail-on error,warning,info --display-info "$deb" 2>&1 |
  grep -v 'running with root privileges' | tee "$PKG_DIR/lintian.txt"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian reports tags"
[ ! -s "$PKG_DIR/lintian.txt" ] || fail "lintian reports tags: $(cat "$PKG_DIR/lintian.txt")"
