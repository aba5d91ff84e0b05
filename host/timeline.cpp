// Input changes queued for whole sixtieths of the virtual clock.
#include "host/timeline.h"

#include <algorithm>

namespace host {

// Example: 16666 us after the start, the estimate 16666 * 60 / 1000000 gives 0, but
// instant_of(start, 1) is start + 16666, so the loop raises n to 1.
uint64_t sixtieth_at(int64_t start_us, int64_t now_us) {
  if (now_us <= start_us) return 0;
  const uint64_t elapsed = uint64_t(now_us - start_us);
  // n is the largest with instant_of(n) <= now: n / 60 s rounded down is at most elapsed.
  uint64_t n = elapsed * 60 / 1000000;
  while (instant_of(start_us, n + 1) <= now_us) ++n;
  return n;
}

int64_t instant_of(int64_t start_us, uint64_t n) {
  return start_us + int64_t(n * 1000000 / 60);
}

// Slots strictly increase across all pushes, so two changes inside sixtieth 5 get slots 6 and 7
// and neither overwrites the other.
uint64_t InputTimeline::next_slot(int64_t now_us) {
  uint64_t slot = sixtieth_at(start_us_, now_us) + 1;
  if (any_slot_) slot = std::max(slot, last_slot_ + 1);
  last_slot_ = slot;
  any_slot_ = true;
  return slot;
}

void InputTimeline::push_state(const InputState& state, int64_t now_us) {
  if (state == latest_) return;
  if (!queue_.empty()) {
    TimelineEntry& back = queue_.back();
    // The merged entry keeps its slot, so the newer position applies at the earlier sixtieth and
    // no new slot is used.
    if (back.kind == TimelineEntry::Kind::State && back.state.pen_down && state.pen_down &&
        back.state.buttons == state.buttons) {
      back.state = state;
      latest_ = state;
      return;
    }
  }
  TimelineEntry e;
  e.kind = TimelineEntry::Kind::State;
  e.state = state;
  e.sixtieth = next_slot(now_us);
  queue_.push_back(e);
  latest_ = state;
}

void InputTimeline::push_shot(const std::string& name, int64_t now_us) {
  TimelineEntry e;
  e.kind = TimelineEntry::Kind::Shot;
  e.shot_name = name;
  e.sixtieth = next_slot(now_us);
  queue_.push_back(e);
}

void InputTimeline::push_quit(int64_t now_us) {
  // Only a quit still in the queue is looked for; once it has been popped, another one can be
  // queued.
  for (const TimelineEntry& e : queue_) {
    if (e.kind == TimelineEntry::Kind::Quit) return;
  }
  TimelineEntry e;
  e.kind = TimelineEntry::Kind::Quit;
  e.sixtieth = next_slot(now_us);
  queue_.push_back(e);
}

bool InputTimeline::pop_due(int64_t now_us, TimelineEntry& out) {
  // Slots only grow along the queue, so when the front entry is not due, nothing behind it is
  // either.
  if (queue_.empty() || instant_of(start_us_, queue_.front().sixtieth) > now_us) return false;
  out = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

}  // namespace host
