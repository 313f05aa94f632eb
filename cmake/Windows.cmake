# The Windows program: the archives and the icon from a host build, the resources
# (icon, manifest, version) and the zip a player unzips (target zelvan_zip).
set(ZELVAN_HOST_BUILD "" CACHE PATH
    "Host (Linux) build folder that has made Zelvan.data, Zelvan.languages and the icons")
if(NOT IS_DIRECTORY "${ZELVAN_HOST_BUILD}")
  message(FATAL_ERROR "ZELVAN_HOST_BUILD must name the host build folder (see make windows)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

foreach(archive Zelvan.data Zelvan.languages)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${archive}
    COMMAND ${CMAKE_COMMAND} -E copy ${ZELVAN_HOST_BUILD}/${archive} ${CMAKE_BINARY_DIR}/${archive}
    DEPENDS ${ZELVAN_HOST_BUILD}/${archive}
    VERBATIM)
endforeach()
add_custom_target(zelvan_archives DEPENDS ${CMAKE_BINARY_DIR}/Zelvan.data
                                          ${CMAKE_BINARY_DIR}/Zelvan.languages)
add_dependencies(zelvan zelvan_archives)

# The icon: the host's renderings of assets/icon/zelvan.svg, packed into one .ico.
set(ZELVAN_ICON_SIZES 16 24 32 48 64 128 256)
set(ZELVAN_ICON_PNGS)
foreach(size ${ZELVAN_ICON_SIZES})
  list(APPEND ZELVAN_ICON_PNGS ${ZELVAN_HOST_BUILD}/package/icons/${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/zelvan.ico
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/make_ico.py ${CMAKE_BINARY_DIR}/zelvan.ico
          ${ZELVAN_ICON_PNGS}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make_ico.py ${ZELVAN_ICON_PNGS}
  VERBATIM)

string(REPLACE "." "," ZELVAN_VERSION_COMMAS "${PROJECT_VERSION},0")
set(ZELVAN_VERSION_DOTS "${PROJECT_VERSION}.0")
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/zelvan.manifest ${CMAKE_BINARY_DIR}/zelvan.manifest
               @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/zelvan.rc.in ${CMAKE_BINARY_DIR}/zelvan.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/zelvan.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/zelvan.ico;${CMAKE_BINARY_DIR}/zelvan.manifest")
target_sources(zelvan PRIVATE ${CMAKE_BINARY_DIR}/zelvan.rc)
set_target_properties(zelvan PROPERTIES WIN32_EXECUTABLE ON)
# The zip ships the program without its symbols, and without the link time in the PE
# header, so that two builds of the same commit give the same zip.
target_link_options(zelvan PRIVATE $<$<CONFIG:Release>:-s> -Wl,--no-insert-timestamp)

# The zip: one folder with the program, its archives, the read-me and every licence.
set(ZELVAN_ZIP_NAME zelvan-${PROJECT_VERSION}-win64)
set(ZELVAN_ZIP ${CMAKE_BINARY_DIR}/${ZELVAN_ZIP_NAME}.zip)
add_custom_command(
  OUTPUT ${ZELVAN_ZIP}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/windows_zip.py
          --out ${ZELVAN_ZIP} --folder ${ZELVAN_ZIP_NAME} --version ${PROJECT_VERSION}
          --source ${CMAKE_SOURCE_DIR} --libraries ${ZELVAN_WIN64_PREFIX}
          $<TARGET_FILE:zelvan> ${CMAKE_BINARY_DIR}/Zelvan.data ${CMAKE_BINARY_DIR}/Zelvan.languages
  DEPENDS zelvan zelvan_archives ${CMAKE_SOURCE_DIR}/scripts/windows_zip.py
          ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt ${CMAKE_SOURCE_DIR}/LICENSE
  COMMENT "Packing ${ZELVAN_ZIP_NAME}.zip"
  VERBATIM)
add_custom_target(zelvan_zip DEPENDS ${ZELVAN_ZIP})

# The unit tests run under Wine through tests/windows/run_wine_tests.py (make test-windows).
# Left out there: the cases that need POSIX file kinds or calls (FIFOs, symbolic links,
# file modes, fork) or run the Linux program through a POSIX shell; each is marked in its
# test file.
function(zelvan_windows_tests)
  target_compile_definitions(zelvan_tests PRIVATE ZELVAN_TEST_VERSION="${PROJECT_VERSION}")
  # GCC 12 at -O3 takes "text" + std::string for an overlapping copy of absurd size
  # (GCC bug 105651), a false alarm in the tests' string building.
  target_compile_options(zelvan_tests PRIVATE -Wno-restrict)
endfunction()
