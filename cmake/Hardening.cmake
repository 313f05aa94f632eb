# The release build takes Debian's hardening flags from dpkg-buildflags (fortified
# functions, stack protector, relro, bind-now, PIE), so the packaged program is built
# the way Debian builds its own games. Elsewhere (the Windows build included), or in other
# build types, nothing changes.
option(ZELVAN_HARDENING "Use dpkg-buildflags hardening flags in Release builds" ON)
find_program(ZELVAN_DPKG_BUILDFLAGS dpkg-buildflags)
if(ZELVAN_HARDENING AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT ZELVAN_SANITIZE
   AND ZELVAN_DPKG_BUILDFLAGS AND NOT WIN32)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${ZELVAN_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # dpkg's -O2 would undercut the release optimisation level.
    list(FILTER flags EXCLUDE REGEX "^-O[0-9s]?$")
    set(ZELVAN_HARDENING_${kind} ${flags})
  endforeach()
  # Debian gives C and C++ the same flags; the project's few C checks take them too.
  add_compile_options(${ZELVAN_HARDENING_CPPFLAGS} ${ZELVAN_HARDENING_CXXFLAGS})
  add_link_options(${ZELVAN_HARDENING_LDFLAGS})
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  message(STATUS "Zelvan: hardening flags from dpkg-buildflags")
endif()
