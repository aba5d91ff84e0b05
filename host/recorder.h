// --record: the window session written down as a headless script while it is played. Every
// line is flushed as it is written, so a session that ends abruptly still leaves a script that
// replays up to that point.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/timeline.h"
#include "hw/emulated_board.h"

namespace host {

// The script lines that turn input `before` into `after`: releases first, then presses, then
// the stylus. "release all" when every held button goes up at once.
std::vector<std::string> script_lines_for_change(const InputState& before, const InputState& after);

class Recorder {
 public:
  Recorder() = default;
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Creates the script file and writes its header; false with the reason when it cannot.
  bool open(const std::string& path, hw::Model model, std::string& error);
  bool is_open() const { return file_ != nullptr; }
  // An input change that took effect at sixtieth `n` of the virtual clock.
  void record_change(uint64_t n, const InputState& before, const InputState& after);
  void record_shot(uint64_t n, const std::string& name);
  // The end of the session at sixtieth `n`: the last wait and "quit". Only the first call writes.
  void finish(uint64_t n);

 private:
  void wait_until(uint64_t n);
  void write_line(const std::string& line);

  FILE* file_ = nullptr;
  std::string path_;
  uint64_t written_until_ = 0;
  bool finished_ = false;
  bool failed_ = false;
};

// The window's input on its way to the engine: queued changes take effect at their sixtieth and
// go into the recording (when there is one) as they do.
class LiveInput {
 public:
  LiveInput(int64_t start_us, Recorder* recorder) : timeline_(start_us), recorder_(recorder) {}

  InputTimeline& timeline() { return timeline_; }
  // What the engine sees now.
  const InputState& applied() const { return applied_; }
  // Applies every entry due at `now_us`. A shot calls `take_shot`, which saves the frame on
  // display and returns the file name it used. Returns true when the quit entry came (the
  // recording is then finished); nothing after it is applied.
  template <typename TakeShot>
  bool apply_due(int64_t now_us, TakeShot&& take_shot) {
    TimelineEntry e;
    while (timeline_.pop_due(now_us, e)) {
      switch (e.kind) {
        case TimelineEntry::Kind::State:
          if (recorder_) recorder_->record_change(e.sixtieth, applied_, e.state);
          applied_ = e.state;
          break;
        case TimelineEntry::Kind::Shot: {
          const std::string name = take_shot();
          if (recorder_) recorder_->record_shot(e.sixtieth, name);
          break;
        }
        case TimelineEntry::Kind::Quit:
          if (recorder_) recorder_->finish(e.sixtieth);
          return true;
      }
    }
    return false;
  }
  // The end of the session by any other way (the game ending itself): the recording ends now.
  void finish(int64_t now_us) {
    if (recorder_) recorder_->finish(sixtieth_at(timeline_.start_us(), now_us));
  }

 private:
  InputTimeline timeline_;
  Recorder* recorder_;
  InputState applied_;
};

}  // namespace host
