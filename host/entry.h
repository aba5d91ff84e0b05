// The desktop entry every program on the engine shares: the front-end options (window or
// headless, model, script, recording), the emulated board, then the runtime's entry with the
// program's main routine.
#pragma once

#include "runtime/engine.h"

namespace host {

// Runs `game` on the emulated console as the command line asks. `fallback_name` names the
// program in messages when argv[0] is missing. Returns only when the engine never started
// (--help, a bad command line or script, no window): 0, 1 or 2.
int host_main(int argc, char** argv, const char* fallback_name, GameMain game);

}  // namespace host
