#!/bin/sh
# Makes the source tarball: the committed tree of HEAD plus the two pinned asset source
# tarballs in tools/sources/ (checked against package-lock.json), so that it builds with
# the network cut off. Same commit, same bytes (every time stamp is SOURCE_DATE_EPOCH, by
# default the last commit's).
#   usage: dist.sh VERSION OUT.tar.gz
set -e
version=$1
out=$2
[ -n "$version" ] && [ -n "$out" ] || { echo "usage: dist.sh VERSION OUT.tar.gz" >&2; exit 2; }
root=$(git rev-parse --show-toplevel)
name=zelvan-$version
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git -C "$root" archive --format=tar --prefix="$name/" HEAD | tar -x -C "$work"
python3 "$root/tools/fetch_sources.py" "$root/tools/package-lock.json" "$root/tools/sources" \
  "$root/build/downloads" "$work/unpacked" --copy-to "$work/$name/tools/sources"
stamp=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct HEAD)}
mkdir -p "$(dirname "$out")"
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" \
  --format=gnu -cf - "$name" | gzip -9n > "$out.part"
mv "$out.part" "$out"
echo "$out"
