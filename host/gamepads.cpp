// Game controllers through SDL.
#include "host/gamepads.h"

#include <cstdio>

#include "hw/emulated_board.h"

namespace host {

Gamepads::~Gamepads() {
  for (const Pad& p : open_) SDL_GameControllerClose(p.controller);
  open_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::start(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("game controllers: ") + SDL_GetError();
    return false;
  }
  started_ = true;
  // Events for the controllers already present arrive too; opening twice is guarded.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) open(i);
  }
  return true;
}

void Gamepads::open(int device_index) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
  for (const Pad& p : open_) {
    if (p.id == id) return;
  }
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) {
    std::fprintf(stderr, "quorvex: game controller %d: %s\n", device_index, SDL_GetError());
    return;
  }
  open_.push_back(
      Pad{controller, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))});
  const char* name = SDL_GameControllerName(controller);
  std::fprintf(stderr, "quorvex: game controller connected: %s\n", name ? name : "(no name)");
}

void Gamepads::close(SDL_JoystickID id) {
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    if (it->id != id) continue;
    SDL_GameControllerClose(it->controller);
    open_.erase(it);
    std::fprintf(stderr, "quorvex: game controller disconnected\n");
    return;
  }
}

bool Gamepads::handle_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      open(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      return true;
    default:
      return false;
  }
}

uint32_t Gamepads::buttons(const ControlMap& map) const {
  uint32_t word = 0;
  for (const Pad& p : open_) {
    for (const auto& [button, bits] : map.pad_buttons) {
      if (SDL_GameControllerGetButton(p.controller, button)) word |= bits;
    }
    const int x = SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_LEFTX);
    const int y = SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_LEFTY);
    if (x < -kStickThreshold) word |= hw::kButtonLeft;
    if (x > kStickThreshold) word |= hw::kButtonRight;
    if (y < -kStickThreshold) word |= hw::kButtonUp;
    if (y > kStickThreshold) word |= hw::kButtonDown;
    if (SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kStickThreshold)
      word |= hw::kButtonL;
    if (SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kStickThreshold)
      word |= hw::kButtonR;
  }
  return word;
}

}  // namespace host
