#!/bin/sh
# Makes the Debian source package from the committed tree of HEAD:
#   zelvan_V.orig.tar.gz            the tree itself (packaging/debian/ included)
#   zelvan_V.orig-twemoji.tar.gz    the pinned npm tarballs as published, checked against
#   zelvan_V.orig-titanone.tar.gz   tools/package-lock.json (the build takes them unpacked)
#   zelvan_V-R.debian.tar.xz, .dsc  packaging/debian/ as debian/, with the copyright file
# Same commit, same bytes: every time stamp is SOURCE_DATE_EPOCH (the last commit's).
#   usage: deb-source.sh VERSION OUT_DIR
set -eu
version=${1:-}
out=${2:-}
[ -n "$version" ] && [ -n "$out" ] || { echo "usage: deb-source.sh VERSION OUT_DIR" >&2; exit 2; }
root=$(git rev-parse --show-toplevel)
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct HEAD)}
export SOURCE_DATE_EPOCH
name=zelvan-$version
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

git -C "$root" archive --format=tar --prefix="$name/" HEAD | tar -x -C "$work"
changelog_version=$(sed -n '1s/^zelvan (\([^)-]*\)-[^)]*).*/\1/p' "$work/$name/packaging/debian/changelog")
[ "$changelog_version" = "$version" ] ||
  { echo "deb-source: packaging/debian/changelog is for $changelog_version, not $version" >&2; exit 1; }
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
  --format=gnu -cf - "$name" | gzip -9n > "$work/zelvan_$version.orig.tar.gz"

python3 "$root/tools/fetch_sources.py" "$root/tools/package-lock.json" "$root/tools/sources" \
  "$root/build/downloads" "$work/npm" --copy-to "$work/npm-tarballs"
for tarball in "$work"/npm-tarballs/*.tgz; do
  case $(basename "$tarball") in
    twemoji-svg-*) component=twemoji ;;
    expo-google-fonts-titan-one-*) component=titanone ;;
    *) echo "deb-source: no component for $(basename "$tarball")" >&2; exit 1 ;;
  esac
  cp "$tarball" "$work/zelvan_$version.orig-$component.tar.gz"
  # The tree as dpkg-source -x unpacks it: the tarball's one folder becomes the component's.
  mkdir "$work/$name/$component"
  tar -xzf "$tarball" -C "$work/$name/$component" --strip-components=1
done

cp -R "$work/$name/packaging/debian" "$work/$name/debian"
# The stanzas of the tarballs a `make dist` tarball carries name files this tree lacks.
awk 'BEGIN { RS = ""; ORS = "\n\n" } !/^Files: tools\/sources\// { print }' \
  "$work/$name/packaging/copyright" | sed '$d' > "$work/$name/debian/copyright"

(cd "$work" && dpkg-source --build "$name" >/dev/null)
mkdir -p "$out"
for f in "$work"/*.dsc "$work"/*.orig*.tar.gz "$work"/*.debian.tar.xz; do
  cp "$f" "$out/$(basename "$f").part"
  mv "$out/$(basename "$f").part" "$out/$(basename "$f")"
done
ls "$out"/*.dsc
