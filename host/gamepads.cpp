// Game controllers through SDL.
#include "host/gamepads.h"

#include <cstdio>

#include "host/identity.h"
#include "hw/emulated_board.h"

namespace host {

// Each open controller is closed before the layer is quit. The layer is quit only when start()
// succeeded. If start() was never called, open_ is empty and started_ is false, so the null sdl_
// is never used.
Gamepads::~Gamepads() {
  for (const Pad& p : open_) sdl_->SDL_GameControllerClose(p.controller);
  open_.clear();
  if (started_) sdl_->SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// sdl_ is kept before the layer starts, so every later call goes through the same library table
// even when start fails.
bool Gamepads::start(const SdlLibrary& sdl, std::string& error) {
  sdl_ = &sdl;
  if (sdl_->SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("game controllers: ") + sdl_->SDL_GetError();
    return false;
  }
  started_ = true;
  // Events for the controllers already present arrive too; opening twice is guarded.
  for (int i = 0; i < sdl_->SDL_NumJoysticks(); ++i) {
    if (sdl_->SDL_IsGameController(i)) open(i);
  }
  return true;
}

void Gamepads::open(int device_index) {
  // The device index is only a position in SDL's list. The instance ID stays the same for the
  // controller's whole life, and removal events carry it, so open_ is matched by that ID.
  const SDL_JoystickID id = sdl_->SDL_JoystickGetDeviceInstanceID(device_index);
  for (const Pad& p : open_) {
    if (p.id == id) return;
  }
  SDL_GameController* controller = sdl_->SDL_GameControllerOpen(device_index);
  if (!controller) {
    std::fprintf(stderr, "%s: game controller %d: %s\n", program_name().c_str(), device_index,
                 sdl_->SDL_GetError());
    return;
  }
  // The ID is read from the opened controller's joystick, so it matches the `which` of this
  // controller's later removal event.
  open_.push_back(Pad{
      controller, sdl_->SDL_JoystickInstanceID(sdl_->SDL_GameControllerGetJoystick(controller))});
  const char* name = sdl_->SDL_GameControllerName(controller);
  std::fprintf(stderr, "%s: game controller connected: %s\n", program_name().c_str(),
               name ? name : "(no name)");
}

void Gamepads::close(SDL_JoystickID id) {
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    if (it->id != id) continue;
    sdl_->SDL_GameControllerClose(it->controller);
    // We return right after erasing because the iterator is no longer valid. An ID that was never
    // opened, such as a controller whose open failed, finds nothing and does nothing.
    open_.erase(it);
    std::fprintf(stderr, "%s: game controller disconnected\n", program_name().c_str());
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
    // Button and axis events change nothing here, but they still return true so the caller reads
    // buttons() again. Held state is polled, not tracked from events.
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      return true;
    default:
      return false;
  }
}

// Every open pad is ORed into one word, so two pads holding A and B together give both bits. A map
// entry whose bits are 0 adds nothing.
uint32_t Gamepads::buttons(const ControlMap& map) const {
  uint32_t word = 0;
  for (const Pad& p : open_) {
    for (const auto& [button, bits] : map.pad_buttons) {
      if (sdl_->SDL_GameControllerGetButton(p.controller, button)) word |= bits;
    }
    const int x = sdl_->SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_LEFTX);
    const int y = sdl_->SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_LEFTY);
    // The stick axes run from about -32768 to 32767. With x = -20000 the stick is Left; with
    // -10000 it gives no direction. A diagonal past the threshold on both axes sets two
    // directions.
    if (x < -kStickThreshold) word |= hw::kButtonLeft;
    if (x > kStickThreshold) word |= hw::kButtonRight;
    if (y < -kStickThreshold) word |= hw::kButtonUp;
    if (y > kStickThreshold) word |= hw::kButtonDown;
    // Trigger axes run from 0 to 32767, so 16000 is roughly halfway.
    if (sdl_->SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT) >
        kStickThreshold)
      word |= map.left_trigger;
    if (sdl_->SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) >
        kStickThreshold)
      word |= map.right_trigger;
  }
  return word;
}

}  // namespace host
