// The sound device and the lifetime of the process-wide sound objects.
//
// The device starts SDL's audio subsystem itself and stops it again, so a device made after an
// earlier one was closed reads the audio driver settings (SDL_AUDIODRIVER and the driver's own
// variables) afresh.
#include <string>

#include "sound/decode_budget.h"
#include "sound/mixer_library.h"
#include "sound/sound.h"

namespace {

SoundObjects g_sound;
SoundUnavailableNotice g_unavailable_notice = nullptr;
bool g_open_deferred = false;

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 256;
constexpr int kStartMusicVolume = 64;

void tell_unavailable(const char* reason) {
  if (g_unavailable_notice) g_unavailable_notice(reason);
}

}  // namespace

SoundDevice::SoundDevice(bool deferred) {
  if (!deferred) open();
}

bool SoundDevice::open() {
  if (tried_) return open_;
  tried_ = true;
  std::string error;
  const MixerLibrary* mixer = load_mixer_library(error);
  if (mixer == nullptr) {
    tell_unavailable(error.c_str());
    return false;
  }
  install_decode_budget(*mixer);
  // A sound whose data runs short of what its header claims is damaged: its slot stays empty
  // rather than holding a sound cut off somewhere. SDL_WAVE_TRUNCATION in the environment
  // still has the last word.
  mixer->SDL_SetHintWithPriority(SDL_HINT_WAVE_TRUNCATION, "strict", SDL_HINT_DEFAULT);
  quiet_sound_card_library();
  if (mixer->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    tell_unavailable(mixer->SDL_GetError());
    return false;
  }
  audio_subsystem_ = true;
  if (mixer->Mix_OpenAudio(kFrequency, AUDIO_S16LSB, kOutputChannels, kBufferFrames) != 0) {
    tell_unavailable(mixer->SDL_GetError());
    return false;
  }
  open_ = true;
  mixer->Mix_Volume(-1, MIX_MAX_VOLUME);
  mixer->Mix_VolumeMusic(kStartMusicVolume);
  return true;
}

// Only a device that loaded the library has anything to close.
SoundDevice::~SoundDevice() {
  const MixerLibrary* mixer = mixer_library();
  if (open_) mixer->Mix_CloseAudio();
  if (audio_subsystem_) mixer->SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundObjects& sound_objects() {
  return g_sound;
}

bool sound_device_open() {
  return g_sound.device != nullptr && g_sound.device->is_open();
}

bool sound_device_ready() {
  return g_sound.device != nullptr && g_sound.device->open();
}

void set_sound_open_deferred(bool deferred) {
  g_open_deferred = deferred;
}

void set_sound_unavailable_notice(SoundUnavailableNotice notice) {
  g_unavailable_notice = notice;
}

void sound_start() {
  if (g_sound.device == nullptr) g_sound.device = new SoundDevice(g_open_deferred);
  if (g_sound.slots == nullptr) g_sound.slots = new SoundSlotTable();
}

void sound_free_music() {
  if (g_sound.music == nullptr) return;
  mixer_library()->Mix_FreeMusic(g_sound.music);
  g_sound.music = nullptr;
  g_sound.music_bytes.clear();
  g_sound.music_bytes.shrink_to_fit();
}

// The slots free their sounds while the mixer is still open; only then may it close.
void sound_shutdown() {
  delete g_sound.slots;
  g_sound.slots = nullptr;
  // Music loaded after the shutdown's first step would otherwise outlive the mixer.
  sound_free_music();
  delete g_sound.device;
  g_sound.device = nullptr;
}
