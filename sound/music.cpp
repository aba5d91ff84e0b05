// The music commands over the one music handle.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <string>

#include "sound/sound.h"
#include "sound/sound_commands.h"

void PLAYMUSIC(TextArg name) {
  sound_free_music();
  const std::string file(name.data, name.length);
  Mix_Music* music = nullptr;
  if (sound_device_open()) {
    music = Mix_LoadMUS(file.c_str());
  } else {
    // The mixer would still load music after a close (and play it nowhere): say why not.
    SDL_SetError("Audio device hasn't been opened");
  }
  if (music) {
    sound_objects().music = music;
    Mix_PlayMusic(music, -1);
  } else {
    std::printf("PLAYMUSIC:\n%s\n", SDL_GetError());
  }
  // Starting music always means full volume, whatever MUSICLEVEL set before.
  Mix_VolumeMusic(MIX_MAX_VOLUME);
}

void MUSICSTOP() {
  sound_free_music();
}

void MUSICLEVEL(Number volume) {
  const int level = sound_rules::music_level(volume);
  if (level >= 0) Mix_VolumeMusic(level);
}
