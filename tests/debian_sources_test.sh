#!/bin/bash
# scripts/debian-sources.sh picks, for an upstream version, the newest Debian revision the
# source index offers; apt-cache is a stand-in that prints the index's versions.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/apt-cache" <<'STUB'
#!/bin/sh
# The last argument is the package; its versions, in the index's own order.
for last; do :; done
case $last in
  libpng1.6) printf 'Package: libpng1.6\nVersion: 1.6.39-2+deb12u5\n\nPackage: libpng1.6\nVersion: 1.6.40-1\n\nVersion: 1.6.39-2+deb12u6\n\nVersion: 1.6.39-2+deb12u10\n' ;;
  harfbuzz) printf 'Version: 6.0.0+dfsg-3\nVersion: 6.0.0-3\n' ;;
  libfoo) printf 'Version: 1:2.0-1\nVersion: 2.0-4\n' ;;
esac
STUB
chmod +x "$work/bin/apt-cache"
export PATH="$work/bin:$PATH"
apt_dir="$work/apt"
log="$work/log"
. "$root/scripts/debian-sources.sh"

fail() { echo "FAIL: $*"; exit 1; }
while read -r name upstream want; do
    got=$(debian_source_version "$name" "$upstream" 2>"$work/err") || got="(none)"
    [ "$got" = "$want" ] || fail "$name $upstream: $got, not $want ($(cat "$work/err"))"
done <<'CASES'
libpng1.6 1.6.39 1.6.39-2+deb12u10
libpng1.6 1.6.40 1.6.40-1
harfbuzz 6.0.0+dfsg 6.0.0+dfsg-3
libfoo 2.0 1:2.0-1
libpng1.6 1.6.41 (none)
libabsent 1.0 (none)
CASES
message=$(debian_source_version libabsent 1.0 2>&1 >/dev/null || true)
[ "$message" = "debian-sources: the mirror offers no source of libabsent 1.0" ] ||
    fail "missing source: $message"
echo "debian-sources: all cases hold"
