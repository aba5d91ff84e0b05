// The music commands over the one music handle.
#include <cstdio>
#include <string>

#include "sound/mixer_library.h"
#include "sound/sound.h"
#include "sound/sound_commands.h"

void PLAYMUSIC(TextArg name) {
  sound_free_music();
  const std::string file(name.data, name.length);
  Mix_Music* music = nullptr;
  const char* reason = "Audio device hasn't been opened";
  // The mixer would still load music after a close (and play it nowhere): it is asked only
  // while the device is open.
  if (sound_device_ready()) {
    const MixerLibrary& mixer = *mixer_library();
    music = mixer.Mix_LoadMUS(file.c_str());
    if (music == nullptr) reason = mixer.SDL_GetError();
  }
  if (music) {
    sound_objects().music = music;
    mixer_library()->Mix_PlayMusic(music, -1);
  } else {
    std::printf("PLAYMUSIC:\n%s\n", reason);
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
