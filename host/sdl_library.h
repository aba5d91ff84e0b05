// SDL2 for the window, its game controllers and the control map's key names, reached through
// the shared library loaded when one of them is first needed instead of linked into the program.
// SDL brings some fifty libraries with it (X11, Wayland, the sound servers...); the headless
// runner needs none of them and never loads it.
//
// The library is found by the soname the build recorded. Once loaded it stays loaded to the end
// of the process: SDL keeps threads and handlers of its own.
#pragma once

#include <SDL.h>

#include <string>

namespace host {

// Every SDL function the front-ends call.
#define QUORVEX_SDL_FUNCTIONS(X)           \
  X(SDL_CreateRGBSurfaceWithFormatFrom)    \
  X(SDL_CreateRenderer)                    \
  X(SDL_CreateTexture)                     \
  X(SDL_CreateWindow)                      \
  X(SDL_DestroyRenderer)                   \
  X(SDL_DestroyTexture)                    \
  X(SDL_DestroyWindow)                     \
  X(SDL_FreeSurface)                       \
  X(SDL_GameControllerClose)               \
  X(SDL_GameControllerGetAxis)             \
  X(SDL_GameControllerGetButton)           \
  X(SDL_GameControllerGetButtonFromString) \
  X(SDL_GameControllerGetJoystick)         \
  X(SDL_GameControllerName)                \
  X(SDL_GameControllerOpen)                \
  X(SDL_GetCurrentVideoDriver)             \
  X(SDL_GetDisplayBounds)                  \
  X(SDL_GetDisplayUsableBounds)            \
  X(SDL_GetError)                          \
  X(SDL_GetRendererOutputSize)             \
  X(SDL_GetScancodeFromName)               \
  X(SDL_GetWindowDisplayIndex)             \
  X(SDL_HideWindow)                        \
  X(SDL_InitSubSystem)                     \
  X(SDL_IsGameController)                  \
  X(SDL_JoystickGetDeviceInstanceID)       \
  X(SDL_JoystickInstanceID)                \
  X(SDL_NumJoysticks)                      \
  X(SDL_PollEvent)                         \
  X(SDL_QuitSubSystem)                     \
  X(SDL_RenderClear)                       \
  X(SDL_RenderCopy)                        \
  X(SDL_RenderPresent)                     \
  X(SDL_SetHint)                           \
  X(SDL_SetRenderDrawColor)                \
  X(SDL_SetWindowFullscreen)               \
  X(SDL_SetWindowIcon)                     \
  X(SDL_SetWindowPosition)                 \
  X(SDL_SetWindowSize)                     \
  X(SDL_SetWindowTitle)                    \
  X(SDL_UpdateTexture)

// The functions, each under its own name: `sdl->SDL_CreateWindow(...)`.
struct SdlLibrary {
#define QUORVEX_SDL_POINTER(name) decltype(&::name) name = nullptr;
  QUORVEX_SDL_FUNCTIONS(QUORVEX_SDL_POINTER)
#undef QUORVEX_SDL_POINTER
};

// Loads SDL on the first call that succeeds. Null, with the loader's reason in `error`, when it
// cannot be loaded; a later call tries again.
const SdlLibrary* load_sdl_library(std::string& error);

}  // namespace host
