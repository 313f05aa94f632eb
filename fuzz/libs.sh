#!/bin/sh
# Builds libpng and libzip from Debian's own source packages with the fuzzers'
# instrumentation (clang's coverage for libFuzzer and AddressSanitizer), so that the png
# and zip fuzzers reach into the libraries and not only into our wrappers of them. Prints
# the folder they are installed in (static libraries and pkg-config files).
#   fuzz/libs.sh [JOBS]
# The versions are those of the system's own -dev packages, which the game links; the
# Debian revision is the newest the mirror offers. The folder lives outside the clone,
# keyed by the exact versions, the compiler and these scripts, so a second run finds it
# and returns. ZELVAN_FUZZ_CACHE moves the cache.
set -eu
jobs=${1:-4}
here=$(cd "$(dirname "$0")/.." && pwd)

# Source package and the -dev package whose upstream version it follows.
LINES="libpng1.6 libpng-dev
libzip libzip-dev"

compiler=$(clang -dumpversion 2>/dev/null) || {
  echo "fuzz-libs: clang is missing (sh scripts/setup.sh test)" >&2
  exit 1
}
cache=${ZELVAN_FUZZ_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zelvan}
mkdir -p "$cache"
apt_dir="$cache/apt"
log="$cache/fuzz-libs-index.log"
: >"$log"
. "$here/scripts/debian-sources.sh"
debian_sources_update || exit 1

PACKAGES=$(echo "$LINES" | while read -r name dev; do
  installed=$(dpkg-query -W -f='${Version}' "$dev" 2>/dev/null) || {
    echo "fuzz-libs: $dev is missing (sh scripts/setup.sh test)" >&2
    exit 1
  }
  installed=${installed#*:}
  version=$(debian_source_version "$name" "${installed%-*}") || exit 1
  echo "$name=$version"
done) || exit 1
key=$( (echo "$PACKAGES"; echo "clang $compiler"
  cat "$0" "$here/scripts/debian-sources.sh") | sha256sum | cut -c1-16)
prefix="$cache/fuzz-$key"
if [ -f "$prefix/complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$cache/fuzz-work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix"
log="$work/build.log"
echo "fuzz-libs: building into $prefix (log: $log)" >&2

# The fuzzers' own flags (CMakeLists.txt, ZELVAN_FUZZ) without UndefinedBehaviorSanitizer:
# it would stop every run at the libraries' own harmless arithmetic, which is not ours to
# mend; memory errors are found all the same. No build type of CMake's: its flags stay out,
# assertions stay on and libpng adds no "d" to its library's name.
flags="-O1 -g -fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer"
build_cmake() {  # source dir, then CMake options
  src=$1
  shift
  echo "fuzz-libs: $(basename "$src")" >&2
  CC=clang CXX=clang++ cmake -S "$src" -B "$src/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF "$@" >>"$log" 2>&1 &&
    cmake --build "$src/fuzz" -j "$jobs" >>"$log" 2>&1 &&
    cmake --install "$src/fuzz" >>"$log" 2>&1 || { tail -30 "$log" >&2; exit 1; }
}

for entry in $PACKAGES; do
  src=$(debian_source_unpack "$entry" "$work/src") || exit 1
  case ${entry%%=*} in
    libpng1.6)
      build_cmake "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON ;;
    libzip)
      # Plain deflate archives, as the game reads them.
      build_cmake "$src" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
        -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF \
        -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF \
        -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF ;;
  esac
done
echo "$PACKAGES" >"$prefix/versions.txt"
touch "$prefix/complete"
rm -rf "$work"
echo "$prefix"
