// The sound device, its 256 sound slots and the music handle: created by the engine start,
// released by the shutdown. The device owns the mixer; each slot may hold one loaded sound.
#pragma once

#include <cstdint>

// Owner of the mixer. Creating it opens the mixer; close() shuts it (idempotent).
class SoundDevice {
 public:
  SoundDevice();
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  bool is_open() const { return open_; }
  void close();

 private:
  bool open_ = false;
};

// One sound slot: empty until a sound is loaded into it.
struct SoundSlot {
  void* chunk = nullptr;  // the loaded sound, owned by the slot
  bool empty() const { return chunk == nullptr; }
  // Frees the sound the slot holds; the slot is empty afterwards.
  void release();
};

struct SoundSlotTable {
  static constexpr int kSlots = 256;
  SoundSlot slots[kSlots];
  // Frees every slot's sound, from the last slot to the first.
  void release_all();
};

// The loaded music piece; the engine's pointer to it is null while no music is loaded.
struct MusicHandle {
  void* music = nullptr;
  // Frees the piece.
  void release();
};
