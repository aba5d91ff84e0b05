// Linked into every test program: the engine start opens the mixer, and a test run must neither
// need a sound card nor play through one. SDL's silent driver is the default; a test that checks
// the mixed output names its own driver, and SDL_AUDIODRIVER set by the caller still wins.
#include <stdlib.h>

namespace {
[[maybe_unused]] const bool silent_audio = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;
}  // namespace
