// The runtime's public header for programs on the engine: the Number conversions, RtString and
// the text commands, RtArray, runtime errors and the general commands.
#pragma once

#include "runtime/commands.h"
#include "runtime/error.h"
#include "runtime/number.h"
#include "runtime/rt_array.h"
#include "runtime/rt_string.h"
