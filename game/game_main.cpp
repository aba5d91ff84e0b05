// The game's main program. Placeholder until the adventure's main loop lands: returning ends the
// program through the END path.
#include "runtime/engine.h"

void game_main() {}
