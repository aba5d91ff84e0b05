// The mixer in a browser page: every function of the sound layer's table (mixer_library.h),
// written over the browser's audio (sound/web_mixer.js) instead of loading SDL2_mixer, which a
// page cannot load. The layer above is the same as on the desktop.
//
// A WAV file (PCM, 8 to 32 bits, or 32-bit float) is decoded here when it loads, so a sound that
// does not decode leaves its slot empty as on the desktop. Other files (Ogg, MP3, FLAC) go to
// the browser's own decoder, which answers later: such a sound loads at once and plays from when
// its decoding is done (if it never decodes, it plays nothing). Either way a decoded sound may
// hold at most kSoundDecodeLimit bytes of samples.
//
// Browsers start a page's audio only after the player's first key or touch; until then a play
// gives a channel that is not busy, and nothing is heard.
#ifdef __EMSCRIPTEN__

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sound/decode_budget.h"
#include "sound/mixer_library.h"
#include "sound/sound.h"

// The page's side (sound/web_mixer.js). Sounds are numbered from 1.
extern "C" {
int quorvex_audio_open();
void quorvex_audio_close();
int quorvex_audio_buffer(const float* samples, int channels, int frames, int rate);
int quorvex_audio_decode(const uint8_t* bytes, int size, int limit);
void quorvex_audio_free(int sound);
void quorvex_audio_play(int channel, int sound, double gain);
int quorvex_audio_playing(int channel);
void quorvex_audio_stop(int channel);
void quorvex_audio_music(int sound, double gain);
void quorvex_audio_music_gain(double gain);
}

struct _Mix_Music {
  int sound = 0;
};

namespace {

// A stream of ours: the whole file read into memory, or bytes the caller keeps.
struct WebStream {
  SDL_RWops ops{};
  std::vector<uint8_t> owned;
  const uint8_t* data = nullptr;
  size_t size = 0;
};

struct WebChunk {
  Mix_Chunk chunk{};
  int sound = 0;
};

std::string g_error;
bool g_strict_truncation = false;
bool g_open = false;
int g_channel_volume[kMixingChannels];
const Mix_Chunk* g_channel_chunk[kMixingChannels] = {};
int g_music_volume = MIX_MAX_VOLUME;
_Mix_Music* g_playing_music = nullptr;

WebStream* stream_of(SDL_RWops* ops) {
  return reinterpret_cast<WebStream*>(ops);
}

uint32_t little(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// One sample of the data chunk as a float in -1..1.
float sample_at(const uint8_t* p, int bits, bool is_float) {
  switch (bits) {
    case 8:
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return static_cast<int16_t>(little(p, 2)) / 32768.0f;
    case 24:
      return static_cast<int32_t>(little(p, 3) << 8) / 2147483648.0f;
    default: {
      const uint32_t bits32 = little(p, 4);
      if (!is_float) return static_cast<int32_t>(bits32) / 2147483648.0f;
      float f;
      std::memcpy(&f, &bits32, sizeof f);
      return f;
    }
  }
}

// The sound of a WAV file made into a page sound; 0 with g_error set when it does not decode.
int decode_wave(const uint8_t* data, size_t size) {
  const uint8_t* fmt = nullptr;
  const uint8_t* samples = nullptr;
  size_t sample_bytes = 0;
  for (size_t at = 12; at + 8 <= size;) {
    const size_t length = little(data + at + 4, 4);
    const size_t available = size - at - 8;
    if (std::memcmp(data + at, "fmt ", 4) == 0 && length >= 16 && length <= available) {
      fmt = data + at + 8;
    } else if (std::memcmp(data + at, "data", 4) == 0) {
      if (length > available && g_strict_truncation) break;
      samples = data + at + 8;
      sample_bytes = std::min(length, available);
      break;
    }
    if (length > available) break;
    at += 8 + length + (length % 2);
  }
  if (fmt == nullptr || samples == nullptr) {
    g_error = "not a complete WAV file";
    return 0;
  }
  int format = static_cast<int>(little(fmt, 2));
  const int channels = static_cast<int>(little(fmt + 2, 2));
  const uint32_t rate = little(fmt + 4, 4);
  const int bits = static_cast<int>(little(fmt + 14, 2));
  // The extensible header names its real format in the first two bytes of its sub-format.
  if (format == 0xfffe && little(fmt - 4, 4) >= 26) format = static_cast<int>(little(fmt + 24, 2));
  const bool is_float = format == 3 && bits == 32;
  if ((format != 1 && !is_float) || (bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
      channels < 1 || channels > 8 || rate < 3000 || rate > 384000) {
    g_error = "a WAV format the page does not play";
    return 0;
  }
  const size_t frame_bytes = size_t(channels) * (bits / 8);
  const size_t frames = sample_bytes / frame_bytes;
  if (frames == 0) {
    g_error = "a WAV file without sound";
    return 0;
  }
  if (frames > kSoundDecodeLimit / (sizeof(float) * channels)) {
    g_error = "more than " + std::to_string(kSoundDecodeLimit >> 20) + " MiB of sound";
    return 0;
  }
  // Channel after channel, as the page's audio buffers hold them.
  std::vector<float> planar(frames * channels);
  for (size_t f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      planar[c * frames + f] =
          sample_at(samples + f * frame_bytes + c * (bits / 8), bits, is_float);
    }
  }
  const int sound = quorvex_audio_buffer(planar.data(), channels, static_cast<int>(frames),
                                         static_cast<int>(rate));
  if (sound == 0) g_error = "the page's audio refused the sound";
  return sound;
}

// A page sound of any file: a WAV decoded here, anything else handed to the browser.
int load_sound(SDL_RWops* ops) {
  const WebStream* stream = ops != nullptr ? stream_of(ops) : nullptr;
  if (stream == nullptr || stream->data == nullptr) {
    g_error = "nothing to read";
    return 0;
  }
  const uint8_t* data = stream->data;
  const size_t size = stream->size;
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0) {
    return decode_wave(data, size);
  }
  if (size >= 4 && std::memcmp(data, "Crea", 4) == 0) {
    g_error = "VOC files do not play in a page";
    return 0;
  }
  if (size > kSoundDecodeLimit) {
    g_error = "a file of more than " + std::to_string(kSoundDecodeLimit >> 20) + " MiB";
    return 0;
  }
  return quorvex_audio_decode(data, static_cast<int>(size), static_cast<int>(kSoundDecodeLimit));
}

double channel_gain(int channel, const Mix_Chunk* chunk) {
  return (g_channel_volume[channel] / double(MIX_MAX_VOLUME)) *
         (chunk->volume / double(MIX_MAX_VOLUME));
}

// --- the table's functions -----------------------------------------------------------------

const char* web_GetError() {
  return g_error.c_str();
}

const char* web_GetHint(const char* name) {
  if (std::strcmp(name, SDL_HINT_WAVE_TRUNCATION) == 0 && g_strict_truncation) return "strict";
  return nullptr;
}

SDL_bool web_SetHintWithPriority(const char* name, const char* value, SDL_HintPriority) {
  if (std::strcmp(name, SDL_HINT_WAVE_TRUNCATION) == 0) {
    g_strict_truncation = value != nullptr && std::strcmp(value, "strict") == 0;
  }
  return SDL_TRUE;
}

// The decode budget counts SDL's allocations; here the decoders are the page's and this file's,
// which bound what they make themselves, so there is nothing to count.
void web_GetMemoryFunctions(SDL_malloc_func* m, SDL_calloc_func* c, SDL_realloc_func* r,
                            SDL_free_func* f) {
  *m = std::malloc;
  *c = std::calloc;
  *r = std::realloc;
  *f = std::free;
}
int web_SetMemoryFunctions(SDL_malloc_func, SDL_calloc_func, SDL_realloc_func, SDL_free_func) {
  return -1;
}

int web_InitSubSystem(Uint32) {
  return 0;
}
void web_QuitSubSystem(Uint32) {}

SDL_RWops* web_RWFromConstMem(const void* memory, int size) {
  if (memory == nullptr || size < 0) {
    g_error = "no memory to read";
    return nullptr;
  }
  auto* stream = new WebStream;
  stream->data = static_cast<const uint8_t*>(memory);
  stream->size = static_cast<size_t>(size);
  return &stream->ops;
}

// Reads the whole file: a sound is decoded whole anyway. A file past the limit reads as its
// first bytes past it, which is all a refusal needs.
SDL_RWops* web_RWFromFP(FILE* file, SDL_bool autoclose) {
  if (file == nullptr) {
    g_error = "no file to read";
    return nullptr;
  }
  auto* stream = new WebStream;
  uint8_t block[16384];
  size_t got;
  while (stream->owned.size() <= kSoundDecodeLimit &&
         (got = std::fread(block, 1, sizeof block, file)) > 0) {
    stream->owned.insert(stream->owned.end(), block, block + got);
  }
  if (autoclose) std::fclose(file);
  stream->data = stream->owned.data();
  stream->size = stream->owned.size();
  return &stream->ops;
}

int web_RWclose(SDL_RWops* ops) {
  delete stream_of(ops);
  return 0;
}

int web_OpenAudio(int, Uint16, int, int) {
  if (!quorvex_audio_open()) {
    g_error = "this browser gives the page no audio";
    return -1;
  }
  g_open = true;
  std::fill(std::begin(g_channel_volume), std::end(g_channel_volume), MIX_MAX_VOLUME);
  return 0;
}

void web_CloseAudio() {
  if (!g_open) return;
  quorvex_audio_close();
  g_open = false;
  g_playing_music = nullptr;
  std::fill(std::begin(g_channel_chunk), std::end(g_channel_chunk), nullptr);
}

Mix_Chunk* web_LoadWAV_RW(SDL_RWops* ops, int freesrc) {
  const int sound = load_sound(ops);
  if (freesrc && ops != nullptr) web_RWclose(ops);
  if (sound == 0) return nullptr;
  auto* chunk = new WebChunk;
  chunk->chunk.allocated = 1;
  chunk->chunk.volume = MIX_MAX_VOLUME;
  chunk->sound = sound;
  return &chunk->chunk;
}

void web_FreeChunk(Mix_Chunk* chunk) {
  if (chunk == nullptr) return;
  // The mixer stops every channel still playing a sound it frees.
  for (int c = 0; c < kMixingChannels; ++c) {
    if (g_channel_chunk[c] == chunk) {
      quorvex_audio_stop(c);
      g_channel_chunk[c] = nullptr;
    }
  }
  auto* web = reinterpret_cast<WebChunk*>(chunk);
  quorvex_audio_free(web->sound);
  delete web;
}

int web_VolumeChunk(Mix_Chunk* chunk, int volume) {
  if (chunk == nullptr) return -1;
  const int before = chunk->volume;
  if (volume >= 0) chunk->volume = static_cast<Uint8>(std::min(volume, MIX_MAX_VOLUME));
  return before;
}

int web_Volume(int channel, int volume) {
  if (channel >= kMixingChannels) return 0;
  const int before = g_channel_volume[channel < 0 ? 0 : channel];
  if (volume >= 0) {
    volume = std::min(volume, MIX_MAX_VOLUME);
    for (int c = 0; c < kMixingChannels; ++c) {
      if (channel < 0 || c == channel) g_channel_volume[c] = volume;
    }
  }
  return before;
}

int web_Playing(int channel) {
  if (!g_open) return 0;
  if (channel >= 0) return channel < kMixingChannels && quorvex_audio_playing(channel) ? 1 : 0;
  int playing = 0;
  for (int c = 0; c < kMixingChannels; ++c) playing += quorvex_audio_playing(c);
  return playing;
}

// The sound layer plays each sound once on the first free channel.
int web_PlayChannelTimed(int channel, Mix_Chunk* chunk, int, int) {
  if (!g_open || chunk == nullptr) {
    g_error = "Tried to play a NULL chunk";
    return -1;
  }
  if (channel < 0) {
    for (int c = 0; c < kMixingChannels && channel < 0; ++c) {
      if (!quorvex_audio_playing(c)) channel = c;
    }
    if (channel < 0) {
      g_error = "No free channels available";
      return -1;
    }
  }
  if (channel >= kMixingChannels) {
    g_error = "Invalid channel specified";
    return -1;
  }
  g_channel_chunk[channel] = chunk;
  quorvex_audio_play(channel, reinterpret_cast<WebChunk*>(chunk)->sound,
                     channel_gain(channel, chunk));
  return channel;
}

int web_HaltChannel(int channel) {
  for (int c = 0; c < kMixingChannels; ++c) {
    if (channel < 0 || c == channel) {
      quorvex_audio_stop(c);
      g_channel_chunk[c] = nullptr;
    }
  }
  return 0;
}

Mix_Music* web_LoadMUS_RW(SDL_RWops* ops, int freesrc) {
  const int sound = load_sound(ops);
  if (freesrc && ops != nullptr) web_RWclose(ops);
  if (sound == 0) return nullptr;
  auto* music = new _Mix_Music;
  music->sound = sound;
  return music;
}

Mix_Music* web_LoadMUS(const char* path) {
  FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
  if (file == nullptr) {
    g_error = std::string("Couldn't open ") + (path ? path : "(null)");
    return nullptr;
  }
  return web_LoadMUS_RW(web_RWFromFP(file, SDL_TRUE), 1);
}

void web_FreeMusic(Mix_Music* music) {
  if (music == nullptr) return;
  if (g_playing_music == music) {
    quorvex_audio_music(0, 0);
    g_playing_music = nullptr;
  }
  quorvex_audio_free(music->sound);
  delete music;
}

// The layer plays music in a loop (-1) only.
int web_PlayMusic(Mix_Music* music, int) {
  if (!g_open || music == nullptr) {
    g_error = "no music to play";
    return -1;
  }
  g_playing_music = music;
  quorvex_audio_music(music->sound, g_music_volume / double(MIX_MAX_VOLUME));
  return 0;
}

int web_VolumeMusic(int volume) {
  const int before = g_music_volume;
  if (volume >= 0) {
    g_music_volume = std::min(volume, MIX_MAX_VOLUME);
    quorvex_audio_music_gain(g_music_volume / double(MIX_MAX_VOLUME));
  }
  return before;
}

MixerLibrary web_table() {
  MixerLibrary m;
  m.SDL_GetError = web_GetError;
  m.SDL_GetHint = web_GetHint;
  m.SDL_GetMemoryFunctions = web_GetMemoryFunctions;
  m.SDL_InitSubSystem = web_InitSubSystem;
  m.SDL_QuitSubSystem = web_QuitSubSystem;
  m.SDL_RWFromConstMem = web_RWFromConstMem;
  m.SDL_RWFromFP = web_RWFromFP;
  m.SDL_SetMemoryFunctions = web_SetMemoryFunctions;
  m.SDL_RWclose = web_RWclose;
  m.SDL_SetHintWithPriority = web_SetHintWithPriority;
  m.Mix_CloseAudio = web_CloseAudio;
  m.Mix_FreeChunk = web_FreeChunk;
  m.Mix_FreeMusic = web_FreeMusic;
  m.Mix_HaltChannel = web_HaltChannel;
  m.Mix_LoadMUS = web_LoadMUS;
  m.Mix_LoadMUS_RW = web_LoadMUS_RW;
  m.Mix_LoadWAV_RW = web_LoadWAV_RW;
  m.Mix_OpenAudio = web_OpenAudio;
  m.Mix_PlayChannelTimed = web_PlayChannelTimed;
  m.Mix_PlayMusic = web_PlayMusic;
  m.Mix_Playing = web_Playing;
  m.Mix_Volume = web_Volume;
  m.Mix_VolumeChunk = web_VolumeChunk;
  m.Mix_VolumeMusic = web_VolumeMusic;
  return m;
}

MixerLibrary g_library;
bool g_loaded = false;

}  // namespace

const MixerLibrary* load_mixer_library(std::string&) {
  if (!g_loaded) {
    g_library = web_table();
    g_loaded = true;
  }
  return &g_library;
}

const MixerLibrary* mixer_library() {
  return g_loaded ? &g_library : nullptr;
}

void quiet_sound_card_library() {}

#endif  // __EMSCRIPTEN__
