// The input layer's own side of the commands: the process-wide device they work on, the escape
// flag and the engine's short wait for input. The commands themselves are in input/commands.h.
#pragma once

#include <cstdint>

#include "input/commands.h"

class Gp2xInput;

// The process-wide input device: made by the engine start, deleted by the shutdown; null
// outside. Installing one also makes PRESENTFRAME read its buttons at every frame (and take the
// END path on the escape buttons), so the renderer needs no knowledge of input.
Gp2xInput* input_device();
void set_input_device(Gp2xInput* device);
// While non-zero (the default), holding both volume buttons ends the program.
uint8_t& escape_ends();

// The engine's short wait for any input: at most 15 passes of 5 ms each; returns early as soon
// as a key, a pointer change, a joystick button, axis or hat shows input. With the escape flag
// on, both volume buttons take the END path.
void wait_any_input();
