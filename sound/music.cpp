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

namespace {

constexpr uint32_t kMusicMinimumRate = 8000;

uint32_t little(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
uint32_t big(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// The sample rate the file's header states (WAV, AIFF, FLAC, Ogg Vorbis), or 0 when it states
// none this reader knows. Reads the first 4 KiB.
uint32_t stated_rate(FILE* file) {
  uint8_t head[4096] = {};
  const size_t got = std::fread(head, 1, sizeof head, file);
  std::rewind(file);
  auto at = [&](size_t offset, const char* tag) {
    return offset + 4 <= got && std::memcmp(head + offset, tag, 4) == 0;
  };
  if (at(0, "RIFF") && at(8, "WAVE")) {
    for (size_t chunk = 12; chunk + 8 <= got;) {
      const uint32_t length = little(head + chunk + 4, 4);
      if (at(chunk, "fmt ")) return chunk + 16 <= got ? little(head + chunk + 12, 4) : 0;
      if (length > got) break;
      chunk += 8 + length + (length % 2);
    }
    return 0;
  }
  if (at(0, "FORM")) {
    for (size_t chunk = 12; chunk + 8 <= got;) {
      const uint32_t length = big(head + chunk + 4, 4);
      if (at(chunk, "COMM") && chunk + 26 <= got) {
        // An 80-bit extended number: sign and 15-bit exponent, then a 64-bit mantissa with its
        // integer bit first.
        const uint8_t* rate = head + chunk + 16;
        const int exponent = static_cast<int>(big(rate, 2) & 0x7fff) - 16383;
        if ((rate[0] & 0x80) != 0 || exponent < 0) return 1;  // below 1 Hz
        if (exponent > 31) return UINT32_MAX;
        return static_cast<uint32_t>(big(rate + 2, 4) >> (31 - exponent));
      }
      if (length > got) break;
      chunk += 8 + length + (length % 2);
    }
    return 0;
  }
  // The STREAMINFO block comes first: its rate is the 20 bits after 10 bytes of sizes.
  if (at(0, "fLaC") && got >= 21) return big(head + 18, 3) >> 4;
  // The first page holds the identification header: 0x01 "vorbis", version, channels, rate.
  if (at(0, "OggS") && got >= 27) {
    const size_t packet = 27 + head[26];
    if (packet + 16 <= got && head[packet] == 1 && std::memcmp(head + packet + 1, "vorbis", 6) == 0)
      return little(head + packet + 12, 4);
  }
  return 0;
}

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
  const uint32_t rate = stated_rate(file);
  if (rate != 0 && rate < kMusicMinimumRate) {
    std::fclose(file);
    reason = path + ": a sample rate of " + std::to_string(rate) + " Hz (music needs " +
             std::to_string(kMusicMinimumRate) + " Hz or more)";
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
  if (music) {
    sound_objects().music = music;
    mixer_library()->Mix_PlayMusic(music, -1);
  } else {
    std::printf("PLAYMUSIC:\n%s\n", reason.c_str());
  }
  // Starting music always means full volume, whatever MUSICLEVEL set before.
  if (const MixerLibrary* mixer = mixer_library()) mixer->Mix_VolumeMusic(MIX_MAX_VOLUME);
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
