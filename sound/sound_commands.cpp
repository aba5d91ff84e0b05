// The sound commands and the movie commands, over the slot table of the sound device.
#include "sound/sound_commands.h"

#include <cmath>
#include <cstdio>

#include "files/files.h"
#include "sound/sound.h"

namespace sound_rules {

int slot_index(Number slot) {
  const int32_t index = to_signed(slot);
  if (index < 0) return -1;
  return index < SoundSlotTable::kCommandSlots ? index : SoundSlotTable::kCommandSlots - 1;
}

// An infinite volume clamps like any other too large or too small one; NaN, which is neither,
// truncates to 0 by the signed rule.
int volume_percent(Number volume) {
  if (std::isnan(volume)) return 0;
  const Number v = volume * 100.0;
  if (v >= 100.0) return 100;
  if (v < 0.0) return 0;
  return static_cast<int>(v);
}

int chunk_volume(int percent) {
  return percent * 128 / 100;
}

// The slot as played, not the fraction the program may have passed: the handle must give the
// channel back in its low 8 bits.
Number channel_handle(int channel, int slot) {
  if (channel < 0) return channel;
  return channel + 256.0 * slot;
}

int handle_channel(Number handle) {
  if (handle < 0.0) return -1;
  const int channel = to_signed(handle) & 0xff;
  return channel < kMixingChannels ? channel : -1;
}

int music_level(Number volume) {
  if (std::isnan(volume)) return 0;
  const Number level = std::trunc(volume * 128.0);
  if (level > 128.0) return 128;
  if (level < 0.0) return -1;
  return static_cast<int>(level);
}

}  // namespace sound_rules

namespace {

// The slot a command addresses; null for a refused slot number or before the engine start.
SoundSlot* command_slot(Number slot) {
  SoundSlotTable* table = sound_objects().slots;
  const int index = sound_rules::slot_index(slot);
  if (table == nullptr || index < 0) return nullptr;
  return &table->slots[index];
}

void movies_unavailable() {
  std::puts("PLAYMOVIE + LOOPMOVIE only on Win32");
}

}  // namespace

void SOUNDLOAD(TextArg name, Number slot, Number buffers) {
  SoundSlot* target = command_slot(slot);
  if (target == nullptr) return;
  // The path found lands in a text of its own: the caller's name stays as it was.
  RtString path;
  if (media_open(lookup_archive(), name, path)) {
    sound_slot_load(*target, path.c_str());
  } else {
    sound_slot_free(*target);
  }
}

Number SOUNDPLAY(Number slot, Number pan, Number volume) {
  SoundSlot* source = command_slot(slot);
  if (source == nullptr) return -1.0;
  const int channel = sound_slot_play(*source, sound_rules::volume_percent(volume));
  return sound_rules::channel_handle(channel, sound_rules::slot_index(slot));
}

Number SOUNDBUSY(Number handle) {
  const int channel = sound_rules::handle_channel(handle);
  return truth(channel >= 0 && sound_channel_busy(channel));
}

void SOUNDSTOPALL() {
  sound_halt_all();
}

void PLAYMOVIE(TextArg name) {
  movies_unavailable();
}

void LOOPMOVIE(TextArg name) {
  movies_unavailable();
}

Number MOVIEBUSY() {
  movies_unavailable();
  return 0.0;
}
