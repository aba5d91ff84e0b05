// The headless runner: a script plays the console.
#include "host/headless.h"

#include <algorithm>
#include <cstdio>

#include "host/identity.h"
#include "render/png_writer.h"

namespace host {

// The board's clock at construction is time zero for every wait. frame_ covers the full screen.
HeadlessFrontend::HeadlessFrontend(hw::EmulatedBoard& board, std::vector<ScriptCommand> script,
                                   std::function<void()> end)
    : board_(board),
      script_(std::move(script)),
      end_(std::move(end)),
      start_us_(board.now_us()),
      // Until the first frame is shown the display shows black.
      frame_(size_t(hw::kScreenWidth) * hw::kScreenHeight, 0) {}

// Every call counts as a frame, even a rejected one. A null or wrongly sized frame leaves the last
// good picture in place for a later shot.
void HeadlessFrontend::present(const uint16_t* rgb565, int width, int height) {
  ++frames_;
  if (!rgb565 || width != hw::kScreenWidth || height != hw::kScreenHeight) return;
  std::copy(rgb565, rgb565 + frame_.size(), frame_.begin());
}

// Commands due by now are applied first, so this read already sees them. raw_x and raw_y are
// written only while the pen is down.
void HeadlessFrontend::poll(hw::EmulatedInput& input) {
  run_due();
  input.buttons = state_.buttons;
  input.pen_down = state_.pen_down;
  if (state_.pen_down) hw::raw_from_screen(state_.x, state_.y, input.raw_x, input.raw_y);
}

// A failed shot does not stop the script. The flag is read at the end to set the exit status.
void HeadlessFrontend::shot(const std::string& path) {
  std::string error;
  if (!write_png_rgb565(path, frame_.data(), hw::kScreenWidth, hw::kScreenHeight, hw::kScreenWidth,
                        error)) {
    std::fprintf(stderr, "%s: shot %s: %s\n", program_name().c_str(), path.c_str(), error.c_str());
    shot_failed_ = true;
  }
}

void HeadlessFrontend::run_due() {
  // Once ending, nothing more runs. This matters when end_ returns, as in tests.
  if (ending_) return;
  const int64_t now = board_.now_us();
  while (next_ < script_.size()) {
    const ScriptCommand& c = script_[next_];
    switch (c.op) {
      case ScriptOp::Wait:
        // The due time is counted from start_us_ by the total sixtieths waited, so a late device
        // read does not push later waits back. Returning leaves next_ on this wait, and the next
        // poll checks it again.
        if (instant_of(start_us_, waited_ + c.sixtieths) > now) return;
        waited_ += c.sixtieths;
        break;
      case ScriptOp::Press:
        state_.buttons |= c.buttons;
        break;
      case ScriptOp::Release:
        state_.buttons &= ~c.buttons;
        break;
      case ScriptOp::ReleaseAll:
        state_.buttons = 0;
        break;
      case ScriptOp::Touch:
        state_.pen_down = true;
        state_.x = c.x;
        state_.y = c.y;
        break;
      case ScriptOp::Lift:
        state_.pen_down = false;
        break;
      case ScriptOp::Shot:
        shot(c.path);
        break;
      case ScriptOp::Quit:
        next_ = script_.size();
        break;
    }
    // Quit has already set next_ to the end, so this guard keeps next_ equal to the script size.
    if (next_ < script_.size()) ++next_;
  }
  // Quit, or the end of the script: the END path. It does not come back in the program.
  ending_ = true;
  // end_ may be empty, so it is called only when set.
  if (end_) end_();
}

}  // namespace host
