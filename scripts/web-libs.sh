#!/bin/sh
# Builds the libraries of the web game (WebAssembly, static) from Debian's own source
# packages with Debian's emscripten, and prints the folder they are installed in.
#   scripts/web-libs.sh [JOBS]
# As scripts/windows-libs.sh: the folder lives outside the clone, keyed by the exact
# package versions, the compiler and this script, so a second run finds it and returns.
# No emscripten port is used (Debian's emscripten cannot fetch them). ZELVAN_WEB_CACHE
# moves the cache.
set -eu
jobs=${1:-4}
here=$(cd "$(dirname "$0")/.." && pwd)

# Source package and upstream version, in build order: the versions of the Linux build.
LINES="zlib 1.2.13.dfsg
libpng1.6 1.6.39
freetype 2.12.1+dfsg
harfbuzz 6.0.0+dfsg
libogg 1.3.5
libvorbis 1.3.7
libsdl2 2.26.5+dfsg
libsdl2-ttf 2.20.1+dfsg
libzip 1.7.3"

compiler=$(emcc --version 2>/dev/null | head -n 1) || {
  echo "web-libs: emcc is missing (sh scripts/setup.sh web)" >&2
  exit 1
}
# Debian's node with Debian's acorn; the loader's fetch would take file paths for URLs.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export NODE_OPTIONS=${NODE_OPTIONS:---no-experimental-fetch}
cache=${ZELVAN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zelvan}
mkdir -p "$cache"
apt_dir="$cache/apt"
log="$cache/web-libs-index.log"
: >"$log"
. "$here/scripts/debian-sources.sh"
debian_sources_update || exit 1

PACKAGES=$(echo "$LINES" | while read -r name upstream; do
  version=$(debian_source_version "$name" "$upstream") || exit 1
  echo "$name=$version"
done) || exit 1
key=$( (echo "$PACKAGES"; echo "$compiler"
  cat "$0" "$here/scripts/debian-sources.sh") | sha256sum | cut -c1-16)
prefix="$cache/web-$key"
if [ -f "$prefix/complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$cache/work-web-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix/lib/pkgconfig"
log="$work/build.log"
echo "web-libs: building into $prefix (log: $log)" >&2
echo "$PACKAGES" | sed 's/^/web-libs: /' >&2
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
unset PKG_CONFIG_PATH

unpack() {  # package=version -> prints the unpacked source folder
  debian_source_unpack "$1" "$work/src" || exit 1
}

fail() {
  tail -30 "$log" >&2
  exit 1
}

build_cmake() {  # source dir, then CMake options
  src=$1
  shift
  echo "web-libs: $(basename "$src")" >&2
  emcmake cmake -S "$src" -B "$src/web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >>"$log" 2>&1 &&
    cmake --build "$src/web" -j "$jobs" >>"$log" 2>&1 &&
    cmake --install "$src/web" >>"$log" 2>&1 || fail
}

for entry in $PACKAGES; do
  src=$(unpack "$entry")
  case ${entry%%=*} in
    zlib)
      # Its CMake build wants a resource file Debian's tarball leaves out.
      echo "web-libs: $(basename "$src")" >&2
      (cd "$src" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" &&
        emmake make -j "$jobs" install) >>"$log" 2>&1 || fail ;;
    libpng1.6)
      build_cmake "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DZLIB_ROOT="$prefix" ;;
    freetype)
      build_cmake "$src" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_ROOT="$prefix" ;;
    harfbuzz)
      build_cmake "$src" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_GOBJECT=OFF \
        -DHB_HAVE_ICU=OFF -DHB_HAVE_GRAPHITE2=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF
      # Its pkg-config file asks for threads, which the game is built without.
      sed -i 's/ *-pthread//g' "$prefix/lib/pkgconfig/harfbuzz.pc" ;;
    libogg)
      # CMake cannot run the probes that measure the integer types.
      build_cmake "$src" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF \
        -DHAVE_INT16_SIZE=TRUE -DINT16_SIZE=2 -DHAVE_UINT16_SIZE=TRUE -DUINT16_SIZE=2 \
        -DHAVE_U_INT16_SIZE=TRUE -DU_INT16_SIZE=2 -DHAVE_INT32_SIZE=TRUE -DINT32_SIZE=4 \
        -DHAVE_UINT32_SIZE=TRUE -DUINT32_SIZE=4 -DHAVE_U_INT32_SIZE=TRUE -DU_INT32_SIZE=4 \
        -DHAVE_INT64_SIZE=TRUE -DINT64_SIZE=8 -DHAVE_UINT64_SIZE=TRUE -DUINT64_SIZE=8 \
        -DHAVE_U_INT64_SIZE=TRUE -DU_INT64_SIZE=8 -DHAVE_SIZEOF_SHORT=TRUE -DSIZEOF_SHORT=2 \
        -DHAVE_SIZEOF_INT=TRUE -DSIZEOF_INT=4 -DHAVE_SIZEOF_LONG=TRUE -DSIZEOF_LONG=4 \
        -DHAVE_SIZEOF_LONG_LONG=TRUE -DSIZEOF_LONG_LONG=8 ;;
    libvorbis)
      build_cmake "$src" ;;
    libsdl2)
      # SDL's own Emscripten video, audio and input back ends.
      build_cmake "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
        -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF ;;
    libsdl2-ttf)
      build_cmake "$src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
      # As for MinGW, its CMake build writes no pkg-config file here.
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
      build_cmake "$src" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
        -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF \
        -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF \
        -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DZLIB_ROOT="$prefix" \
        -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4 \
        -DHAVE_INT8_T_LIBZIP=TRUE -DINT8_T_LIBZIP=1 -DHAVE_UINT8_T_LIBZIP=TRUE \
        -DUINT8_T_LIBZIP=1 -DHAVE_INT16_T_LIBZIP=TRUE -DINT16_T_LIBZIP=2 \
        -DHAVE_UINT16_T_LIBZIP=TRUE -DUINT16_T_LIBZIP=2 -DHAVE_INT32_T_LIBZIP=TRUE \
        -DINT32_T_LIBZIP=4 -DHAVE_UINT32_T_LIBZIP=TRUE -DUINT32_T_LIBZIP=4 \
        -DHAVE_INT64_T_LIBZIP=TRUE -DINT64_T_LIBZIP=8 -DHAVE_UINT64_T_LIBZIP=TRUE \
        -DUINT64_T_LIBZIP=8 -DHAVE_SHORT_LIBZIP=TRUE -DSHORT_LIBZIP=2 \
        -DHAVE_INT_LIBZIP=TRUE -DINT_LIBZIP=4 -DHAVE_LONG_LIBZIP=TRUE -DLONG_LIBZIP=4 \
        -DHAVE_LONG_LONG_LIBZIP=TRUE -DLONG_LONG_LIBZIP=8 ;;
  esac
  # The licence texts go beside the page, each saying which source it was built from.
  mkdir -p "$prefix/licences"
  { echo "Built from the Debian source package ${entry%%=*} ${entry#*=}."
    echo
    cat "$src/debian/copyright"; } >"$prefix/licences/${entry%%=*}.txt"
done
echo "$PACKAGES" >"$prefix/versions.txt"
touch "$prefix/complete"
rm -rf "$work"
echo "$prefix"
