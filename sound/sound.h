// The sound device, its 256 sound slots and the music handle: created by the engine start,
// released by the shutdown. The device owns the mixer (SDL2_mixer, the one SDL user below the
// front-ends); each slot may hold one decoded sound; the handle holds at most one music piece.
//
// The mixer runs with fixed settings: 44100 Hz, signed 16-bit little-endian, stereo, a buffer
// of 256 sample frames (about 5.8 ms), and the mixer's default of 8 mixing channels, so at most
// 8 sounds play at once on channels 0..7. It mixes on SDL's audio thread and takes SDL's audio
// lock inside each of its calls; the engine calls it from its main thread only.
//
// Without an audio device (or without the mixer library, which is loaded only when the device
// opens) the engine runs on without sound: the device stays closed, sounds never load, plays
// give -1, and music fails to load with the mixer's reason.
#pragma once

#include <cstdint>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;
using Mix_Music = _Mix_Music;

// Owner of the mixer. Opening it loads the mixer library, opens the audio device and sets every
// mixing channel to full volume (128) and the music to half (64); destroying it closes the
// device. It is opened once: a device that failed to open stays closed.
class SoundDevice {
 public:
  // Opens at once, or, when `deferred`, at the first open() (the first sound command that needs
  // the mixer).
  explicit SoundDevice(bool deferred = false);
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // Opens the device unless that was tried already; true while it is open.
  bool open();
  bool is_open() const { return open_; }

 private:
  bool tried_ = false;
  bool audio_subsystem_ = false;  // SDL's audio subsystem started by this device
  bool open_ = false;
};

// One sound slot: empty, or the owner of one decoded sound.
struct SoundSlot {
  SoundSlot() = default;
  ~SoundSlot();
  SoundSlot(const SoundSlot&) = delete;
  SoundSlot& operator=(const SoundSlot&) = delete;

  bool empty() const { return chunk == nullptr; }
  Mix_Chunk* chunk = nullptr;
};

struct SoundSlotTable {
  static constexpr int kSlots = 256;
  // The commands address slots 0..127 only; the rest stay empty for the whole run.
  static constexpr int kCommandSlots = 128;
  // Frees each slot's sound from the last slot to the first.
  ~SoundSlotTable();
  SoundSlot slots[kSlots];
};

// The mixing channels the mixer runs with.
constexpr int kMixingChannels = 8;

// Frees the slot's sound and empties the slot, then decodes the file at `path` into it (opened
// as the file lookup does, so its letter case on disk may differ). A file that cannot be opened
// or decoded, a null or empty path, or a closed device leave the slot empty.
void sound_slot_load(SoundSlot& slot, const char* path);
// Sets the sound's own volume to volume_percent (0..100) x 128 / 100, which it keeps for later
// plays, and starts it once on the first free channel. The channel, or -1 when the slot is
// empty or every channel is busy.
int sound_slot_play(SoundSlot& slot, int volume_percent);
// True while `channel` plays; a channel outside 0..7 never does.
bool sound_channel_busy(int channel);
// Stops every channel.
void sound_halt_all();
// Frees the slot's sound, if any; the slot is empty afterwards.
void sound_slot_free(SoundSlot& slot);

// The process-wide sound objects: null before the engine start and after the shutdown.
struct SoundObjects {
  SoundDevice* device = nullptr;
  SoundSlotTable* slots = nullptr;
  Mix_Music* music = nullptr;  // null while no music is loaded
  // The bytes a music piece made in memory plays from (a VOC file, decoded); freed with it.
  std::vector<uint8_t> music_bytes;
};
SoundObjects& sound_objects();
// True while the device exists and the mixer is open.
bool sound_device_open();
// The same, first opening a device whose opening was deferred.
bool sound_device_ready();

// Engine start: creates the device (opening the mixer, unless deferred), then the table of 256
// empty slots.
void sound_start();
// Whether the engine start leaves opening the mixer to the first sound command that needs it
// (loading a sound, playing music) instead of opening it at once. A program that plays nothing
// then never loads the mixer library or starts the audio thread: the headless runner's choice.
// What the commands do is the same either way; only a failure's notice comes later.
void set_sound_open_deferred(bool deferred);
// First step of the shutdown: frees the music, which also stops it.
void sound_free_music();
// Later in the shutdown: the slots from 255 down to 0 and the table, then the device, which
// closes the mixer. Each object goes only while it exists, so a second call does nothing.
void sound_shutdown();

// How a front-end hears that the mixer could not be opened: called once, when the device is
// opened (at the engine start unless deferred), with the mixer's reason. The engine itself says
// nothing about it.
using SoundUnavailableNotice = void (*)(const char* reason);
void set_sound_unavailable_notice(SoundUnavailableNotice notice);
