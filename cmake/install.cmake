# Installing the desktop game: the program folder (executable beside its media, which is how
# the program finds them) goes to PREFIX/share/quorvex, PREFIX/bin/quorvex is a link to it, and
# a desktop entry and the generated icon go where desktops look for them. CPack turns the same
# rules into a Debian package.
if(QUORVEX_BOARD STREQUAL "gp2x")
  return()
endif()

include(GNUInstallDirs)
set(QUORVEX_INSTALL_FOLDER ${CMAKE_INSTALL_DATADIR}/quorvex)

install(TARGETS quorvex RUNTIME DESTINATION ${QUORVEX_INSTALL_FOLDER})
install(FILES ${QUORVEX_BIN_DIR}/PFont.bpa ${QUORVEX_BIN_DIR}/smalfont.bmp
              ${QUORVEX_BIN_DIR}/quorvex.png
        DESTINATION ${QUORVEX_INSTALL_FOLDER})
install(FILES ${QUORVEX_BIN_DIR}/gp2x_quorvex.sbx DESTINATION ${QUORVEX_INSTALL_FOLDER} OPTIONAL)
install(DIRECTORY ${QUORVEX_BIN_DIR}/grafica DESTINATION ${QUORVEX_INSTALL_FOLDER}
        FILES_MATCHING PATTERN "*.png")
# The link is relative, so a staged (DESTDIR) or packaged tree works wherever it is unpacked;
# the program follows it to its real folder through /proc.
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(REMOVE \"\${bin}/quorvex\")
  file(CREATE_LINK ../${QUORVEX_INSTALL_FOLDER}/quorvex \"\${bin}/quorvex\" SYMBOLIC)
  message(STATUS \"Installing: \${bin}/quorvex -> ../${QUORVEX_INSTALL_FOLDER}/quorvex\")
")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quorvex.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUORVEX_BIN_DIR}/quorvex.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)

# Everything the installed program needs, for `make run` and `make install`.
set(QUORVEX_GAME_PARTS quorvex media)
if(TARGET media_archive)
  list(APPEND QUORVEX_GAME_PARTS media_archive)
endif()
add_custom_target(game DEPENDS ${QUORVEX_GAME_PARTS})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quorvex developers <quorvex@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "La Patente di Babbo Natale, a point-and-click adventure")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the program links, by their Debian package names, with the lowest
# versions that provide every symbol it uses (as dpkg-shlibdeps reports them for this build).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libgcc-s1 (>= 3.0), liblzo2-2 (>= 2.02), libpng16-16 (>= 1.6.2-1), libsdl2-2.0-0 (>= 2.0.12), libsdl2-mixer-2.0-0 (>= 2.0.4), libstdc++6 (>= 11)")
# The package carries the program without its debugging information.
set(CPACK_STRIP_FILES ON)
include(CPack)
