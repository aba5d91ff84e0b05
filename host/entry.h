// The desktop entry every program on the engine shares: the front-end options (window or
// headless, model, script, recording, data folder), the emulated board, then the runtime's
// entry with the program's main routine.
#pragma once

#include "runtime/engine.h"

namespace host {

struct ProgramEntry {
  // The program's short name: its messages start with it, and its per-user folders
  // ($XDG_DATA_HOME/NAME, $XDG_CONFIG_HOME/NAME), screenshots and private folders carry it.
  // Letters, digits, '-', '_' and '.' only.
  const char* name;
  const char* title;  // what its window shows as its title; the name when null
  GameMain main;      // the program's main routine
  // Refuse to start, with a message naming the file, when the adventure's font or pictures are
  // missing from the program folder (the adventure shows nothing without them).
  bool needs_game_files = false;
};

// Runs the program on the emulated console as the command line asks. Returns only when the
// engine never started (--help, a bad command line or script, missing files, no window).
int host_main(int argc, char** argv, const ProgramEntry& program);

}  // namespace host
