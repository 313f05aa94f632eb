# The Windows build links every library statically (scripts/windows-libs.sh builds them
# so), with the C and C++ runtimes too: zelvan.exe then needs no DLL besides Windows' own.

# Points the pkg-config target PkgConfig::<group> at the static flags of its modules: the
# libraries they need in turn, as their .pc files list them. SDL's own entry point is
# left out, as the game keeps its plain main and needs no argument conversion.
function(zelvan_link_statically group)
  set(libs ${${group}_STATIC_LDFLAGS})
  list(REMOVE_ITEM libs -lSDL2main -lmingw32 -mwindows)
  set(cflags ${${group}_STATIC_CFLAGS_OTHER})
  list(REMOVE_ITEM cflags -Dmain=SDL_main)
  set_target_properties(PkgConfig::${group} PROPERTIES
    INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_COMPILE_OPTIONS "${cflags}")
  set_property(TARGET PkgConfig::${group} APPEND PROPERTY
    INTERFACE_COMPILE_DEFINITIONS SDL_MAIN_HANDLED ZIP_STATIC)
endfunction()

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
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gmock ALIAS gmock)
  add_library(GTest::gtest_main ALIAS gtest_main)
endfunction()
