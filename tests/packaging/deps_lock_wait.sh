#!/usr/bin/env bash
# The install step of test.sh and run.sh while another package manager holds its lock: it says
# that it waits, waits, and goes on once the lock is free; any other failure of apt-get ends it
# at once with apt-get's own message. apt-get, dpkg-query and sudo are stand-ins on PATH that
# answer as the real ones do.
source "$(dirname "$0")/lib.sh" || exit 1

bin=$PKG_DIR/bin
mkdir -p "$bin"
# Every package is missing.
printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$bin/sudo"
# Fails on the lock for the first $LOCKED calls, then with $ERROR if set, else succeeds.
cat >"$bin/apt-get" <<'SH'
#!/bin/sh
n=$(($(cat "$CALLS" 2>/dev/null || echo 0) + 1))
echo "$n $*" >>"$CALLS.log"
echo "$n" >"$CALLS"
if [ "$n" -le "$LOCKED" ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
[ -n "$ERROR" ] && { echo "E: $ERROR" >&2; exit 100; }
exit 0
SH
chmod +x "$bin"/*

# install_deps LOCKED ERROR [WAIT]: runs the install step in a shell as test.sh does; the
# output in $PKG_DIR/out.txt, its exit code in RC.
install_deps() {
  rm -f "$PKG_DIR/calls" "$PKG_DIR/calls.log"
  PATH="$bin:$PATH" CALLS="$PKG_DIR/calls" LOCKED=$1 ERROR=$2 WIN16_APT_LOCK_POLL=0 \
    WIN16_APT_LOCK_WAIT=${3:-1800} bash -c 'set -euo pipefail; source "$1"; win16_install_deps' \
    _ "$PKG_SOURCE/tools/deps.sh" >"$PKG_DIR/out.txt" 2>&1
  RC=$?
}

# Held for three tries of the update: one line says so, then the update and the install go on.
install_deps 3 ''
expect_eq "$RC" 0 "the exit code after the lock was freed"
expect_eq "$(grep -c 'Waiting for the package manager' "$PKG_DIR/out.txt")" 1 "lines that say it waits"
grep -q 'held by process 4242 (apt-get)' "$PKG_DIR/out.txt" || fail "the line does not name the holder"
grep -q 'Could not get lock' "$PKG_DIR/out.txt" && fail "apt-get's lock message was shown"
expect_eq "$(cut -d' ' -f2 "$PKG_DIR/calls.log" | tr '\n' ' ')" "update update update update install " \
  "the calls of apt-get"

# Another failure ends the step at once, with apt-get's message.
install_deps 0 'Unable to locate package nosuch'
[ "$RC" -ne 0 ] || fail "a failed update passed"
grep -q 'Unable to locate package nosuch' "$PKG_DIR/out.txt" || fail "apt-get's message is not shown"
grep -q 'Waiting' "$PKG_DIR/out.txt" && fail "waited on a failure that is no lock"
expect_eq "$(wc -l <"$PKG_DIR/calls.log")" 1 "calls after a failure that is no lock"

# A lock held beyond the limit: the step fails and says why.
install_deps 100 '' 0
[ "$RC" -ne 0 ] || fail "a lock that was never freed passed"
grep -q 'still in use after 0 s' "$PKG_DIR/out.txt" || fail "no word of the lock at the end"
exit 0
