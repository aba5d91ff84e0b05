// The headless front-end: no window, the virtual clock, input from a script, frames written as
// PNG on request. Script commands run at the device reads of the engine: a `wait` holds the
// rest of the script until its sixtieth of the virtual clock has come, every other command runs
// at the first device read after the commands before it. The end of the script, like `quit`,
// takes the engine's END path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/script.h"
#include "host/timeline.h"
#include "hw/emulated_board.h"

namespace host {

class HeadlessFrontend final : public hw::Frontend {
 public:
  // `end` is what quit and the end of the script call (engine_end in the program; tests give
  // their own). Time zero of the script is the board's clock now.
  HeadlessFrontend(hw::EmulatedBoard& board, std::vector<ScriptCommand> script,
                   std::function<void()> end);

  void present(const uint16_t* rgb565, int width, int height) override;
  void poll(hw::EmulatedInput& input) override;

  // Runs the commands that are due at the board's clock now (poll does this first).
  void run_due();
  const InputState& state() const { return state_; }
  bool finished() const { return next_ >= script_.size(); }
  uint64_t frames_presented() const { return frames_; }
  // True once a `shot` could not be written (the run goes on; its status reports it).
  bool shot_failed() const { return shot_failed_; }

 private:
  void shot(const std::string& path);

  hw::EmulatedBoard& board_;
  std::vector<ScriptCommand> script_;
  std::function<void()> end_;
  int64_t start_us_;
  uint64_t waited_ = 0;  // sixtieths the script has waited so far
  size_t next_ = 0;
  bool ending_ = false;
  InputState state_;
  std::vector<uint16_t> frame_;
  uint64_t frames_ = 0;
  bool shot_failed_ = false;
};

}  // namespace host
