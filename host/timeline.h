// Input on the virtual clock. Both front-ends apply input only at whole sixtieths of a second
// of the virtual clock, counted from the instant the board started: the headless runner because
// its script says `wait N`, the window because a key pressed in real time is queued for the next
// whole sixtieth. Applying happens at the first device read at or after that instant in both, so
// a window session written down as a script replays to the same frames.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace host {

// What the player does with the console, in screen pixels (the touch stays unconverted until it
// reaches the board, so a recorded session holds the same numbers a script author writes).
struct InputState {
  uint32_t buttons = 0;
  bool pen_down = false;
  int x = 0, y = 0;
  bool operator==(const InputState&) const = default;
};

// Whole sixtieths elapsed between `start_us` and `now_us` (0 before the start).
uint64_t sixtieth_at(int64_t start_us, int64_t now_us);
// The instant of sixtieth `n`: start + n / 60 s, rounded down to the microsecond.
int64_t instant_of(int64_t start_us, uint64_t n);

struct TimelineEntry {
  enum class Kind { State, Shot, Quit } kind = Kind::State;
  InputState state;       // State
  std::string shot_name;  // Shot: file name relative to the start folder
  uint64_t sixtieth = 0;  // when it takes effect
};

// The queue of the window's input, each change on a sixtieth of its own, so a quick tap that
// starts and ends between two device reads still reaches the engine.
class InputTimeline {
 public:
  explicit InputTimeline(int64_t start_us) : start_us_(start_us) {}

  // Queues the new input state when it differs from the last one queued. A stylus moving while
  // down replaces a not yet applied position instead of queueing every step of the drag.
  void push_state(const InputState& state, int64_t now_us);
  void push_shot(const std::string& name, int64_t now_us);
  void push_quit(int64_t now_us);
  // Takes the next entry whose instant has come; false when none has.
  bool pop_due(int64_t now_us, TimelineEntry& out);
  // The state after every queued entry (what the next change is compared against).
  const InputState& latest() const { return latest_; }
  bool empty() const { return queue_.empty(); }
  int64_t start_us() const { return start_us_; }

 private:
  uint64_t next_slot(int64_t now_us);

  int64_t start_us_;
  uint64_t last_slot_ = 0;
  bool any_slot_ = false;
  InputState latest_;
  std::deque<TimelineEntry> queue_;
};

}  // namespace host
