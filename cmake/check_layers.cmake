# The include check of the layer stack: every #include "..." in a layer's files must name a
# header of that layer or of a layer below it. Run as
#   cmake -DTABLE=<build>/quorvex_layers.cmake -P cmake/check_layers.cmake
# Prints each back-edge and fails when there is one. An include is found as the compiler finds
# it: beside the including file first (so "engine.h" or "../engine.h" count as much as
# "runtime/engine.h"), then from the source folder; one found in neither is no header of this
# tree (the system's, or one the build generates). A header belongs to the layer whose folder
# holds it; a subfolder is a folder of its own. Folders that are no layer (game/, host/, tools/,
# ...) sit above the stack, so an include of them from a layer is a back-edge as well.
cmake_minimum_required(VERSION 3.25)
if(NOT TABLE)
  message(FATAL_ERROR "usage: cmake -DTABLE=quorvex_layers.cmake -P check_layers.cmake")
endif()
include(${TABLE})

# The layer a file (a path relative to the source folder) belongs to; empty for none.
function(layer_of rel out)
  get_filename_component(folder ${rel} DIRECTORY)
  foreach(name ${QUORVEX_LAYERS})
    if(folder STREQUAL QUORVEX_LAYER_${name}_FOLDER)
      set(${out} ${name} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# The file an include names, relative to the source folder; empty when it is none of this tree.
function(resolve_include includer_dir header out)
  set(${out} "" PARENT_SCOPE)
  foreach(base ${includer_dir} ${QUORVEX_SOURCE_DIR})
    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${base} NORMALIZE OUTPUT_VARIABLE path)
    if(EXISTS ${path} AND NOT IS_DIRECTORY ${path})
      cmake_path(IS_PREFIX QUORVEX_SOURCE_DIR ${path} NORMALIZE inside)
      if(inside)
        file(RELATIVE_PATH rel ${QUORVEX_SOURCE_DIR} ${path})
        set(${out} ${rel} PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
endfunction()

set(failures 0)
set(checked 0)
foreach(name ${QUORVEX_LAYERS})
  set(folder ${QUORVEX_SOURCE_DIR}/${QUORVEX_LAYER_${name}_FOLDER})
  file(GLOB files ${folder}/*.cpp ${folder}/*.h)
  set(allowed ${name} ${QUORVEX_LAYER_${name}_CLOSURE})
  foreach(path ${files})
    file(RELATIVE_PATH rel ${QUORVEX_SOURCE_DIR} ${path})
    math(EXPR checked "${checked} + 1")
    file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" header "${line}")
      resolve_include(${folder} ${header} found)
      if(found STREQUAL "")
        continue()
      endif()
      layer_of(${found} target)
      if(target STREQUAL "")
        get_filename_component(top ${found} DIRECTORY)
        set(target "${top}/ (above the engine)")
      endif()
      if(NOT target IN_LIST allowed)
        message("back-edge: ${rel} (layer ${name}) includes ${header} (layer ${target})")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) against the layer stack")
endif()
message("layer stack holds: ${checked} files of ${QUORVEX_LAYERS}")
