// The sound slots: loading a sound into a slot, playing it, and the channel queries.
//
// Sounds are decoded completely when they are loaded (into the mixer's output format), so a play
// only starts a channel. A slot owns its sound: emptying or destroying the slot frees it, and the
// mixer stops any channel still playing it.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

#include "files/files.h"
#include "sound/sound.h"

SoundSlot::~SoundSlot() {
  sound_slot_free(*this);
}

SoundSlotTable::~SoundSlotTable() {
  for (int i = kSlots - 1; i >= 0; --i) sound_slot_free(slots[i]);
}

void sound_slot_free(SoundSlot& slot) {
  if (slot.chunk == nullptr) return;
  Mix_FreeChunk(slot.chunk);
  slot.chunk = nullptr;
}

void sound_slot_load(SoundSlot& slot, const char* path) {
  sound_slot_free(slot);
  // Without the mixer nothing decodes; the file is not even opened.
  if (path == nullptr || *path == '\0' || !sound_device_open()) return;
  FILE* file = fopen_case(path, "rb");
  if (file == nullptr) return;
  SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
  if (stream == nullptr) {
    std::fclose(file);
    return;
  }
  // The mixer closes the stream (and with it the file) whether or not the sound decodes.
  slot.chunk = Mix_LoadWAV_RW(stream, 1);
}

int sound_slot_play(SoundSlot& slot, int volume_percent) {
  if (slot.chunk == nullptr) return -1;
  Mix_VolumeChunk(slot.chunk, volume_percent * MIX_MAX_VOLUME / 100);
  return Mix_PlayChannelTimed(-1, slot.chunk, 0, -1);
}

// The mixer is asked about channels only while it is open: once closed it still counts the
// channels it had but no longer has them, and a channel query reads through a null table.
bool sound_channel_busy(int channel) {
  // Mix_Playing(-1) would count the playing channels instead of asking about one.
  if (channel < 0 || channel >= kMixingChannels || !sound_device_open()) return false;
  return Mix_Playing(channel) != 0;
}

void sound_halt_all() {
  if (sound_device_open()) Mix_HaltChannel(-1);
}
