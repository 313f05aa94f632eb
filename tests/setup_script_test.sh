#!/bin/bash
# scripts/setup.sh on a machine with missing packages, as root, with sudo, and with
# neither: what it runs, what it tells the user, and its exit status. apt-get, sudo,
# id and dpkg-query are stand-ins that record their calls.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

# run UID HAS_SUDO INSTALLED MODE: runs setup.sh; leaves its output, status and calls.
run() {
    rm -rf "$work/bin" "$work/calls"
    mkdir "$work/bin"
    printf '#!/bin/sh\necho %s\n' "$1" >"$work/bin/id"
    # Every package installed, or none.
    if [ "$3" = all ]; then
        printf '#!/bin/sh\nprintf "install ok installed"\n' >"$work/bin/dpkg-query"
    else
        printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
    fi
    printf '#!/bin/sh\necho "apt-get $*" >>"%s/calls"\n' "$work" >"$work/bin/apt-get"
    if [ "$2" = yes ]; then
        printf '#!/bin/sh\necho "sudo $1" >>"%s/calls"\nexec "$@"\n' "$work" >"$work/bin/sudo"
    fi
    chmod +x "$work"/bin/*
    # Linked after the chmod, which would follow the links to the system's own.
    for tool in sh grep; do ln -s "$(command -v $tool)" "$work/bin/$tool"; done
    status=0
    PATH="$work/bin" "$work/bin/sh" "$root/scripts/setup.sh" "$4" >"$work/out" 2>&1 || status=$?
    touch "$work/calls"
}

run_packages="build-essential cmake ninja-build pkg-config python3 ca-certificates"

# Neither root nor sudo: the exact line for root, and a failure.
run 1000 no none run
[ "$status" -eq 1 ] || fail "without sudo: status $status"
[ ! -s "$work/calls" ] || fail "without sudo something ran: $(cat "$work/calls")"
grep -q "^  apt-get update && apt-get install --no-install-recommends $run_packages libsdl2-dev" \
    "$work/out" || fail "without sudo, no apt-get line: $(cat "$work/out")"

# make package's mode adds the file utility cpack's Debian generator calls.
run 1000 no none deb
grep -q "^  apt-get update && apt-get install --no-install-recommends $run_packages .* file$" \
    "$work/out" ||
    fail "deb mode: $(cat "$work/out")"

# With sudo: apt-get through sudo.
run 1000 yes none run
[ "$status" -eq 0 ] || fail "with sudo: status $status: $(cat "$work/out")"
grep -q "^sudo apt-get$" "$work/calls" || fail "with sudo: $(cat "$work/calls")"
grep -q "^apt-get install -y -qq --no-install-recommends $run_packages" "$work/calls" ||
    fail "with sudo: $(cat "$work/calls")"

# As root: apt-get itself, no sudo needed.
run 0 no none test
[ "$status" -eq 0 ] || fail "as root: status $status: $(cat "$work/out")"
grep -q "^apt-get install .* libgtest-dev" "$work/calls" || fail "as root: $(cat "$work/calls")"

# Everything present: nothing runs, whoever asks.
run 1000 no all test
[ "$status" -eq 0 ] && [ ! -s "$work/calls" ] && [ ! -s "$work/out" ] ||
    fail "all installed: status $status, $(cat "$work/out" "$work/calls")"

# An unknown mode is a usage error.
run 0 no all bogus
[ "$status" -eq 2 ] || fail "unknown mode: status $status"
echo "setup.sh: all cases hold"
