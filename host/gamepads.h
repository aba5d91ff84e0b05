// The game controllers plugged in while the window runs (SDL's game-controller layer, so any
// pad SDL knows has the same button names). Controllers come and go at any time; what they hold
// is read through the control map.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/control_map.h"
#include "host/sdl_library.h"

namespace host {

class Gamepads {
 public:
  Gamepads() = default;
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Starts SDL's controller layer and opens what is plugged in already; false with SDL's
  // reason when the layer cannot start (the keyboard still works).
  bool start(const SdlLibrary& sdl, std::string& error);
  // Opens or closes on SDL's device events; true when `e` concerned a controller, so the
  // buttons may have changed.
  bool handle_event(const SDL_Event& e);
  // The console's button word for what every open controller holds now (the stick not folded).
  uint32_t buttons(const ControlMap& map) const;
  size_t count() const { return open_.size(); }

 private:
  void open(int device_index);
  void close(SDL_JoystickID id);

  struct Pad {
    SDL_GameController* controller;
    SDL_JoystickID id;
  };
  const SdlLibrary* sdl_ = nullptr;  // set by start()
  std::vector<Pad> open_;
  bool started_ = false;
};

// Past this far from the centre (of 32767) the left stick counts as pushed, and a trigger as held.
constexpr int kStickThreshold = 16000;

}  // namespace host
