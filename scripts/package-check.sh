#!/bin/sh
# Checks the package as Debian, software centres and a packager would:
#   1. lintian: no error and no warning;
#   2. appstreamcli validate and desktop-file-validate on the installed files, and
#      appstreamcli compose on the unpacked package yields the component;
#   3. a clean Debian 12 chroot (debootstrap --variant=minbase) installs the package
#      with apt, and the installed game starts under Xvfb and quits cleanly;
#   4. the source tarball builds with the network cut off.
# usage: package-check.sh zelvan_VERSION_ARCH.deb zelvan-VERSION.tar.gz   (as root)
set -eu
deb=$(readlink -f "$1")
tarball=$(readlink -f "$2")
app_id=example.marrowgate.Zelvan
suite=bookworm
mirror=${ZELVAN_MIRROR:-$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)}
mirror=${mirror:-http://deb.debian.org/debian}
work=$(mktemp -d /var/tmp/zelvan-check.XXXXXX)
root="$work/chroot"
cleanup() {
  for m in "$root/proc" "$root/dev/pts" "$root/dev"; do
    mountpoint -q "$m" 2>/dev/null && umount -l "$m" || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
step() { printf '\n== %s\n' "$*"; }

step "lintian $(basename "$deb")"
lintian --fail-on error,warning --display-info "$deb"

step "desktop entry and metainfo"
dpkg-deb -x "$deb" "$work/unpacked"
desktop-file-validate "$work/unpacked/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net --pedantic "$work/unpacked/usr/share/metainfo/$app_id.metainfo.xml"
appstreamcli compose --no-net --origin=zelvan --result-root="$work/compose" "$work/unpacked"
zcat "$work/compose/usr/share/swcatalog/xml/zelvan.xml.gz" | grep -q "<id>$app_id</id>" ||
  { echo "appstreamcli compose did not yield $app_id" >&2; exit 1; }
echo "compose: $app_id in the catalogue"

step "install in a clean Debian 12 chroot ($mirror)"
debootstrap --variant=minbase "$suite" "$root" "$mirror" > "$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log"; exit 1; }
cp "$deb" "$root/tmp/"
mount -t proc proc "$root/proc"
chroot "$root" sh -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
  /tmp/$(basename "$deb") xvfb xauth x11-utils >/dev/null"
step "start the installed game under Xvfb, then close it"
chroot "$root" sh -ec '
  export HOME=/tmp/player SDL_AUDIODRIVER=dummy
  mkdir -p "$HOME"
  /usr/games/zelvan --version
  Xvfb :7 -screen 0 1280x720x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
  xvfb=$!
  sleep 2
  DISPLAY=:7 /usr/games/zelvan & game=$!
  sleep 8
  kill -0 $game || { echo "the game did not keep running" >&2; exit 1; }
  title=$(DISPLAY=:7 xwininfo -root -tree | sed -n "s/.*\"\(Zelvan 1[^\"]*\)\".*/\\1/p" | head -n 1)
  [ -n "$title" ] || { echo "no game window on the X server" >&2; exit 1; }
  DISPLAY=:7 xprop -name "$title" WM_CLASS | grep -q "\"example.marrowgate.Zelvan\"" ||
    { echo "the window class does not name the desktop entry" >&2; exit 1; }
  echo "window \"$title\" of class example.marrowgate.Zelvan"
  # SDL turns SIGTERM into a quit request: the game leaves through its normal quit path.
  kill -TERM $game
  status=0; wait $game || status=$?
  kill $xvfb
  [ "$status" -eq 0 ] || { echo "the game ended with $status" >&2; exit 1; }
  test -s "$HOME/.local/share/Orvenhall/Zelvan/Zelvan.prefs" ||
    { echo "no preferences written on quit" >&2; exit 1; }
  echo "started, ran and quit cleanly"'

step "build the source tarball with the network off"
mkdir "$work/dist"
tar -xzf "$tarball" -C "$work/dist"
src=$(ls -d "$work/dist"/zelvan-*)
unshare --net sh -ec "
  cmake -S '$src' -B '$src/build' -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVAN_TESTS=OFF \
    -DZELVAN_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
  cmake --build '$src/build' -j 4 >/dev/null
  test -s '$src/build/Zelvan.data' && test -x '$src/build/zelvan'
  '$src/build/zelvan' --version"
echo "offline build: OK"
step "all package checks passed"
