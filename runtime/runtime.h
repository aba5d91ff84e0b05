// The runtime's public header for programs on the engine: the Number conversions, RtString and
// the text commands, RtArray, runtime errors and the general commands.
#pragma once

#include "runtime/commands.h"
#include "runtime/core/error.h"
#include "runtime/core/number.h"
#include "runtime/core/rt_array.h"
#include "runtime/core/rt_string.h"
