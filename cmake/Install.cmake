# Installation layout and the Debian packages.
#
# Laid out as a Debian game: the program in games/ (on the PATH, no launcher), its
# archives in share/games/zelvan, a directory the program is told here at configure
# time. Run from a build tree or an unpacked copy it finds the archives beside itself.
#
# Two install components, split as Debian splits a game: "game" (the program and what
# names it: desktop entry, metainfo, manual page) and "data" (the archives and icons,
# the same on every architecture). `cmake --install --component` installs one.
include(GNUInstallDirs)

# A distribution's own tooling (debhelper and the like) installs the copyright file and
# the changelog itself; OFF leaves them out of the install.
option(ZELVAN_INSTALL_DOCS "Install the copyright file and the changelog into share/doc" ON)

set(ZELVAN_INSTALL_GAMESDIR "games" CACHE STRING
    "Directory, relative to the prefix, that holds the program")
set(ZELVAN_INSTALL_GAMEDATADIR "share/games/zelvan" CACHE STRING
    "Directory, relative to the prefix, that holds Zelvan.data and Zelvan.languages")
if(IS_ABSOLUTE "${ZELVAN_INSTALL_GAMEDATADIR}")
  set(ZELVAN_DATA_DIR "${ZELVAN_INSTALL_GAMEDATADIR}")
else()
  set(ZELVAN_DATA_DIR "${CMAKE_INSTALL_PREFIX}/${ZELVAN_INSTALL_GAMEDATADIR}")
endif()
target_compile_definitions(zelvan_data PRIVATE ZELVAN_DATA_DIR="${ZELVAN_DATA_DIR}/")
# The tests check that the fatal error names that directory among the folders looked in.
if(TARGET zelvan_tests)
  target_compile_definitions(zelvan_tests PRIVATE ZELVAN_INSTALLED_DATA_DIR="${ZELVAN_DATA_DIR}/")
endif()

set(ZELVAN_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(ZELVAN_PACKAGE_BUILD ${CMAKE_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${ZELVAN_PACKAGE_BUILD})

install(TARGETS zelvan RUNTIME DESTINATION "${ZELVAN_INSTALL_GAMESDIR}" COMPONENT game)

# The archives come from the asset build (tools/); without it there is nothing to package.
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/CMakeLists.txt)
  install(FILES "${CMAKE_BINARY_DIR}/Zelvan.data" "${CMAKE_BINARY_DIR}/Zelvan.languages"
          DESTINATION "${ZELVAN_INSTALL_GAMEDATADIR}" COMPONENT data)
else()
  message(STATUS "Zelvan: no asset build (tools/); the install will lack Zelvan.data")
endif()

# Desktop entry and AppStream metainfo, named after the window class.
install(FILES ${ZELVAN_PACKAGING_DIR}/${ZELVAN_APP_ID}.desktop
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT game)
install(FILES ${ZELVAN_PACKAGING_DIR}/${ZELVAN_APP_ID}.metainfo.xml
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT game)

# Icons: every size rendered from the one SVG by the asset generator (librsvg).
set(ZELVAN_ICON_SIZES 16 24 32 48 64 128 256)
set(ZELVAN_ICON_PNGS)
foreach(size ${ZELVAN_ICON_SIZES})
  list(APPEND ZELVAN_ICON_PNGS ${ZELVAN_PACKAGE_BUILD}/icons/${size}.png)
endforeach()
if(TARGET zelvan_assetgen)
  add_custom_command(
    OUTPUT ${ZELVAN_ICON_PNGS}
    COMMAND zelvan_assetgen icon ${CMAKE_SOURCE_DIR}/assets/icon/zelvan.svg
            ${ZELVAN_PACKAGE_BUILD}/icons ${ZELVAN_ICON_SIZES}
    DEPENDS zelvan_assetgen ${CMAKE_SOURCE_DIR}/assets/icon/zelvan.svg
    COMMENT "Rendering the application icons"
    VERBATIM)
  add_custom_target(zelvan_icons ALL DEPENDS ${ZELVAN_ICON_PNGS})
  foreach(size ${ZELVAN_ICON_SIZES})
    install(FILES ${ZELVAN_PACKAGE_BUILD}/icons/${size}.png
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            RENAME "${ZELVAN_APP_ID}.png" COMPONENT data)
  endforeach()
endif()
install(FILES ${CMAKE_SOURCE_DIR}/assets/icon/zelvan.svg
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${ZELVAN_APP_ID}.svg" COMPONENT data)

# Manual page and changelog, compressed as Debian ships them (no name or time stamp).
find_program(ZELVAN_GZIP gzip REQUIRED)
foreach(doc zelvan.6 changelog)
  add_custom_command(
    OUTPUT ${ZELVAN_PACKAGE_BUILD}/${doc}.gz
    COMMAND ${ZELVAN_GZIP} -9n -c ${ZELVAN_PACKAGING_DIR}/${doc} > ${ZELVAN_PACKAGE_BUILD}/${doc}.gz
    DEPENDS ${ZELVAN_PACKAGING_DIR}/${doc}
    COMMENT "Compressing ${doc}")
endforeach()
add_custom_target(zelvan_docs ALL
  DEPENDS ${ZELVAN_PACKAGE_BUILD}/zelvan.6.gz ${ZELVAN_PACKAGE_BUILD}/changelog.gz)
install(FILES ${ZELVAN_PACKAGE_BUILD}/zelvan.6.gz DESTINATION "${CMAKE_INSTALL_MANDIR}/man6"
        COMPONENT game)

# Licences, changelog and docs, in each package's own doc directory as Debian wants.
# The copyright file carries the full texts of the MIT, CC-BY-4.0 and OFL-1.1 licences,
# so no separate licence files are shipped.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/ASSETS.md
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/zelvan" COMPONENT game)
if(ZELVAN_INSTALL_DOCS)
  foreach(component game data)
    set(package zelvan)
    if(component STREQUAL "data")
      set(package zelvan-data)
    endif()
    install(FILES ${ZELVAN_PACKAGING_DIR}/copyright ${ZELVAN_PACKAGE_BUILD}/changelog.gz
            DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${package}" COMPONENT ${component})
  endforeach()
endif()

# Debian packages, zelvan and zelvan-data, one per component. Build them from a Release
# build configured with -DCMAKE_INSTALL_PREFIX=/usr (`make package`), so that the data
# directory compiled in is the one packaged. With SOURCE_DATE_EPOCH set (the Makefile
# takes the last commit's time) two builds give the same bytes.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "zelvan")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME "zelvan")
set(CPACK_DEBIAN_DATA_PACKAGE_NAME "zelvan-data")
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE "all")
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "zelvan-data (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DATA_PACKAGE_RECOMMENDS "zelvan")
# Each component's description starts with its own summary line; CPack adds the project's
# summary only when one is set, so none is.
file(READ ${ZELVAN_PACKAGING_DIR}/description.txt ZELVAN_DESCRIPTION)
set(CPACK_DEBIAN_GAME_DESCRIPTION "match three fruit tiles from a layered board\n${ZELVAN_DESCRIPTION}")
set(CPACK_DEBIAN_DATA_DESCRIPTION "data for the fruit tile puzzle Zelvan\n${ZELVAN_DESCRIPTION}
This package holds the pictures, sounds, font, language files and icons.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Marrowgate")
set(CPACK_PACKAGE_CONTACT "Zelvan developers <zelvan@marrowgate.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.marrowgate.example/")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Depends computed from the libraries the program links (dpkg-shlibdeps); the
# architecture is the build machine's (dpkg --print-architecture).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The source tarball is `make dist` (scripts/dist.sh): it carries the pinned asset sources.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
