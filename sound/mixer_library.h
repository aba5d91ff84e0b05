// SDL2_mixer, and the few SDL2 calls around it, reached through the shared libraries loaded when
// the sound device first opens instead of linked into the program. The mixer's codecs bring some
// seventy libraries with them (glib, pulse, jack, sndfile...); a program that plays no sound, as
// a headless run of the game, never loads them.
//
// The libraries are found by the sonames the build recorded; QUORVEX_MIXER_LIBRARY in the
// environment names another mixer library (a test names one that does not exist). Once loaded
// they stay loaded to the end of the process: SDL keeps threads and handlers of its own.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

// Every SDL and SDL_mixer function the sound layer calls.
#define QUORVEX_MIXER_FUNCTIONS(X) \
  X(SDL_GetError)                  \
  X(SDL_GetHint)                   \
  X(SDL_GetMemoryFunctions)        \
  X(SDL_InitSubSystem)             \
  X(SDL_QuitSubSystem)             \
  X(SDL_RWFromConstMem)            \
  X(SDL_RWFromFP)                  \
  X(SDL_SetMemoryFunctions)        \
  X(SDL_RWclose)                   \
  X(SDL_SetHintWithPriority)       \
  X(Mix_CloseAudio)                \
  X(Mix_FreeChunk)                 \
  X(Mix_FreeMusic)                 \
  X(Mix_HaltChannel)               \
  X(Mix_LoadMUS)                   \
  X(Mix_LoadMUS_RW)                \
  X(Mix_LoadWAV_RW)                \
  X(Mix_OpenAudio)                 \
  X(Mix_PlayChannelTimed)          \
  X(Mix_PlayMusic)                 \
  X(Mix_Playing)                   \
  X(Mix_Volume)                    \
  X(Mix_VolumeChunk)               \
  X(Mix_VolumeMusic)

// The functions, each under its own name: `mixer->Mix_OpenAudio(...)`.
struct MixerLibrary {
#define QUORVEX_MIXER_POINTER(name) decltype(&::name) name = nullptr;
  QUORVEX_MIXER_FUNCTIONS(QUORVEX_MIXER_POINTER)
#undef QUORVEX_MIXER_POINTER
};

// Loads the libraries on the first call that succeeds. Null, with the loader's reason in
// `error`, when they cannot be loaded; a later call tries again.
const MixerLibrary* load_mixer_library(std::string& error);
// The libraries once loaded, else null. Whatever the mixer made (a chunk, a music piece) was made
// through them, so freeing it finds them loaded.
const MixerLibrary* mixer_library();

// Keeps the sound-card library's own error lines (a dozen on a machine without a sound card,
// before SDL tries its next driver) off standard error: the device reports a failure to open in
// one line of its own. Loads nothing that is not there; call it before SDL opens the audio.
void quiet_sound_card_library();
