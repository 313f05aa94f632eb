#!/bin/sh
# Installs what a fresh Debian 12 machine lacks to build, test and run Zelvan.
# Quiet and quick when everything is already present.
set -e
PACKAGES="build-essential cmake ninja-build pkg-config
libsdl2-dev libsdl2-ttf-dev libpng-dev zlib1g-dev libogg-dev libvorbis-dev libzip-dev
libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev librsvg2-dev libfreetype-dev
xvfb xauth xdotool x11-utils xfonts-base python3 dpkg-dev
clang libclang-rt-14-dev"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
command -v npm >/dev/null 2>&1 || missing="$missing npm"
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi
