#!/bin/sh
# The environment guard catches what it is for: a change beside a second thread ends
# the program (or is only reported with ZELVAN_ENV_GUARD=report); a change while the
# program has one thread passes silently.
# usage: check_guard.sh GUARD.so PROBE
guard=$1 probe=$2
export ASAN_OPTIONS=verify_asan_link_order=0
fail() { echo "FAIL: $*"; exit 1; }
out=$(LD_PRELOAD=$guard "$probe" alone 2>&1) || fail "alone: exit $?: $out"
[ -z "$out" ] || fail "alone: $out"
expected="zelvan-env-guard: setenv(ZELVAN_PROBE) while 2 threads run"
out=$(ZELVAN_ENV_GUARD=report LD_PRELOAD=$guard "$probe" beside 2>&1) || fail "report: exit $?: $out"
[ "$out" = "$expected" ] || fail "report: $out"
out=$(LD_PRELOAD=$guard "$probe" beside 2>&1) && fail "beside a thread: exit 0"
case "$out" in "$expected"*) ;; *) fail "beside a thread: $out" ;; esac
echo "PASS"
