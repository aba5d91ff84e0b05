// The console's process entry around runtime_main.
#include <cstdio>
#include <cstring>

#include "hw/board.h"
#include "runtime/engine.h"
#include "sound/sound.h"

namespace {

const char* g_program = "quorvex";

// The console build has no mixer to load (a static program loads nothing); the player hears
// nothing either way, the line is for whoever reads the console's output.
void say_no_sound(const char* reason) {
  std::fprintf(stderr, "%s: no sound (%s); playing on without it\n", g_program, reason);
}

}  // namespace

int console_main(int argc, char** argv, GameMain game) {
  if (argc > 0 && argv[0] != nullptr) {
    const char* slash = std::strrchr(argv[0], '/');
    g_program = slash != nullptr ? slash + 1 : argv[0];
  }
  hw::install_board(hw::make_default_board());
  set_sound_unavailable_notice(say_no_sound);
  return runtime_main(argc, argv, game);
}
