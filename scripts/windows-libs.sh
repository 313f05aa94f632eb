#!/bin/sh
# Builds the libraries of the Windows game (64-bit, static) from Debian's own source
# packages with the MinGW-w64 cross compiler, and prints the folder they are installed in.
#   scripts/windows-libs.sh [JOBS]
# The folder lives outside the clone, keyed by the exact package versions, the compiler and
# these scripts, so a second run refreshes the source index, finds it and returns. Zlib
# comes from libz-mingw-w64-dev. The versions are those of the Linux build (Debian 12);
# ZELVAN_WIN64_CACHE moves the cache.
set -eu
jobs=${1:-4}
here=$(cd "$(dirname "$0")/.." && pwd)
toolchain="$here/cmake/mingw-w64-x86_64.cmake"

# Source package and upstream version, in build order (each one may use those before
# it): the versions of the Linux build. The Debian revision is the newest the mirror
# offers, so security uploads come in and a superseded upload leaving the mirror stops
# nothing.
LINES="libpng1.6 1.6.39
freetype 2.12.1+dfsg
harfbuzz 6.0.0+dfsg
libogg 1.3.5
libvorbis 1.3.7
libsdl2 2.26.5+dfsg
libsdl2-ttf 2.20.1+dfsg
libzip 1.7.3"

compiler=$(x86_64-w64-mingw32-gcc-posix -dumpfullversion 2>/dev/null) || {
  echo "windows-libs: x86_64-w64-mingw32-gcc-posix is missing (sh scripts/setup.sh windows)" >&2
  exit 1
}
zlib=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev 2>/dev/null) || {
  echo "windows-libs: libz-mingw-w64-dev is missing (sh scripts/setup.sh windows)" >&2
  exit 1
}
cache=${ZELVAN_WIN64_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zelvan}
mkdir -p "$cache"
apt_dir="$cache/apt"
log="$cache/windows-libs-index.log"
: >"$log"
. "$here/scripts/debian-sources.sh"
debian_sources_update || exit 1

# The exact versions, which name the cached folder with the compiler and these scripts.
PACKAGES=$(echo "$LINES" | while read -r name upstream; do
  version=$(debian_source_version "$name" "$upstream") || exit 1
  echo "$name=$version"
done) || exit 1
key=$( (echo "$PACKAGES"; echo "gcc $compiler zlib $zlib"
  cat "$0" "$here/scripts/debian-sources.sh" "$toolchain") | sha256sum | cut -c1-16)
prefix="$cache/win64-$key"
if [ -f "$prefix/complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$cache/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix"
log="$work/build.log"
echo "windows-libs: building into $prefix (log: $log)" >&2
echo "$PACKAGES" | sed 's/^/windows-libs: /' >&2

unpack() {  # package=version -> prints the unpacked source folder
  debian_source_unpack "$1" "$work/src" || exit 1
}

build_cmake() {  # source dir, then CMake options
  src=$1
  shift
  echo "windows-libs: $(basename "$src")" >&2
  cmake -S "$src" -B "$src/win64" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DZELVAN_WIN64_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >>"$log" 2>&1 &&
    cmake --build "$src/win64" -j "$jobs" >>"$log" 2>&1 &&
    cmake --install "$src/win64" >>"$log" 2>&1 || { tail -30 "$log" >&2; exit 1; }
}

for entry in $PACKAGES; do
  src=$(unpack "$entry")
  case ${entry%%=*} in
    libpng1.6)
      build_cmake "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON ;;
    freetype)
      # Plain TrueType rendering: no shaping and no embedded PNGs; the system zlib (its
      # own copy would clash with zlib's symbols in the one static program).
      build_cmake "$src" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON ;;
    harfbuzz)
      # Text shaping for SDL_ttf, as the Linux build has it, so text is laid out alike.
      build_cmake "$src" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_GOBJECT=OFF \
        -DHB_HAVE_ICU=OFF -DHB_HAVE_GRAPHITE2=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF ;;
    libogg)
      build_cmake "$src" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF ;;
    libvorbis)
      build_cmake "$src" ;;
    libsdl2)
      # The Windows video, audio and input back ends stay; the test programs do not.
      build_cmake "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF ;;
    libsdl2-ttf)
      build_cmake "$src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
      # Its CMake build writes no pkg-config file for MinGW; the game finds it by one.
      version=${entry#*=}
      version=${version%%+*}
      cat >"$prefix/lib/pkgconfig/SDL2_ttf.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SDL2_ttf
Description: TrueType font library for SDL2
Version: $version
Requires: sdl2
Requires.private: harfbuzz freetype2
Libs: -L\${libdir} -lSDL2_ttf
Cflags: -I\${includedir}/SDL2
EOF
      ;;
    libzip)
      # Reading and writing plain deflate archives only.
      build_cmake "$src" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
        -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF \
        -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF \
        -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF ;;
  esac
  # The licence texts go into the game's zip, each saying which source it was built from.
  mkdir -p "$prefix/licences"
  { echo "Built from the Debian source package ${entry%%=*} ${entry#*=}."
    echo
    cat "$src/debian/copyright"; } >"$prefix/licences/${entry%%=*}.txt"
done
echo "$PACKAGES" >"$prefix/versions.txt"
touch "$prefix/complete"
rm -rf "$work"
echo "$prefix"
