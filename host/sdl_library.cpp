// Loading SDL2 by soname and finding the functions the front-ends call. A browser page loads no
// libraries: what it needs of SDL (the key names) is host/web_key_names.cpp.
#ifndef __EMSCRIPTEN__
#include "host/sdl_library.h"

#include <dlfcn.h>

#include "library_sonames.h"

namespace host {

namespace {

SdlLibrary g_library;
bool g_loaded = false;

}  // namespace

const SdlLibrary* load_sdl_library(std::string& error) {
  if (g_loaded) return &g_library;
  // Lazy binding, as the program's own links have: only the functions called are resolved.
  void* handle = dlopen(QUORVEX_SDL2_SONAME, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = std::string("cannot load ") + QUORVEX_SDL2_SONAME + ": " +
            (reason ? reason : "unknown reason");
    return nullptr;
  }
  SdlLibrary found;
  const char* missing = nullptr;
#define QUORVEX_SDL_RESOLVE(name)                                            \
  found.name = reinterpret_cast<decltype(found.name)>(dlsym(handle, #name)); \
  if (found.name == nullptr && missing == nullptr) missing = #name;
  QUORVEX_SDL_FUNCTIONS(QUORVEX_SDL_RESOLVE)
#undef QUORVEX_SDL_RESOLVE
  if (missing != nullptr) {
    error = std::string(QUORVEX_SDL2_SONAME) + " has no " + missing;
    return nullptr;
  }
  g_library = found;
  g_loaded = true;
  return &g_library;
}

}  // namespace host

#endif  // __EMSCRIPTEN__
