#!/bin/sh
# Installs what a fresh Debian 12 machine lacks for one of the Makefile's commands:
#   run      building and running the game (make run, make build)
#   deb      the same plus what cpack's Debian generator calls (make package)
#   test     the same plus the test tools (make test, make e2e, make bench, make fuzz)
#   package  the same as run plus the package checks (make package-check)
#   windows  the same as test plus the Windows cross build and Wine (make windows,
#            make test-windows)
#   web      the same as run plus emscripten, the browser and npm (make web,
#            make test-web)
# Quiet and quick when everything is already present.
set -e
mode=${1:-test}
# FluidSynth and the MIT soundfont play the music and libebur128 levels every sound, while
# the archive is made (build time only; the game needs none of them).
RUN="build-essential cmake ninja-build pkg-config python3 ca-certificates
libsdl2-dev libsdl2-ttf-dev libpng-dev zlib1g-dev libogg-dev libvorbis-dev libzip-dev
libcairo2-dev librsvg2-dev libfreetype-dev
libfluidsynth-dev musescore-general-soundfont-small libebur128-dev"
# pulseaudio: a sound server of its own that the end-to-end run ends and starts again;
# openbox and weston: the end-to-end cases under a window manager and under Wayland.
TEST="libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils x11-xkb-utils
xfonts-base clang libclang-rt-14-dev pulseaudio openbox weston"
# dpkg-dev unpacks the Debian sources of the Windows libraries; googletest is GoogleTest's
# source, built with the cross compiler.
WINDOWS="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
mingw-w64-tools libz-mingw-w64-dev dpkg-dev googletest wine wine64 unzip"
# The web build: Debian's emscripten and the libraries' Debian sources (dpkg-dev), the
# headless browser the tests drive, node and npm for their driver.
WEB="emscripten dpkg-dev chromium nodejs"
PACKAGE="file lintian appstream appstream-compose desktop-file-utils debootstrap xvfb xauth"
case "$mode" in
  run) PACKAGES="$RUN" ;;
  deb) PACKAGES="$RUN file" ;;
  test) PACKAGES="$RUN $TEST" ;;
  package) PACKAGES="$RUN $PACKAGE" ;;
  windows) PACKAGES="$RUN $TEST $WINDOWS" ;;
  web) PACKAGES="$RUN $WEB" ;;
  *) echo "usage: setup.sh run|deb|test|package|windows|web" >&2; exit 2 ;;
esac
missing=""
# Debian's node comes without npm; another node build may bring its own.
if [ "$mode" = web ] && ! command -v npm >/dev/null 2>&1; then
  PACKAGES="$PACKAGES npm"
fi
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      # Nothing here can install: say exactly what root has to run.
      echo "setup.sh: these Debian packages are missing:$missing" >&2
      echo "Installing them needs root, and there is no sudo. As root, run:" >&2
      echo "  apt-get update && apt-get install --no-install-recommends$missing" >&2
      echo "then run this command again." >&2
      exit 1
    fi
    SUDO=sudo
  fi
  echo "Installing:$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi
