// Writes a window session as a headless script.
#include "host/recorder.h"

#include <cerrno>
#include <cstring>

#include "host/identity.h"
#include "host/script.h"

namespace host {

std::vector<std::string> script_lines_for_change(const InputState& before,
                                                 const InputState& after) {
  std::vector<std::string> lines;
  // Bits held before but not after are releases; the reverse are presses. One change can hold
  // both.
  const uint32_t released = before.buttons & ~after.buttons;
  const uint32_t pressed = after.buttons & ~before.buttons;
  if (released) {
    // (released & (released - 1)) is non-zero only when at least two bits are set. A and B held,
    // then none, gives "release all"; A alone going up gives "release A".
    const bool all = after.buttons == 0 && (released & (released - 1)) != 0;
    lines.push_back(all ? "release all" : "release " + format_buttons(released));
  }
  if (pressed) lines.push_back("press " + format_buttons(pressed));
  // "touch" is written when the stylus goes down or moves while down, and "lift" when it goes up.
  if (after.pen_down && (!before.pen_down || before.x != after.x || before.y != after.y)) {
    lines.push_back("touch " + std::to_string(after.x) + " " + std::to_string(after.y));
  } else if (!after.pen_down && before.pen_down) {
    lines.push_back("lift");
  }
  return lines;
}

Recorder::~Recorder() {
  // Closes a file that finish never reached. finish sets file_ to null, so the file is not closed
  // twice.
  if (file_) std::fclose(file_);
}

bool Recorder::open(const std::string& path, hw::Model model, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = path + ": cannot write: " + std::strerror(errno);
    return false;
  }
  path_ = path;
  write_line("# A session recorded by " + program_name() + " --record. Replay it with");
  write_line("#   " + program_name() + " --headless --model " +
             (model == hw::Model::F100 ? "f100" : "f200") + " --script FILE");
  // A failed header write sets failed_ but leaves the file open, so open reports failure through
  // this flag.
  return !failed_;
}

void Recorder::write_line(const std::string& line) {
  // After the first failure every later line is dropped, so the warning is printed once. The flush
  // puts each line in the file as soon as it is written.
  if (!file_ || failed_) return;
  if (std::fprintf(file_, "%s\n", line.c_str()) < 0 || std::fflush(file_) != 0) {
    // Tell the player once; the game goes on without the recording.
    std::fprintf(stderr, "%s: %s: recording stopped: %s\n", program_name().c_str(), path_.c_str(),
                 std::strerror(errno));
    failed_ = true;
  }
}

void Recorder::wait_until(uint64_t n) {
  // Waits only move forward, so several changes at the same sixtieth share one wait. Example: with
  // kMaxWaitSixtieths at 216000 and 500000 sixtieths to go, it writes 216000, 216000 and 68000.
  if (n > written_until_) {
    // A wait longer than one line may carry is split.
    uint64_t left = n - written_until_;
    while (left > 0) {
      const uint64_t step = left < kMaxWaitSixtieths ? left : kMaxWaitSixtieths;
      write_line("wait " + std::to_string(step));
      left -= step;
    }
    written_until_ = n;
  }
}

void Recorder::record_change(uint64_t n, const InputState& before, const InputState& after) {
  if (finished_) return;
  const std::vector<std::string> lines = script_lines_for_change(before, after);
  // A change with nothing to write writes no wait either; that time is added to the wait before
  // the next line.
  if (lines.empty()) return;
  wait_until(n);
  for (const std::string& line : lines) write_line(line);
}

void Recorder::record_shot(uint64_t n, const std::string& name) {
  if (finished_) return;
  wait_until(n);
  write_line("shot " + name);
}

void Recorder::finish(uint64_t n) {
  if (finished_ || !file_) return;
  wait_until(n);
  write_line("quit");
  // From here on, further changes, shots and finish calls write nothing.
  finished_ = true;
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace host
