// The one emulated board the hardware, input and video tests share. The video output maps its
// framebuffers once per process, so the board is never replaced while the test program runs.
#pragma once

#include <cstring>
#include <vector>

#include "hw/emulated_board.h"

namespace hwtest {

// Hands the engine's button word and touch samples scripted values and keeps the last frame
// the display showed.
struct ScriptFrontend : hw::Frontend {
  hw::EmulatedInput next;
  int presents = 0;
  int polls = 0;
  std::vector<uint16_t> frame;
  void present(const uint16_t* rgb565, int width, int height) override {
    ++presents;
    frame.assign(rgb565, rgb565 + width * height);
  }
  void poll(hw::EmulatedInput& input) override {
    ++polls;
    input = next;
  }
};

// The emulated board in use, installed on first use.
inline hw::EmulatedBoard& emulated_board() {
  auto* b = dynamic_cast<hw::EmulatedBoard*>(&hw::board());
  if (!b) {
    hw::install_board(std::make_unique<hw::EmulatedBoard>());
    b = dynamic_cast<hw::EmulatedBoard*>(&hw::board());
  }
  return *b;
}

}  // namespace hwtest
