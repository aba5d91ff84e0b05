// The music commands over the one music handle.
//
// Music streams: it is decoded a little at a time while it plays, on the mixer's audio thread,
// and converted there to 44100 Hz. What a piece costs while it plays grows with that conversion:
// a file at 1 Hz makes 44,100 output frames of every frame it holds, and its first fragment
// alone took 788 MB. So files whose header states a rate below kMusicMinimumRate are refused;
// loading a piece runs under the decode budget (sound/decode_budget.h). A VOC file, which the
// mixer streams not, is decoded whole as a sound (under the same budget) and played from memory.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/files.h"
#include "sound/decode_budget.h"
#include "sound/mixer_library.h"
#include "sound/sound.h"
#include "sound/sound_commands.h"
#include "sound/stream_headers.h"

namespace {

constexpr uint32_t kMusicMinimumRate = 8000;

bool is_voc(FILE* file) {
  uint8_t magic[4] = {};
  const bool voc = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic, "Crea", 4) == 0;
  std::rewind(file);
  return voc;
}

// A WAV file in memory holding the decoded sound (the mixer's format: 44100 Hz, 16-bit stereo).
std::vector<uint8_t> wav_of(const uint8_t* samples, uint32_t length) {
  std::vector<uint8_t> out(44 + size_t(length));
  size_t at = 0;
  auto tag = [&](const char* t) {
    std::memcpy(out.data() + at, t, 4);
    at += 4;
  };
  auto number = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at++] = uint8_t(v >> (8 * i));
  };
  tag("RIFF");
  number(36 + length, 4);
  tag("WAVE");
  tag("fmt ");
  number(16, 4);
  number(1, 2);  // PCM
  number(2, 2);
  number(44100, 4);
  number(44100 * 4, 4);
  number(4, 2);
  number(16, 2);
  tag("data");
  number(length, 4);
  if (length != 0) std::memcpy(out.data() + at, samples, length);
  return out;
}

// Loads the music piece of `path`; null with `reason` set when it does not load.
Mix_Music* load_music(const MixerLibrary& mixer, const std::string& path, std::string& reason) {
  // The exact name only; a FIFO or a device is refused, not waited on.
  FILE* file = fopen_regular(path.c_str(), "rb");
  if (file == nullptr) {
    reason = "Couldn't open " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  const int64_t rate = stated_rate(file);
  if (rate != kRateNotStated && rate < kMusicMinimumRate) {
    std::fclose(file);
    reason = path + ": a sample rate of " + std::to_string(rate) + " Hz (music needs " +
             std::to_string(kMusicMinimumRate) + " Hz or more)";
    return nullptr;
  }
  if (rate > kHighestRate) {
    std::fclose(file);
    reason = path + ": a sample rate of " + std::to_string(rate) + " Hz (music needs " +
             std::to_string(kHighestRate) + " Hz or less)";
    return nullptr;
  }
  if (!flac_frames_match_stream_info(file)) {
    std::fclose(file);
    reason = path + ": a FLAC frame with fewer channels than the stream states";
    return nullptr;
  }
  if (is_voc(file)) {
    std::fclose(file);
    SoundSlot decoded;
    sound_slot_load(decoded, path.c_str());
    if (decoded.empty()) {
      reason = path + ": not a VOC file the mixer decodes within " +
               std::to_string(kSoundDecodeLimit >> 20) + " MiB";
      return nullptr;
    }
    std::vector<uint8_t> bytes = wav_of(decoded.chunk->abuf, decoded.chunk->alen);
    sound_slot_free(decoded);
    SDL_RWops* stream = mixer.SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Music* music = stream != nullptr ? mixer.Mix_LoadMUS_RW(stream, 1) : nullptr;
    if (music == nullptr) {
      reason = mixer.SDL_GetError();
      return nullptr;
    }
    sound_objects().music_bytes = std::move(bytes);
    return music;
  }
  SDL_RWops* stream = mixer.SDL_RWFromFP(file, SDL_TRUE);
  if (stream == nullptr) {
    std::fclose(file);
    reason = mixer.SDL_GetError();
    return nullptr;
  }
  Mix_Music* music = nullptr;
  {
    DecodeBudget budget;
    // The piece keeps the stream to play from and closes it when it is freed; a piece that does
    // not load has it closed already.
    music = mixer.Mix_LoadMUS_RW(stream, 1);
  }
  if (music == nullptr) reason = mixer.SDL_GetError();
  return music;
}

}  // namespace

void PLAYMUSIC(TextArg name) {
  sound_free_music();
  const std::string file(name.data, name.length);
  Mix_Music* music = nullptr;
  std::string reason = "Audio device hasn't been opened";
  // The mixer would still load music after a close (and play it nowhere): it is asked only
  // while the device is open.
  if (sound_device_ready()) music = load_music(*mixer_library(), file, reason);
  // Starting music always means full volume, whatever MUSICLEVEL set before. Set before the
  // play: the mixer's thread may mix the first buffer between the two calls, and it mixed it at
  // the old level.
  if (const MixerLibrary* mixer = mixer_library()) mixer->Mix_VolumeMusic(MIX_MAX_VOLUME);
  if (music) {
    sound_objects().music = music;
    mixer_library()->Mix_PlayMusic(music, -1);
  } else {
    std::printf("PLAYMUSIC:\n%s\n", reason.c_str());
  }
}

void MUSICSTOP() {
  sound_free_music();
}

// A level set before the device opens is never heard (starting music sets full volume), so it
// does not open the device.
void MUSICLEVEL(Number volume) {
  const int level = sound_rules::music_level(volume);
  if (level < 0) return;
  if (const MixerLibrary* mixer = mixer_library()) mixer->Mix_VolumeMusic(level);
}
