# The Windows build links every library statically (scripts/windows-libs.sh builds them
# so), with the C and C++ runtimes too: zelvan.exe then needs no DLL besides Windows' own.

# Points the pkg-config target PkgConfig::<group> at the static flags of its modules: the
# libraries they need in turn, as their .pc files list them. SDL's own entry point is
# left out, as the game keeps its plain main and needs no argument conversion.
function(zelvan_link_statically group)
  set(libs ${${group}_STATIC_LDFLAGS})
  list(REMOVE_ITEM libs -lSDL2main -lmingw32 -mwindows)
  # A library named twice is kept at its last place, after everything that needs it, as
  # the static link order asks (CMake itself would keep the first).
  list(REVERSE libs)
  list(REMOVE_DUPLICATES libs)
  list(REVERSE libs)
  set(cflags ${${group}_STATIC_CFLAGS_OTHER})
  list(REMOVE_ITEM cflags -Dmain=SDL_main)
  set_target_properties(PkgConfig::${group} PROPERTIES
    INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_COMPILE_OPTIONS "${cflags}")
  set_property(TARGET PkgConfig::${group} APPEND PROPERTY
    INTERFACE_COMPILE_DEFINITIONS SDL_MAIN_HANDLED ZIP_STATIC)
endfunction()

# pkg-config's answers are cached; a library folder of other versions asks again.
if(NOT "${ZELVAN_WIN64_PREFIX}" STREQUAL "${ZELVAN_WIN64_PREFIX_SEEN}")
  foreach(group SDL MEDIA VORBISENC)
    unset(__pkg_config_checked_${group} CACHE)
  endforeach()
  set(ZELVAN_WIN64_PREFIX_SEEN "${ZELVAN_WIN64_PREFIX}" CACHE INTERNAL "")
endif()

add_link_options(-static -static-libgcc -static-libstdc++)

# GoogleTest built with the cross compiler from Debian's source copy (googletest).
function(zelvan_cross_googletest)
  set(ZELVAN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
  if(NOT EXISTS ${ZELVAN_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${ZELVAN_GTEST_SOURCE} (apt install googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ZELVAN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(lib gtest gmock gtest_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endfunction()
