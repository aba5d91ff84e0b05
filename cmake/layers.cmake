# The engine as a stack of libraries. Each layer is one static library made of one folder (a
# subfolder is a folder of its own: runtime/core/ is not part of runtime/), and may link only
# layers declared before it: a link back-edge is refused here at configure time, an include
# back-edge by the test `layers` (cmake/check_layers.cmake), which reads the table this file
# writes.
#
#   quorvex_layer(NAME
#                 FOLDER dir            every .cpp of this folder (and its headers)
#                 DEPENDS layer...      lower layers this one uses
#                 LIBS target...        outside libraries, linked privately
#                 PUBLIC_LIBS target... outside libraries its headers need)

set_property(GLOBAL PROPERTY QUORVEX_LAYERS "")

function(quorvex_layer name)
  cmake_parse_arguments(L "" "FOLDER" "DEPENDS;LIBS;PUBLIC_LIBS" ${ARGN})
  if(NOT L_FOLDER OR L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorvex_layer(${name}): one FOLDER and only the documented arguments")
  endif()
  get_property(layers GLOBAL PROPERTY QUORVEX_LAYERS)
  set(target quorvex_${name})
  set(closure)
  foreach(dep ${L_DEPENDS})
    if(NOT dep IN_LIST layers)
      message(FATAL_ERROR "layer ${name} depends on '${dep}', which is not a layer below it")
    endif()
    get_property(dep_closure GLOBAL PROPERTY QUORVEX_LAYER_${dep}_CLOSURE)
    list(APPEND closure ${dep} ${dep_closure})
  endforeach()
  list(REMOVE_DUPLICATES closure)

  file(GLOB sources CONFIGURE_DEPENDS ${QUORVEX_SOURCE_DIR}/${L_FOLDER}/*.cpp)
  set(deps_targets)
  foreach(dep ${L_DEPENDS})
    list(APPEND deps_targets quorvex_${dep})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${QUORVEX_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${deps_targets} ${L_PUBLIC_LIBS}
                          PRIVATE ${L_LIBS} quorvex_warnings)
  else()
    # A folder of headers only so far.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${QUORVEX_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${deps_targets} ${L_PUBLIC_LIBS} ${L_LIBS})
  endif()

  set_property(GLOBAL APPEND PROPERTY QUORVEX_LAYERS ${name})
  set_property(GLOBAL PROPERTY QUORVEX_LAYER_${name}_CLOSURE ${closure})
  set_property(GLOBAL PROPERTY QUORVEX_LAYER_${name}_DEPENDS ${deps_targets})
  set_property(GLOBAL PROPERTY QUORVEX_LAYER_${name}_FOLDER ${L_FOLDER})
endfunction()

# After every target_link_libraries call: a layer links no layer outside its declared ones
# (a later call could add an upward edge the function above never saw). Then writes the table
# the include check reads.
function(quorvex_layers_finish)
  set(table "# Written by cmake/layers.cmake: the layers from the bottom up.\n")
  string(APPEND table "set(QUORVEX_SOURCE_DIR \"${QUORVEX_SOURCE_DIR}\")\n")
  get_property(layers GLOBAL PROPERTY QUORVEX_LAYERS)
  string(APPEND table "set(QUORVEX_LAYERS \"${layers}\")\n")
  foreach(name ${layers})
    set(target quorvex_${name})
    get_property(allowed GLOBAL PROPERTY QUORVEX_LAYER_${name}_DEPENDS)
    get_target_property(type ${target} TYPE)
    set(linked)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(linked ${target} LINK_LIBRARIES)
    endif()
    get_target_property(interface_linked ${target} INTERFACE_LINK_LIBRARIES)
    foreach(lib ${linked} ${interface_linked})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(lib MATCHES "^quorvex_" AND NOT lib STREQUAL "quorvex_warnings" AND
         NOT lib IN_LIST allowed)
        message(FATAL_ERROR "${target} links ${lib}, which is not a layer below it")
      endif()
    endforeach()
    foreach(key CLOSURE FOLDER)
      get_property(value GLOBAL PROPERTY QUORVEX_LAYER_${name}_${key})
      string(APPEND table "set(QUORVEX_LAYER_${name}_${key} \"${value}\")\n")
    endforeach()
  endforeach()
  file(WRITE ${QUORVEX_BINARY_DIR}/quorvex_layers.cmake "${table}")
endfunction()
