// The touch-screen calibration file and the samples it is applied to: the first byte gives the
// length of the calibration text, the rest are 6-byte samples (pressure, raw x, raw y). The
// arithmetic must wrap without one undefined operation (UBSan aborts on any).
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "hw/board.h"
#include "input/input.h"
#include "support/null_board.h"

namespace {

// A board whose touch device and calibration file hold the fuzz input.
class FuzzTouchBoard : public NullBoard {
 public:
  int open_device(hw::Device which) override { return which == hw::Device::Touch ? 7 : -1; }
  long read_device(int fd, void* buffer, size_t size) override {
    if (fd != 7 || samples_.size() < 6) return -1;
    std::memset(buffer, 0, size);
    std::memcpy(buffer, samples_.data(), std::min<size_t>(6, size));
    samples_.erase(0, 6);
    return static_cast<long>(size);
  }
  bool read_calibration(std::string& contents) override {
    contents = calibration_;
    return true;
  }
  std::string calibration_;
  std::string samples_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto board = std::make_unique<FuzzTouchBoard>();
  const size_t text = std::min<size_t>(data[0], size - 1);
  board->calibration_.assign(reinterpret_cast<const char*>(data + 1), text);
  board->samples_.assign(reinterpret_cast<const char*>(data + 1 + text), size - 1 - text);
  FuzzTouchBoard& touch = *board;
  hw::install_board(std::move(board));
  input_reset_process_state();
  Gp2xInput input;
  input.open_devices();
  PointerState state;
  while (touch.samples_.size() >= 6) input.read_pointer(state);
  input.close_devices();
  return 0;
}
