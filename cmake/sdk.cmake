# The development kit: what a program built outside this tree needs, installed by
# `cmake --install build --component sdk --prefix DIR` (or `make install-sdk PREFIX=DIR`) and
# found with find_package(Quorvex): the public command headers and every header they include,
# the engine's static libraries (and the desktop front-ends'), the engine font and the CMake
# package that provides quorvex_add_program. A plain install (the game's) leaves it out.
include(GNUInstallDirs)

# The headers a program includes; the ones they include follow them in.
file(GLOB QUORVEX_SDK_HEADERS RELATIVE ${QUORVEX_SOURCE_DIR} CONFIGURE_DEPENDS
     ${QUORVEX_SOURCE_DIR}/*/commands.h)
list(APPEND QUORVEX_SDK_HEADERS runtime/engine.h mesh/mesh.h)
if(NOT QUORVEX_BOARD STREQUAL "gp2x")
  list(APPEND QUORVEX_SDK_HEADERS host/entry.h)
endif()
set(pending ${QUORVEX_SDK_HEADERS})
set(QUORVEX_SDK_HEADERS)
while(pending)
  list(POP_FRONT pending header)
  if(header IN_LIST QUORVEX_SDK_HEADERS OR NOT EXISTS ${QUORVEX_SOURCE_DIR}/${header})
    continue()
  endif()
  list(APPEND QUORVEX_SDK_HEADERS ${header})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUORVEX_SOURCE_DIR}/${header})
  file(STRINGS ${QUORVEX_SOURCE_DIR}/${header} includes REGEX "^#include \"[^\"]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*$" "\\1" included "${line}")
    list(APPEND pending ${included})
  endforeach()
endwhile()
foreach(header ${QUORVEX_SDK_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${QUORVEX_SOURCE_DIR}/${header}
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quorvex/${folder}
          COMPONENT sdk EXCLUDE_FROM_ALL)
endforeach()

# The libraries, top layer first, so a single pass of the linker finds every symbol.
get_property(layers GLOBAL PROPERTY QUORVEX_LAYERS)
list(REVERSE layers)
set(QUORVEX_SDK_LIBS)
if(TARGET quorvex_host)
  list(APPEND QUORVEX_SDK_LIBS quorvex_host)
endif()
foreach(layer ${layers})
  get_target_property(type quorvex_${layer} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    list(APPEND QUORVEX_SDK_LIBS quorvex_${layer})
  endif()
endforeach()
install(TARGETS ${QUORVEX_SDK_LIBS} ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        COMPONENT sdk EXCLUDE_FROM_ALL)
install(FILES ${QUORVEX_BIN_DIR}/smalfont.bmp DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvex-sdk
        COMPONENT sdk EXCLUDE_FROM_ALL)

# The package: where the kit's parts lie relative to it, and what the engine was built for.
set(QUORVEX_SDK_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quorvex)
set(QUORVEX_SDK_DEFINITIONS)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  list(APPEND QUORVEX_SDK_DEFINITIONS _FILE_OFFSET_BITS=64)
endif()
if(QUORVEX_BOARD STREQUAL "gp2x")
  list(APPEND QUORVEX_SDK_DEFINITIONS QUORVEX_BOARD_GP2X=1)
endif()
# A kit built with the sanitizers needs their runtimes in every program that links it.
set(QUORVEX_SDK_LINK_OPTIONS)
if(QUORVEX_SANITIZE)
  list(APPEND QUORVEX_SDK_LINK_OPTIONS -fsanitize=address,undefined)
endif()
configure_file(${QUORVEX_SOURCE_DIR}/cmake/sdk/QuorvexConfig.cmake.in
               ${QUORVEX_BINARY_DIR}/sdk/QuorvexConfig.cmake @ONLY)
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${QUORVEX_BINARY_DIR}/sdk/QuorvexConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${QUORVEX_BINARY_DIR}/sdk/QuorvexConfig.cmake
              ${QUORVEX_BINARY_DIR}/sdk/QuorvexConfigVersion.cmake
              ${QUORVEX_SOURCE_DIR}/cmake/QuorvexProgram.cmake
        DESTINATION ${QUORVEX_SDK_PACKAGE_DIR} COMPONENT sdk EXCLUDE_FROM_ALL)

# Everything the kit installs, built: `cmake --build build --target sdk` before installing it.
add_custom_target(sdk DEPENDS ${QUORVEX_SDK_LIBS} media)

# The kit installed, the template built out of the tree against it and run headless. A cross
# build runs its tests under an emulator, where the template's build would need the toolchain.
if(QUORVEX_TESTS AND NOT QUORVEX_BOARD STREQUAL "gp2x" AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME Sdk.TemplateBuildsAgainstTheInstalledKit
           COMMAND bash ${QUORVEX_SOURCE_DIR}/tests/sdk/template_build.sh ${QUORVEX_BINARY_DIR}
                   ${QUORVEX_SOURCE_DIR})
  set_tests_properties(Sdk.TemplateBuildsAgainstTheInstalledKit PROPERTIES TIMEOUT 600)
endif()
