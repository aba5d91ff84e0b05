// The runtime's public header: the Number conversions, RtString and the text commands, RtArray,
// and the engine's spine (start values, the END path, runtime errors, the engine objects).
#pragma once

#include "runtime/engine.h"
#include "runtime/general_commands.h"
#include "runtime/number.h"
#include "runtime/rt_array.h"
#include "runtime/rt_string.h"
