# Debian's off-screen Mesa renders the same corner lists as our GL for comparison, in the GL
# tests and the GL benchmark (tests/gl/mesa); without the package those skip the comparison.
include_guard(GLOBAL)
pkg_check_modules(OSMESA QUIET IMPORTED_TARGET osmesa)
if(OSMESA_FOUND)
  set(mesa_folder ${CMAKE_SOURCE_DIR}/tests/gl)
  add_library(quorvex_mesa_reference STATIC ${mesa_folder}/mesa/mesa_reference.cpp)
  target_link_libraries(quorvex_mesa_reference PUBLIC PkgConfig::OSMESA PRIVATE quorvex_warnings)
  target_compile_definitions(quorvex_mesa_reference PUBLIC QUORVEX_HAVE_OSMESA=1)
  target_include_directories(quorvex_mesa_reference PUBLIC ${mesa_folder})
else()
  message(STATUS "OSMesa not found: the GL tests' and benchmark's comparison with Mesa will skip")
endif()
