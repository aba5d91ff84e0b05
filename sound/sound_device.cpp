// Lifecycle of the sound device, its slot table and the music handle. The mixer itself is not
// opened yet: the device is created open and closed at shutdown so that the engine's start and
// release order already holds when sound playback arrives.
#include "sound/sound.h"

SoundDevice::SoundDevice() : open_(true) {}

SoundDevice::~SoundDevice() {
  close();
}

void SoundDevice::close() {
  open_ = false;
}

void SoundSlot::release() {
  chunk = nullptr;
}

void SoundSlotTable::release_all() {
  for (int i = kSlots - 1; i >= 0; --i) slots[i].release();
}

void MusicHandle::release() {
  music = nullptr;
}
