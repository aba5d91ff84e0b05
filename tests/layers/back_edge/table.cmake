# Three layers, low/core below low below high, in the form cmake/layers.cmake writes for the
# real stack.
set(QUORVEX_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(QUORVEX_LAYERS "core;low;high")
set(QUORVEX_LAYER_core_CLOSURE "")
set(QUORVEX_LAYER_core_FOLDER "low/core")
set(QUORVEX_LAYER_low_CLOSURE "core")
set(QUORVEX_LAYER_low_FOLDER "low")
set(QUORVEX_LAYER_high_CLOSURE "low;core")
set(QUORVEX_LAYER_high_FOLDER "high")
