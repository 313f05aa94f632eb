# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers (the posix thread
# model, which std::thread and the other C++20 thread facilities need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZELVAN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZELVAN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZELVAN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZELVAN_MINGW}-windres)
# Libraries and headers come from the cross prefixes only, programs from the host.
# ZELVAN_WIN64_PREFIX is the folder of the libraries built by scripts/windows-libs.sh.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZELVAN_WIN64_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${ZELVAN_MINGW} ${ZELVAN_WIN64_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the cross .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} "${ZELVAN_WIN64_PREFIX}/lib/pkgconfig:/usr/${ZELVAN_MINGW}/lib/pkgconfig")
