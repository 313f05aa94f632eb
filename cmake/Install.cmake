# Installation layout and the Debian package.
#
# The game finds its archives and an optional "Zelvan.prefs" beside its own
# executable, so the program and its two archives share one directory
# (lib/zelvan); a small launcher in bin/ puts it on the PATH.
include(GNUInstallDirs)

set(ZELVAN_INSTALL_GAMEDIR "${CMAKE_INSTALL_LIBDIR}/zelvan" CACHE STRING
    "Directory, relative to the prefix, that holds the program and its archives")
# Debian's multiarch libdir would put the game under lib/x86_64-linux-gnu; keep it plain.
if(ZELVAN_INSTALL_GAMEDIR MATCHES "^lib/[^/]*-linux-gnu/zelvan$")
  set(ZELVAN_INSTALL_GAMEDIR "lib/zelvan")
endif()

install(TARGETS zelvan RUNTIME DESTINATION "${ZELVAN_INSTALL_GAMEDIR}")

# The archives come from the asset build (tools/); without it there is nothing to package.
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/CMakeLists.txt)
  install(FILES "${CMAKE_BINARY_DIR}/Zelvan.data" "${CMAKE_BINARY_DIR}/Zelvan.languages"
          DESTINATION "${ZELVAN_INSTALL_GAMEDIR}")
else()
  message(STATUS "Zelvan: no asset build (tools/); the install will lack Zelvan.data")
endif()

# Launcher: resolves its own location so the whole tree can be relocated.
file(RELATIVE_PATH ZELVAN_LAUNCHER_TO_GAME "/${CMAKE_INSTALL_BINDIR}" "/${ZELVAN_INSTALL_GAMEDIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/zelvan.sh.in ${CMAKE_BINARY_DIR}/package/zelvan @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/package/zelvan DESTINATION "${CMAKE_INSTALL_BINDIR}")

install(FILES ${CMAKE_CURRENT_LIST_DIR}/zelvan.desktop
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

# Icon: drawn by our own script, no outside art.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/package/zelvan.png
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/make_icon.py
            ${CMAKE_BINARY_DIR}/package/zelvan.png 128
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_icon.py
    COMMENT "Drawing the application icon")
  add_custom_target(zelvan_icon ALL DEPENDS ${CMAKE_BINARY_DIR}/package/zelvan.png)
  install(FILES ${CMAKE_BINARY_DIR}/package/zelvan.png
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps")
endif()

# Debian package.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "zelvan")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Marrowgate")
set(CPACK_PACKAGE_CONTACT "Zelvan developers <zelvan@marrowgate.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Puzzle game: match three fruit tiles from a layered board")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGE_FILE_NAME "zelvan_${PROJECT_VERSION}_amd64")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "amd64")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-2.0-0, libsdl2-ttf-2.0-0, libpng16-16, zlib1g, libogg0, libvorbis0a, libvorbisfile3, libzip4, libc6, libstdc++6, libgcc-s1")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
include(CPack)

# Licences and credits of the third-party art and font travel with the game.
set(ZELVAN_NPM_MODULES "${CMAKE_BINARY_DIR}/tools/npm/node_modules")
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/ASSETS.md
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/zelvan")
install(FILES "${ZELVAN_NPM_MODULES}/@expo-google-fonts/titan-one/LICENSE_FONT"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/zelvan" RENAME "TitanOne-OFL.txt" OPTIONAL)
install(FILES "${ZELVAN_NPM_MODULES}/@twemoji/svg/license"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/zelvan" RENAME "Twemoji-LICENSE.txt" OPTIONAL)
