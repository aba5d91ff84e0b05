// Loading SDL2 and SDL2_mixer by soname and finding the functions the sound layer calls. A
// browser page loads no libraries: its table is sound/web_mixer.cpp.
#ifndef __EMSCRIPTEN__
#include "sound/mixer_library.h"

#include <dlfcn.h>

#include <cstdlib>

#include "library_sonames.h"

namespace {

MixerLibrary g_library;
bool g_loaded = false;
std::string g_loaded_name;  // the mixer library g_library came from

// Opens one library; null with the loader's reason in `error`.
void* open_library(const char* soname, std::string& error) {
  // Lazy binding, as the program's own links have: only the functions called are resolved.
  void* handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = std::string("cannot load ") + soname + ": " + (reason ? reason : "unknown reason");
  }
  return handle;
}

}  // namespace

// A library asked for by name after another was loaded is loaded too; the first stays loaded
// for what was made through it.
const MixerLibrary* load_mixer_library(std::string& error) {
  const char* asked = std::getenv("QUORVEX_MIXER_LIBRARY");
  const std::string name = asked != nullptr && *asked != '\0' ? asked : QUORVEX_SDL2_MIXER_SONAME;
  if (g_loaded && name == g_loaded_name) return &g_library;
  // SDL first, by its own soname: the window's SDL is this same library, whichever loads it first.
  void* sdl = open_library(QUORVEX_SDL2_SONAME, error);
  if (sdl == nullptr) return nullptr;
  void* mixer = open_library(name.c_str(), error);
  if (mixer == nullptr) return nullptr;

  MixerLibrary found;
  const char* missing = nullptr;
  // The mixer's handle finds SDL's functions too: SDL is one of its dependencies.
#define QUORVEX_MIXER_RESOLVE(name)                                         \
  found.name = reinterpret_cast<decltype(found.name)>(dlsym(mixer, #name)); \
  if (found.name == nullptr && missing == nullptr) missing = #name;
  QUORVEX_MIXER_FUNCTIONS(QUORVEX_MIXER_RESOLVE)
#undef QUORVEX_MIXER_RESOLVE
  if (missing != nullptr) {
    error = std::string("the sound library has no ") + missing;
    return nullptr;
  }
  g_library = found;
  g_loaded = true;
  g_loaded_name = name;
  return &g_library;
}

const MixerLibrary* mixer_library() {
  return g_loaded ? &g_library : nullptr;
}

namespace {

// The library's error handler type; it takes the file, line, function, error number and a
// printf-like message.
using SoundCardErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

void ignore_sound_card_error(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quiet_sound_card_library() {
  static bool done = false;
  if (done) return;
  done = true;
  // SDL loads the library by this same soname, so it finds this instance with the handler set.
  void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) return;
  using SetHandler = int (*)(SoundCardErrorHandler);
  auto set_handler = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
  if (set_handler != nullptr) set_handler(ignore_sound_card_error);
}

#endif  // __EMSCRIPTEN__
