// The browser page's front-end: the frame on the page's canvas (scaled by the page, whole
// numbers, crisp), the keyboard as the window maps it, the mouse and touch as the stylus. It runs
// on the virtual clock held to the browser's clock, as the window does, and gives the browser
// its turn at every displayed frame and whenever the program runs ahead of real time: the game's
// loop blocks, and the build's Asyncify lets it sleep without blocking the page. Input from the
// page's event handlers reaches the engine at whole sixtieths (see timeline.h), as the window's.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>
#include <vector>

#include "host/control_map.h"
#include "host/recorder.h"
#include "hw/emulated_board.h"

namespace host {

class WebPageFrontend final : public hw::Frontend {
 public:
  WebPageFrontend(hw::EmulatedBoard& board, ControlMap controls, hw::Model model);

  void present(const uint16_t* rgb565, int width, int height) override;
  void poll(hw::EmulatedInput& input) override;

  // From the page's handlers: a key by its scan code, the stylus at a screen pixel (its
  // position clamped to the screen by the page), and everything let go (the page lost focus).
  void key(SDL_Scancode code, bool down);
  void pointer(int x, int y, bool down);
  void release_all();

 private:
  void queue_input();
  // Sleeps (yielding to the browser) while the virtual clock runs ahead of the browser's;
  // `frame` yields at least once even when it does not.
  void hold_to_real_time(bool frame);

  hw::EmulatedBoard& board_;
  ControlMap controls_;
  hw::Model model_;
  LiveInput live_;
  std::vector<SDL_Scancode> held_;
  bool pen_down_ = false;
  int pen_x_ = 0, pen_y_ = 0;
  std::vector<uint16_t> frame_;
  int64_t start_us_;
  double real_base_ms_;
};

}  // namespace host
