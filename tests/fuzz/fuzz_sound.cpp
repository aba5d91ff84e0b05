// Sound files as SOUNDLOAD hands them to the mixer: any bytes either decode into the slot or leave
// it empty, a sound that decoded plays and is freed, and the file is closed either way. The mixer
// runs on SDL's silent driver.
//
// Its decoders (and SDL's own WAV reader) are outside libraries: the sanitizers see their memory
// only through the allocator and the copies SDL makes, and they give the fuzzer no coverage. So
// the harness gives it some: one counter per container and outcome, which keeps a seed of every
// format (make_sound_seeds) in the corpus and rewards a mutation that changes what the mixer
// made of it.
//
// Memory the mixer's own loaders lose is not reported: the VOC reader keeps the data it read
// from a damaged file, at most what the file held, and the FLAC reader its rate converter (a
// few kilobytes at 44,100 Hz; rates above 192 kHz are refused for it), and that cannot be
// mended from outside. The
// one loss that could not be bounded (an AIFF header's stated length) the load refuses before
// the mixer sees the file. A leak of our own (the stream, the file) is still reported, and
// the file descriptor check below finds it in any build.
#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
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

// The lowest free file descriptor: it rises when a load leaves its file open.
int lowest_free_descriptor() {
  const int fd = open("/dev/null", O_RDONLY);
  if (fd < 0) std::abort();
  close(fd);
  return fd;
}

// What the input claims to be, by the magic numbers the mixer itself looks at.
enum class Container { wave, aiff, voc, ogg, opus, flac, mpeg, midi, other };

Container container_of(const uint8_t* data, size_t size) {
  auto at = [&](size_t offset, const char* magic, size_t length) {
    return size >= offset + length && std::memcmp(data + offset, magic, length) == 0;
  };
  if (at(0, "MThd", 4) || (at(0, "RIFF", 4) && at(8, "RMID", 4))) return Container::midi;
  if (at(0, "RIFF", 4) || at(0, "WAVE", 4)) return Container::wave;
  if (at(0, "FORM", 4)) return Container::aiff;
  if (at(0, "Crea", 4)) return Container::voc;
  if (at(0, "OggS", 4)) return at(28, "OpusHead", 8) ? Container::opus : Container::ogg;
  if (at(0, "fLaC", 4)) return Container::flac;
  if (at(0, "ID3", 3) || (size >= 2 && data[0] == 0xff && (data[1] & 0xfe) == 0xfa)) {
    return Container::mpeg;
  }
  return Container::other;
}

// Coverage the decoders cannot give: one counter per container, outcome and rough length of the
// decoded sound, in the section libFuzzer reads as extra coverage (elsewhere a plain array).
constexpr unsigned kLengthClasses = 8;
__attribute__((section("__libfuzzer_extra_counters")))
uint8_t g_outcomes[(static_cast<unsigned>(Container::other) + 1) * kLengthClasses];

void note_outcome(Container container, const Mix_Chunk* chunk) {
  unsigned length_class = 0;
  if (chunk != nullptr) {
    for (uint32_t n = chunk->alen; n != 0 && length_class + 1 < kLengthClasses; n >>= 3) {
      ++length_class;
    }
  }
  g_outcomes[static_cast<unsigned>(container) * kLengthClasses + length_class] = 1;
}

}  // namespace

// LeakSanitizer's built-in suppressions for this program: leaks allocated under the mixer. The
// outside libraries keep no frame pointers, so only the slow unwinder sees the mixer's frames.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libSDL2_mixer\n";
}
extern "C" const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = start_sound();
  (void)started;
  const Container container = container_of(data, size);
  const int free_before = lowest_free_descriptor();
  // Found the way the game finds a loose media file.
  const std::string path = fuzz::write_input(data, size, "in.snd");
  SOUNDLOAD(path.c_str(), 0, 0);
  const Mix_Chunk* chunk = sound_objects().slots->slots[0].chunk;
  if (chunk != nullptr) {
    // Tracker modules and MIDI files are refused before the mixer sees them (a VOC file loads,
    // within the decoding bound).
    if (container == Container::midi || container == Container::other) std::abort();
    // Decoded into the mixer's own format: whole frames of two 16-bit samples.
    if (chunk->abuf == nullptr && chunk->alen != 0) std::abort();
    if (chunk->alen % 4 != 0) std::abort();
    SOUNDPLAY(0, 0, 1);
    SOUNDSTOPALL();
  }
  note_outcome(container, chunk);
  // Emptying the slot again: a file that cannot be found frees the old sound.
  SOUNDLOAD("", 0, 0);
  if (sound_objects().slots->slots[0].chunk != nullptr) std::abort();
  // Loaded or refused, the file is closed again.
  if (lowest_free_descriptor() != free_before) std::abort();
  return 0;
}
