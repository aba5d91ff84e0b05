// Sound files as SOUNDLOAD hands them to the mixer: any bytes either decode into the slot or leave
// it empty, and a sound that decoded plays and is freed. The mixer runs on SDL's silent driver.
// Its decoders (and SDL's own WAV reader) are outside libraries, so the sanitizers see their
// memory only through the allocator and the copies SDL makes; the seeds (make_sound_seeds) start
// the fuzzer inside each format.
#include <SDL.h>
#include <SDL_mixer.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "sound/sound.h"
#include "sound/sound_commands.h"

namespace {

// Opens the mixer once for the whole run.
bool start_sound() {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  sound_start();
  if (!sound_device_open()) std::abort();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = start_sound();
  (void)started;
  // Found the way the game finds a loose media file.
  const std::string path = fuzz::write_input(data, size, "in.snd");
  SOUNDLOAD(path.c_str(), 0, 0);
  const Mix_Chunk* chunk = sound_objects().slots->slots[0].chunk;
  if (chunk != nullptr) {
    // Decoded into the mixer's own format: whole frames of two 16-bit samples.
    if (chunk->abuf == nullptr && chunk->alen != 0) std::abort();
    if (chunk->alen % 4 != 0) std::abort();
    SOUNDPLAY(0, 0, 1);
    SOUNDSTOPALL();
  }
  // Emptying the slot again: a file that cannot be found frees the old sound.
  SOUNDLOAD("", 0, 0);
  if (sound_objects().slots->slots[0].chunk != nullptr) std::abort();
  return 0;
}
