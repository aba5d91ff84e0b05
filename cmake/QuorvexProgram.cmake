# quorvex_add_program: a program on the engine, built as the adventure is. The same file serves
# inside the engine's tree (cmake/program.cmake sets what it needs) and in the installed
# development kit (QuorvexConfig.cmake does).
#
#   quorvex_add_program(NAME
#                       SOURCES file...     the program's sources
#                       [MAIN function]     its main routine (default program_main; may be
#                                           namespace::function)
#                       [TITLE text]        its window title (default NAME)
#                       [MEDIA path...]     files and folders copied into the program folder
#                                           (a folder with its name: MEDIA media gives bin/media/)
#                       [PAGE_FILES path...]) in the browser build, files put beside the page
#                                           (scripts for its ?script= mode)
#
# The executable NAME lands in the program folder, bin/ of the calling project's build, beside
# the engine font and the media. On the desktop one executable runs in a window or headless
# (--headless --script FILE); with QUORVEX_BOARD gp2x it is the console's program. NAME is also
# the program's name on the desktop: its messages, $XDG_DATA_HOME/NAME, its screenshots.
#
# Built with emscripten (make web), NAME is a page instead: PAGES/NAME/index.html with its .wasm,
# and the program folder (font and media) packed beside them as index.data (quorvex_web_page).
#
# What the two callers set: QUORVEX_PROGRAM_DESKTOP_LIBS and QUORVEX_PROGRAM_CONSOLE_LIBS (what a
# program links on each board), QUORVEX_PROGRAM_BOARD (emulated or gp2x), QUORVEX_PROGRAM_FONT
# (the engine font's file) and QUORVEX_PROGRAM_FONT_TARGET (the target that makes it, if any),
# as global properties, so a project that adds the engine's tree sees them too.

function(quorvex_add_program name)
  cmake_parse_arguments(P "" "MAIN;TITLE" "SOURCES;MEDIA;PAGE_FILES" ${ARGN})
  if(NOT P_SOURCES)
    message(FATAL_ERROR "quorvex_add_program(${name}): no SOURCES")
  endif()
  if(NOT name MATCHES "^[A-Za-z0-9._-]+$")
    message(FATAL_ERROR "quorvex_add_program(${name}): a name of letters, digits, '.', '_', '-'")
  endif()
  if(NOT P_MAIN)
    set(P_MAIN program_main)
  endif()
  if(NOT P_TITLE)
    set(P_TITLE ${name})
  endif()
  foreach(key DESKTOP_LIBS CONSOLE_LIBS BOARD FONT FONT_TARGET WEB_FILES)
    get_property(${key} GLOBAL PROPERTY QUORVEX_PROGRAM_${key})
  endforeach()

  # The process entry: the desktop's front-ends, or the console's board, around the main routine.
  set(declaration "void ${P_MAIN}();")
  if(P_MAIN MATCHES "^(.+)::([A-Za-z_][A-Za-z0-9_]*)$")
    set(declaration "namespace ${CMAKE_MATCH_1} { void ${CMAKE_MATCH_2}(); }")
  endif()
  string(REPLACE "\\" "\\\\" c_title "${P_TITLE}")
  string(REPLACE "\"" "\\\"" c_title "${c_title}")
  set(entry ${CMAKE_CURRENT_BINARY_DIR}/${name}_entry.cpp)
  if(BOARD STREQUAL "gp2x")
    file(CONFIGURE OUTPUT ${entry} CONTENT
"// Written by quorvex_add_program: the console's entry of ${name}.
#include \"runtime/engine.h\"

${declaration}

int main(int argc, char** argv) {
  return console_main(argc, argv, ${P_MAIN});
}
")
    set(libs ${CONSOLE_LIBS})
  else()
    file(CONFIGURE OUTPUT ${entry} CONTENT
"// Written by quorvex_add_program: the desktop entry of ${name} (window or headless).
#include \"host/entry.h\"

${declaration}

int main(int argc, char** argv) {
  return host::host_main(argc, argv, {.name = \"${name}\", .title = \"${c_title}\", .main = ${P_MAIN}});
}
")
    set(libs ${DESKTOP_LIBS})
  endif()

  add_executable(${name} ${P_SOURCES} ${entry})
  target_link_libraries(${name} PRIVATE ${libs})
  if(WEB_FILES)
    set(media ${P_MEDIA})
    if(FONT)
      list(PREPEND media ${FONT})
    endif()
    list(TRANSFORM media PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
    quorvex_web_page(${name} TITLE "${P_TITLE}" MEDIA ${media} PAGE_FILES ${P_PAGE_FILES})
    return()
  endif()
  set(folder ${PROJECT_BINARY_DIR}/bin)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})

  # The program folder: the engine font (the engine start loads it) and the media, refreshed at
  # every build.
  set(copies COMMAND ${CMAKE_COMMAND} -E make_directory ${folder})
  if(FONT AND NOT FONT STREQUAL "${folder}/smalfont.bmp")
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${FONT} ${folder}/smalfont.bmp)
  endif()
  foreach(item ${P_MEDIA})
    get_filename_component(path ${item} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(item_name ${path} NAME)
    if(IS_DIRECTORY ${path})
      list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_directory ${path} ${folder}/${item_name})
    elseif(EXISTS ${path})
      list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${path} ${folder})
    else()
      message(FATAL_ERROR "quorvex_add_program(${name}): no media ${path}")
    endif()
  endforeach()
  add_custom_target(${name}_folder ALL ${copies}
                    COMMENT "Laying out the program folder of ${name}" VERBATIM)
  if(FONT_TARGET)
    add_dependencies(${name}_folder ${FONT_TARGET})
  endif()
  add_dependencies(${name} ${name}_folder)
endfunction()

# The browser page of the program target NAME: PAGES/NAME/index.html (the page of
# QUORVEX_PROGRAM_WEB_FILES with the title), index.js and index.wasm, and index.data holding the
# program folder, laid out from MEDIA (files and folders, absolute paths) at every build. The
# game's loop blocks in its frame calls: Asyncify lets those yield to the browser. Files of
# PAGE_FILES go beside the page.
function(quorvex_web_page name)
  cmake_parse_arguments(P "" "TITLE" "MEDIA;PAGE_FILES" ${ARGN})
  get_property(web GLOBAL PROPERTY QUORVEX_PROGRAM_WEB_FILES)
  get_property(pages GLOBAL PROPERTY QUORVEX_PROGRAM_WEB_OUTPUT)
  set(out ${pages}/${name})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${name}_web_folder)

  set(QUORVEX_PAGE_TITLE "${P_TITLE}")
  foreach(pair "&;&amp;" "<;&lt;" ">;&gt;")
    list(GET pair 0 from)
    list(GET pair 1 to)
    string(REPLACE "${from}" "${to}" QUORVEX_PAGE_TITLE "${QUORVEX_PAGE_TITLE}")
  endforeach()
  set(shell ${CMAKE_CURRENT_BINARY_DIR}/${name}_page.html)
  configure_file(${web}/index.html ${shell} @ONLY)

  # The program folder afresh each build, so a removed medium leaves the page too.
  set(copies COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
             COMMAND ${CMAKE_COMMAND} -E make_directory ${folder} ${out})
  foreach(path ${P_MEDIA})
    get_filename_component(item_name ${path} NAME)
    if(IS_DIRECTORY ${path})
      list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_directory ${path} ${folder}/${item_name})
    else()
      list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${path} ${folder})
    endif()
  endforeach()
  foreach(path ${P_PAGE_FILES})
    get_filename_component(path ${path} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${path} ${out})
  endforeach()
  add_custom_target(${name}_web_folder ALL ${copies}
                    COMMENT "Laying out the page folder of ${name}" VERBATIM)
  add_dependencies(${name} ${name}_web_folder)

  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out} OUTPUT_NAME index
                        SUFFIX .html LINK_DEPENDS "${shell};${web}/page_library.js")
  target_link_options(${name} PRIVATE
    -sASYNCIFY -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sEXIT_RUNTIME=1
    -sFORCE_FILESYSTEM=1 -lidbfs.js -sENVIRONMENT=web -sMINIFY_HTML=0 "-sEXPORTED_RUNTIME_METHODS=['FS']"
    --js-library ${web}/page_library.js --shell-file ${shell}
    --preload-file ${folder}@/program)
endfunction()
