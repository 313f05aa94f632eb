#!/bin/sh
# Checks the packages as Debian, software centres and a packager would:
#   1. two builds of every artefact are the same bytes: the user's .debs (CPack), the
#      `make dist` tarball, the Debian source package and the Windows zip, each against
#      the first build kept in FIRST_DIR;
#   2. lintian on the user's .debs: no error and no warning;
#   3. appstreamcli validate and desktop-file-validate on the installed files, and
#      appstreamcli compose on the unpacked packages yields the component;
#   4. in a clean Debian 12 chroot (debootstrap --variant=minbase) with the build
#      dependencies installed, dpkg-buildpackage builds the source package with the
#      network cut off, twice, to the same .debs (the first runs the test suite, the
#      second is built with nocheck: the tests change nothing in the packages); lintian
#      on its .changes: no error and no warning (the pedantic and informational tags are
#      listed);
#   5. its autopkgtest (packaging/debian/tests) in another clean chroot;
#   6. a clean chroot installs the user's .debs with apt, and the installed game starts
#      under Xvfb and quits cleanly (the autopkgtest's own script);
#   7. the source tarball builds with the network cut off.
# usage: package-check.sh VERSION DEB_VERSION FIRST_DIR   (as root, from the source tree,
#        after `make package dist deb-source windows`)
set -eu
version=$1
deb_version=$2
first=$(readlink -f "$3")
source_tree=$(pwd)
arch=$(dpkg --print-architecture)
game_deb=$source_tree/build/release/zelvan_${version}_$arch.deb
data_deb=$source_tree/build/release/zelvan-data_${version}_all.deb
tarball=$source_tree/build/zelvan-$version.tar.gz
deb_source=$source_tree/build/deb-source
dsc=zelvan_$deb_version.dsc
app_id=example.marrowgate.Zelvan
suite=bookworm
jobs=${JOBS:-4}
mirror=${ZELVAN_MIRROR:-$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)}
mirror=${mirror:-http://deb.debian.org/debian}
work=$(mktemp -d /var/tmp/zelvan-check.XXXXXX)
cleanup() {
  for root in "$work"/*-root; do
    mountpoint -q "$root/proc" 2>/dev/null && umount -l "$root/proc" || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
step() { printf '\n== %s\n' "$*"; }
# A copy of the bootstrapped system, with /proc, for one check.
new_root() {
  cp -a "$work/base" "$work/$1-root"
  mount -t proc proc "$work/$1-root/proc"
  echo "$work/$1-root"
}
in_root() {
  root=$1
  shift
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

step "two builds give the same bytes"
for f in "$first"/*; do
  name=$(basename "$f")
  case $name in
    *.deb) second=$source_tree/build/release/$name ;;
    zelvan-*.tar.gz | *.zip) second=$source_tree/build/$name ;;
    *) second=$deb_source/$name ;;
  esac
  cmp "$f" "$second" || { echo "$name differs between the two builds" >&2; exit 1; }
  echo "same: $name"
done

step "lintian $(basename "$game_deb") $(basename "$data_deb")"
lintian --fail-on error,warning --display-info "$game_deb" "$data_deb"

step "desktop entry and metainfo"
dpkg-deb -x "$game_deb" "$work/unpacked"
dpkg-deb -x "$data_deb" "$work/unpacked"
desktop-file-validate "$work/unpacked/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net --pedantic "$work/unpacked/usr/share/metainfo/$app_id.metainfo.xml"
appstreamcli compose --no-net --origin=zelvan --result-root="$work/compose" "$work/unpacked"
zcat "$work/compose/usr/share/swcatalog/xml/zelvan.xml.gz" | grep -q "<id>$app_id</id>" ||
  { echo "appstreamcli compose did not yield $app_id" >&2; exit 1; }
echo "compose: $app_id in the catalogue"

step "a clean Debian 12 system ($mirror)"
debootstrap --variant=minbase "$suite" "$work/base" "$mirror" > "$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log"; exit 1; }
echo "bootstrapped"

step "build the Debian source package in a clean chroot without network, twice"
build=$(new_root build)
mkdir -p "$build/src"
cp "$deb_source"/* "$build/src/"
in_root "$build" sh -ec "apt-get update -qq
  apt-get install -y -qq --no-install-recommends build-essential dpkg-dev >/dev/null
  apt-get build-dep -y -qq --no-install-recommends /src/$dsc >/dev/null"
for round in 1 2; do
  options="parallel=$jobs"
  [ "$round" -eq 1 ] || options="$options nocheck"
  rm -rf "$build/build"
  mkdir -p "$build/build"
  cp "$deb_source"/* "$build/build/"
  unshare --net chroot "$build" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LC_ALL=C.UTF-8 DEB_BUILD_OPTIONS="$options" sh -ec "
    cd /build
    dpkg-source -x $dsc zelvan-$version >/dev/null
    cd zelvan-$version
    dpkg-buildpackage -us -uc" > "$work/build-$round.log" 2>&1 || {
    tail -n 30 "$work/build-$round.log"
    cp "$work/build-$round.log" "$source_tree/build/package-check-build-$round.log"
    echo "the whole log: build/package-check-build-$round.log" >&2
    exit 1
  }
  mkdir "$work/debs-$round"
  cp "$build/build"/*.deb "$build/build"/*.changes "$build/build"/*.buildinfo \
     "$build/build"/*.dsc "$build/build"/*.tar.* "$work/debs-$round/"
  echo "build $round ($options): $(cd "$work/debs-$round" && ls *.deb | tr '\n' ' ')"
done
for deb in "$work"/debs-1/*.deb; do
  cmp "$deb" "$work/debs-2/$(basename "$deb")" ||
    { echo "$(basename "$deb") differs between the two builds" >&2; exit 1; }
done
echo "the two builds gave the same .debs"
grep -q -- "-fstack-protector-strong" "$work/build-1.log" && grep -q -- "-z,now" "$work/build-1.log" ||
  { echo "the build did not use Debian's hardening flags" >&2; exit 1; }

changes=$work/debs-1/zelvan_${deb_version}_$arch.changes
step "lintian $(basename "$changes")"
lintian --fail-on error,warning --display-info --pedantic --show-overrides "$changes" \
  | tee "$work/lintian.txt"
echo "informational, pedantic and overridden tags: $(sed -n 's/^[IPO]: [^:]*: \([^ ]*\).*/\1/p' "$work/lintian.txt" \
  | sort -u | tr '\n' ' ')"

step "autopkgtest in a clean chroot"
test_root=$(new_root autopkgtest)
mkdir -p "$test_root/debs"
cp "$work"/debs-1/* "$test_root/debs/"
in_root "$test_root" sh -ec "apt-get update -qq
  apt-get install -y -qq --no-install-recommends autopkgtest dpkg-dev >/dev/null"
in_root "$test_root" autopkgtest --output-dir /autopkgtest-out \
  "/debs/zelvan_${deb_version}_$arch.changes" -- null

step "install the user's .debs in a clean chroot, start the game under Xvfb and quit it"
install_root=$(new_root install)
cp "$game_deb" "$data_deb" "$install_root/tmp/"
cp "$source_tree/packaging/debian/tests/start-and-quit" "$install_root/tmp/"
in_root "$install_root" sh -ec "apt-get update -qq
  apt-get install -y -qq /tmp/$(basename "$game_deb") /tmp/$(basename "$data_deb") \
    xvfb xauth x11-utils >/dev/null"
in_root "$install_root" sh /tmp/start-and-quit

step "build the source tarball with the network off"
mkdir "$work/dist"
tar -xzf "$tarball" -C "$work/dist"
src=$(ls -d "$work/dist"/zelvan-*)
unshare --net sh -ec "
  cmake -S '$src' -B '$src/build' -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVAN_TESTS=OFF \
    -DZELVAN_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
  cmake --build '$src/build' -j $jobs >/dev/null
  test -s '$src/build/Zelvan.data' && test -x '$src/build/zelvan'
  '$src/build/zelvan' --version"
echo "offline build: OK"
step "all package checks passed"
