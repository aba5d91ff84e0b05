# quorvex_add_program inside the engine's tree: the programs link the engine's own targets, and
# the engine font is the one the media generator paints into the engine's program folder.
if(QUORVEX_BOARD STREQUAL "gp2x")
  set_property(GLOBAL PROPERTY QUORVEX_PROGRAM_DESKTOP_LIBS)
else()
  set_property(GLOBAL PROPERTY QUORVEX_PROGRAM_DESKTOP_LIBS quorvex_host quorvex_engine)
endif()
set_property(GLOBAL PROPERTY QUORVEX_PROGRAM_CONSOLE_LIBS quorvex_engine)
set_property(GLOBAL PROPERTY QUORVEX_PROGRAM_BOARD ${QUORVEX_BOARD})
set_property(GLOBAL PROPERTY QUORVEX_PROGRAM_FONT ${QUORVEX_BIN_DIR}/smalfont.bmp)
set_property(GLOBAL PROPERTY QUORVEX_PROGRAM_FONT_TARGET media)
include(${CMAKE_CURRENT_LIST_DIR}/QuorvexProgram.cmake)
