// The input subsystem's public header: the GP2X input device and the input commands.
#pragma once

#include "input/gp2x_input.h"
#include "input/input_commands.h"
