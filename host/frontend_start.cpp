// The headless front-end of a run. It lives until the process ends (the END path exits from
// inside its calls), so it is made once and never deleted.
#include "host/frontend_start.h"

#include <cstdlib>

#include "host/headless.h"
#include "host/identity.h"
#include "runtime/engine.h"
#include "sound/sound.h"

namespace host {

void start_headless(hw::EmulatedBoard& board, std::vector<ScriptCommand> script) {
  // SDL's silent driver: a run without a window needs no sound card. The mixer is loaded and
  // opened only once the program asks for a sound: a script that plays none starts without it.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  set_sound_open_deferred(true);
  static HeadlessFrontend* headless = nullptr;
  headless = new HeadlessFrontend(board, std::move(script), [] {
    if (headless->shot_failed()) set_exit_status(1);
    engine_end();
  });
  board.set_frontend(headless);
}

}  // namespace host
