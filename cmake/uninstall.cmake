# `make uninstall PREFIX=...`: removes what `make install` put under PREFIX (and what an older
# install left in PREFIX/share/quorvex), nothing else. The player's files (the save and the
# screenshots in $XDG_DATA_HOME/quorvex, the key map in $XDG_CONFIG_HOME/quorvex) are never
# touched, even where PREFIX/share/quorvex is that very folder.
#
#   cmake -DPREFIX=/usr/local -P cmake/uninstall.cmake
if(NOT PREFIX)
  message(FATAL_ERROR "give the prefix the game was installed under: -DPREFIX=...")
endif()
get_filename_component(root "${PREFIX}" ABSOLUTE)
get_filename_component(source "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

set(files
    bin/quorvex-tool
    share/applications/quorvex.desktop
    share/icons/hicolor/64x64/apps/quorvex.png
    share/man/man6/quorvex.6)
set(folders lib/quorvex share/doc/quorvex)
set(removed 0)
# The command is removed only while it is the install's link into the program folder.
if(IS_SYMLINK "${root}/bin/quorvex")
  file(READ_SYMLINK "${root}/bin/quorvex" target)
  if(target STREQUAL "../lib/quorvex/quorvex" OR target STREQUAL "../share/quorvex/quorvex")
    list(APPEND files bin/quorvex)
  endif()
endif()
foreach(name ${files})
  if(EXISTS "${root}/${name}" OR IS_SYMLINK "${root}/${name}")
    file(REMOVE "${root}/${name}")
    message(STATUS "Removed ${root}/${name}")
    math(EXPR removed "${removed} + 1")
  endif()
endforeach()
foreach(name ${folders})
  if(IS_DIRECTORY "${root}/${name}" AND NOT IS_SYMLINK "${root}/${name}")
    file(REMOVE_RECURSE "${root}/${name}")
    message(STATUS "Removed ${root}/${name}/")
    math(EXPR removed "${removed} + 1")
  endif()
endforeach()
include("${source}/cmake/old_layout.cmake")
quorvex_remove_old_layout("${root}" "${source}/game/pictures.def")
if(removed EQUAL 0)
  message(STATUS "Nothing of the game was installed under ${root}")
endif()
