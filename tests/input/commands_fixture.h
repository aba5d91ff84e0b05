// Shared set-up of the input command tests: the process's one emulated board (the video output
// maps its framebuffers once per process, so the board is never replaced), a front-end that
// plays a script of inputs by device-read count, and a fresh, opened Gp2xInput per test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "hw/emulated_board.h"
#include "input/input.h"
#include "render/render.h"
#include "runtime/engine.h"
#include "support/emulated_test_board.h"

namespace commandstest {

// Each step holds from the device read it names on, until the next step's read.
struct ScriptedFrontend : hw::Frontend {
  struct Step {
    long from_read;
    uint32_t buttons;
    bool pen_down;
    uint16_t raw_x;
    uint16_t raw_y;
  };
  std::vector<Step> steps;
  long reads = 0;
  int presents = 0;

  void present(const uint16_t*, int, int) override { ++presents; }
  void poll(hw::EmulatedInput& input) override {
    const Step* current = nullptr;
    for (const Step& s : steps)
      if (s.from_read <= reads) current = &s;
    ++reads;
    if (!current) return;
    input.buttons = current->buttons;
    input.pen_down = current->pen_down;
    input.raw_x = current->raw_x;
    input.raw_y = current->raw_y;
  }
};

using hwtest::emulated_board;

// The renderer, set up once per process on the emulated board (320 x 240, 60 frames a second).
inline OpenGLRainbows& test_renderer() {
  static OpenGLRainbows* r = [] {
    testing::internal::CaptureStdout();
    auto* made = new OpenGLRainbows();
    set_renderer(made);
    made->renderer_setup(320, 240, 0, 60, 0, true);
    testing::internal::GetCapturedStdout();
    return made;
  }();
  set_renderer(r);
  return *r;
}

class InputCommandsTest : public testing::Test {
 protected:
  void SetUp() override { open(hw::Model::F200); }
  void TearDown() override {
    close();
    escape_ends() = 1;
  }

  void open(hw::Model model) {
    hw::EmulatedBoard& b = emulated_board();
    b.set_model(model);
    b.set_clock_mode(hw::ClockMode::Virtual);
    b.set_calibration(std::nullopt);
    b.set_frontend(&frontend_);
    input_reset_process_state();
    testing::internal::CaptureStdout();
    set_input_device(new Gp2xInput());
    input_device()->open_devices();
    testing::internal::GetCapturedStdout();
  }
  void close() {
    if (input_device()) {
      input_device()->close_devices();
      delete input_device();
      set_input_device(nullptr);
    }
    emulated_board().set_frontend(nullptr);
  }

  // From now on (device read count), hold these buttons with the stylus lifted.
  void hold(uint32_t buttons) {
    frontend_.steps.push_back({frontend_.reads, buttons, false, 0, 0});
  }
  void hold_at(long read, uint32_t buttons) {
    frontend_.steps.push_back({read, buttons, false, 0, 0});
  }
  // From now on, the stylus is down at this raw sample.
  void touch_raw(uint16_t raw_x, uint16_t raw_y) {
    frontend_.steps.push_back({frontend_.reads, 0, true, raw_x, raw_y});
  }
  void touch_screen(int x, int y) {
    uint16_t rx, ry;
    hw::raw_from_screen(x, y, rx, ry);
    touch_raw(rx, ry);
  }
  Gp2xInput& device() { return *input_device(); }

  ScriptedFrontend frontend_;
};

}  // namespace commandstest
