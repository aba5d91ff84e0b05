// The sound slots: loading a sound into a slot, playing it, and the channel queries.
//
// Sounds are decoded completely when they are loaded (into the mixer's output format), so a play
// only starts a channel. A slot owns its sound: emptying or destroying the slot frees it, and the
// mixer stops any channel still playing it.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "files/files.h"
#include "sound/decode_budget.h"
#include "sound/mixer_library.h"
#include "sound/sound.h"
#include "sound/stream_headers.h"

namespace {

// Whether the file starts like a container the mixer decodes as a sound: WAV, AIFF and VOC, and
// the compressed audio streams. Everything else the mixer would hand to its tracker and MIDI
// players, which play a song to its end: a few bytes of damaged module decode to many minutes of
// sound, and a loop may never end. (What a sound may decode to is bounded by the decode budget.)
bool sound_container(FILE* file) {
  uint8_t magic[4] = {};
  const size_t got = std::fread(magic, 1, sizeof magic, file);
  std::rewind(file);
  if (got < 2) return false;
  auto is = [&](const char* tag) { return got == 4 && std::memcmp(magic, tag, 4) == 0; };
  if (is("RIFF") || is("WAVE") || is("FORM") || is("OggS") || is("fLaC") || is("Crea")) {
    return true;
  }
  // MP3: an ID3 tag, or the frame sync of a layer III frame of MPEG-1, MPEG-2 (16 to 24 kHz)
  // or MPEG-2.5 (8 to 12 kHz): 11 set bits, a version other than the reserved 01, layer 01.
  if (got >= 3 && std::memcmp(magic, "ID3", 3) == 0) return true;
  return magic[0] == 0xff && (magic[1] & 0xe6) == 0xe2 && (magic[1] & 0x18) != 0x08;
}

uint32_t big_endian(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// False for an AIFF file whose sound data is shorter than its COMM chunk says. The mixer's AIFF
// reader allocates the stated length (channels x frames x bytes, up to 4 GiB) before reading, and
// when the read comes up short it returns without freeing it: each such load would lose that
// much memory. The chunks are walked the way the mixer walks them, until COMM and SSND are both
// found; other files, and AIFF files the mixer refuses before allocating, are left to the mixer.
bool aiff_data_complete(FILE* file) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0) return true;
  const uint64_t file_size = static_cast<uint64_t>(info.st_size);
  uint8_t head[12];
  if (std::fread(head, sizeof head, 1, file) != 1 || std::memcmp(head, "FORM", 4) != 0) {
    std::rewind(file);
    return true;
  }
  uint64_t at = 12;
  bool have_comm = false;
  bool have_ssnd = false;
  uint64_t stated = 0;
  uint64_t data_start = 0;
  while (!(have_comm && have_ssnd)) {
    uint8_t chunk[16] = {};
    if (std::fseek(file, static_cast<long>(at), SEEK_SET) != 0) break;
    // The mixer reads a chunk header cut short as far as it goes, the rest as zeros: a cut
    // inside an SSND's length still finds the SSND.
    if (std::fread(chunk, 1, 8, file) < 4) break;
    const uint32_t length = big_endian(chunk + 4, 4);
    const bool comm = std::memcmp(chunk, "COMM", 4) == 0;
    const bool ssnd = std::memcmp(chunk, "SSND", 4) == 0;
    // The mixer takes a COMM or SSND chunk cut short as found, its missing fields as zeros.
    if ((comm && std::fread(chunk + 8, 8, 1, file) != 1) ||
        (ssnd && std::fread(chunk + 8, 4, 1, file) != 1)) {
      std::rewind(file);
      return false;
    }
    if (comm) {
      have_comm = true;
      const uint64_t channels = big_endian(chunk + 8, 2);
      const uint64_t frames = big_endian(chunk + 10, 4);
      const uint64_t bits = big_endian(chunk + 14, 2);
      stated = channels * frames * (bits / 8);
    } else if (ssnd) {
      have_ssnd = true;
      data_start = at + 16 + big_endian(chunk + 8, 4);
    }
    at += 8 + uint64_t(length) + (length % 2);
    if (at >= file_size) break;
  }
  std::rewind(file);
  if (!have_comm || !have_ssnd) return true;
  return stated <= UINT32_MAX && data_start <= file_size && stated <= file_size - data_start;
}

// False for a WAV file with a chunk, up to and including its sound data, that runs past the end
// of the file. SDL's WAV reader allocates each chunk it reads at its stated length (up to 4 GiB)
// before it finds the file too short and refuses it, as the strict truncation rule the device
// sets has it; such a file is refused here instead. A more lenient rule set in the environment
// is left to SDL.
bool wave_chunks_complete(const MixerLibrary& mixer, FILE* file) {
  const char* rule = mixer.SDL_GetHint(SDL_HINT_WAVE_TRUNCATION);
  if (rule == nullptr || std::strcmp(rule, "strict") != 0) return true;
  struct stat info;
  if (fstat(fileno(file), &info) != 0) return true;
  const uint64_t file_size = static_cast<uint64_t>(info.st_size);
  uint8_t head[12];
  if (std::fread(head, sizeof head, 1, file) != 1 || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0) {
    std::rewind(file);
    return true;
  }
  bool complete = true;
  for (uint64_t at = 12; at + 8 <= file_size;) {
    uint8_t chunk[8];
    if (std::fseek(file, static_cast<long>(at), SEEK_SET) != 0 ||
        std::fread(chunk, sizeof chunk, 1, file) != 1) {
      break;
    }
    const uint64_t length = uint64_t(chunk[4]) | uint64_t(chunk[5]) << 8 |
                            uint64_t(chunk[6]) << 16 | uint64_t(chunk[7]) << 24;
    if (length > file_size - at - 8) {
      complete = false;
      break;
    }
    if (std::memcmp(chunk, "data", 4) == 0) break;
    at += 8 + length + (length % 2);
  }
  std::rewind(file);
  return complete;
}

}  // namespace

SoundSlot::~SoundSlot() {
  sound_slot_free(*this);
}

SoundSlotTable::~SoundSlotTable() {
  for (int i = kSlots - 1; i >= 0; --i) sound_slot_free(slots[i]);
}

void sound_slot_free(SoundSlot& slot) {
  if (slot.chunk == nullptr) return;
  mixer_library()->Mix_FreeChunk(slot.chunk);
  slot.chunk = nullptr;
}

void sound_slot_load(SoundSlot& slot, const char* path) {
  sound_slot_free(slot);
  // Without the mixer nothing decodes; the file is not even opened.
  if (path == nullptr || *path == '\0' || !sound_device_ready()) return;
  const MixerLibrary& mixer = *mixer_library();
  // The lookup that found the path has reported its search already.
  FILE* file = fopen_case_quietly(path, "rb");
  if (file == nullptr) return;
  const int64_t rate = stated_rate(file);
  if (!sound_container(file) || rate == 0 || rate > kHighestRate ||
      !flac_frames_match_stream_info(file) || !aiff_data_complete(file) ||
      !wave_chunks_complete(mixer, file)) {
    std::fclose(file);
    return;
  }
  SDL_RWops* stream = mixer.SDL_RWFromFP(file, SDL_TRUE);
  if (stream == nullptr) {
    std::fclose(file);
    return;
  }
  // The stream (and with it the file) is closed here, not by the mixer: asked to close it, the
  // mixer leaves it open when a file looks like a compressed format but does not decode, and
  // every such load would cost a file descriptor. The sound is decoded whole by now.
  {
    DecodeBudget budget;
    slot.chunk = mixer.Mix_LoadWAV_RW(stream, 0);
  }
  mixer.SDL_RWclose(stream);
}

int sound_slot_play(SoundSlot& slot, int volume_percent) {
  if (slot.chunk == nullptr) return -1;
  const MixerLibrary& mixer = *mixer_library();
  mixer.Mix_VolumeChunk(slot.chunk, volume_percent * MIX_MAX_VOLUME / 100);
  return mixer.Mix_PlayChannelTimed(-1, slot.chunk, 0, -1);
}

// The mixer is asked about channels only while it is open: once closed it still counts the
// channels it had but no longer has them, and a channel query reads through a null table. A
// device not opened yet has nothing playing, so asking does not open it.
bool sound_channel_busy(int channel) {
  // Mix_Playing(-1) would count the playing channels instead of asking about one.
  if (channel < 0 || channel >= kMixingChannels || !sound_device_open()) return false;
  return mixer_library()->Mix_Playing(channel) != 0;
}

void sound_halt_all() {
  if (sound_device_open()) mixer_library()->Mix_HaltChannel(-1);
}
