# Installing the desktop game: the program folder (executable beside its media, which is how
# the program finds them) goes to PREFIX/lib/quorvex, PREFIX/bin/quorvex is a link to it, and
# quorvex-tool, a desktop entry, the icon, the manual page and the documentation go where
# desktops and readers look for them. CPack turns the same rules into a Debian package; `make
# uninstall` (cmake/uninstall.cmake) removes what they install.
#
# The program folder is under lib, not share: it holds an executable for one architecture, and
# PREFIX/share/quorvex is the player's own folder (save, screenshots: $XDG_DATA_HOME/quorvex)
# when PREFIX is ~/.local. Keeping the two apart lets the game be removed or replaced without
# touching the player's files.
if(QUORVEX_BOARD STREQUAL "gp2x")
  return()
endif()

include(GNUInstallDirs)
set(QUORVEX_INSTALL_FOLDER lib/quorvex)

install(TARGETS quorvex RUNTIME DESTINATION ${QUORVEX_INSTALL_FOLDER})
install(FILES ${QUORVEX_BIN_DIR}/PFont.bpa ${QUORVEX_BIN_DIR}/smalfont.bmp
              ${QUORVEX_BIN_DIR}/quorvex.png
        DESTINATION ${QUORVEX_INSTALL_FOLDER})
install(FILES ${QUORVEX_BIN_DIR}/gp2x_quorvex.sbx DESTINATION ${QUORVEX_INSTALL_FOLDER} OPTIONAL)
install(DIRECTORY ${QUORVEX_BIN_DIR}/grafica DESTINATION ${QUORVEX_INSTALL_FOLDER}
        FILES_MATCHING PATTERN "*.png")
if(TARGET quorvex-tool)
  install(TARGETS quorvex-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The link is relative, so a staged (DESTDIR) or packaged tree works wherever it is unpacked;
# the program follows it to its real folder through /proc. The menu entry names the command by
# its full path: a menu starts it without the user's PATH (~/.local/bin is often not on it).
# An older install's program folder in PREFIX/share/quorvex is removed, the player's files
# beside it kept.
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(bin \"\${root}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(REMOVE \"\${bin}/quorvex\")
  file(CREATE_LINK ../${QUORVEX_INSTALL_FOLDER}/quorvex \"\${bin}/quorvex\" SYMBOLIC)
  message(STATUS \"Installing: \${bin}/quorvex -> ../${QUORVEX_INSTALL_FOLDER}/quorvex\")
  file(READ \"${CMAKE_SOURCE_DIR}/packaging/quorvex.desktop\" entry)
  string(REPLACE \"@QUORVEX_COMMAND@\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quorvex\"
         entry \"\${entry}\")
  set(menu \"\${root}/${CMAKE_INSTALL_DATADIR}/applications/quorvex.desktop\")
  file(WRITE \"\${menu}\" \"\${entry}\")
  message(STATUS \"Installing: \${menu}\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${bin}/quorvex\" \"\${menu}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/old_layout.cmake\")
  quorvex_remove_old_layout(\"\${root}\" \"${CMAKE_SOURCE_DIR}/game/pictures.def\")
")
install(FILES ${QUORVEX_BIN_DIR}/quorvex.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quorvex.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The game's help page sends the player to the README.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/commands.md
              ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvex)

# Everything the installed program needs, for `make run` and `make install`.
set(QUORVEX_GAME_PARTS quorvex media)
foreach(part media_archive quorvex-tool)
  if(TARGET ${part})
    list(APPEND QUORVEX_GAME_PARTS ${part})
  endif()
endforeach()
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
