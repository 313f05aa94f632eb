# The web build (Debian's emscripten): the program as zelvan.js and zelvan.wasm, the
# archives from a host build, the page, and the zip a static host takes (target
# zelvan_web_zip). The libraries come from scripts/web-libs.sh (ZELVAN_WEB_PREFIX).
set(ZELVAN_HOST_BUILD "" CACHE PATH
    "Host (Linux) build folder that has made Zelvan.data and Zelvan.languages")
set(ZELVAN_WEB_PREFIX "" CACHE PATH "Folder of the libraries built for the web")
if(NOT IS_DIRECTORY "${ZELVAN_HOST_BUILD}")
  message(FATAL_ERROR "ZELVAN_HOST_BUILD must name the host build folder (see make web)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The page is one thread: helper threads do their work where they are asked for.
add_compile_definitions(ZELVAN_NO_THREADS=1)

# Every library is static; a .pc file's private libraries come along.
function(zelvan_link_web group)
  set(libs ${${group}_STATIC_LDFLAGS})
  list(REVERSE libs)
  list(REMOVE_DUPLICATES libs)
  list(REVERSE libs)
  list(REMOVE_ITEM libs -pthread -lSDL2main)
  set(cflags ${${group}_STATIC_CFLAGS_OTHER})
  list(REMOVE_ITEM cflags -pthread -Dmain=SDL_main)
  set_target_properties(PkgConfig::${group} PROPERTIES
    INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_COMPILE_OPTIONS "${cflags}")
endfunction()

if(NOT "${ZELVAN_WEB_PREFIX}" STREQUAL "${ZELVAN_WEB_PREFIX_SEEN}")
  foreach(group SDL MEDIA)
    unset(__pkg_config_checked_${group} CACHE)
  endforeach()
  set(ZELVAN_WEB_PREFIX_SEEN "${ZELVAN_WEB_PREFIX}" CACHE INTERNAL "")
endif()

set(ZELVAN_WEB_DIR ${CMAKE_BINARY_DIR}/web)
function(zelvan_web_program)
  set_target_properties(zelvan PROPERTIES SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${ZELVAN_WEB_DIR})
  set(pre ${CMAKE_SOURCE_DIR}/src/platform/web_pre.js)
  set(library ${CMAKE_SOURCE_DIR}/src/platform/web_library.js)
  # The browser's audio context is resumed by SDL on the first click or key; the save
  # folder is IndexedDB (IDBFS); memory grows with the screen's size.
  target_link_options(zelvan PRIVATE
    "SHELL:-s ALLOW_MEMORY_GROWTH=1"
    "SHELL:-s INITIAL_MEMORY=67108864"
    "SHELL:-s ENVIRONMENT=web"
    "SHELL:-s EXIT_RUNTIME=0"
    "SHELL:-s FORCE_FILESYSTEM=1"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS']"
    -lidbfs.js
    "SHELL:--pre-js ${pre}"
    "SHELL:--js-library ${library}")
  set_property(TARGET zelvan APPEND PROPERTY LINK_DEPENDS ${pre} ${library})

  # The page, the archives and the licences beside the program.
  set(outputs)
  foreach(archive Zelvan.data Zelvan.languages)
    add_custom_command(
      OUTPUT ${ZELVAN_WEB_DIR}/${archive}
      COMMAND ${CMAKE_COMMAND} -E copy ${ZELVAN_HOST_BUILD}/${archive} ${ZELVAN_WEB_DIR}/${archive}
      DEPENDS ${ZELVAN_HOST_BUILD}/${archive}
      VERBATIM)
    list(APPEND outputs ${ZELVAN_WEB_DIR}/${archive})
  endforeach()
  configure_file(${CMAKE_SOURCE_DIR}/packaging/web/index.html ${ZELVAN_WEB_DIR}/index.html @ONLY)
  add_custom_target(zelvan_web_files DEPENDS ${outputs})
  add_dependencies(zelvan zelvan_web_files)

  set(ZELVAN_WEB_ZIP ${CMAKE_BINARY_DIR}/zelvan-${PROJECT_VERSION}-web.zip)
  add_custom_command(
    OUTPUT ${ZELVAN_WEB_ZIP}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/web_zip.py
            --out ${ZELVAN_WEB_ZIP} --web ${ZELVAN_WEB_DIR} --source ${CMAKE_SOURCE_DIR}
            --libraries ${ZELVAN_WEB_PREFIX}
    DEPENDS zelvan zelvan_web_files ${CMAKE_SOURCE_DIR}/scripts/web_zip.py
            ${CMAKE_SOURCE_DIR}/packaging/web/index.html
    COMMENT "Packing zelvan-${PROJECT_VERSION}-web.zip"
    VERBATIM)
  add_custom_target(zelvan_web_zip DEPENDS ${ZELVAN_WEB_ZIP})
endfunction()
