// The page's front-end: the canvas and the event handlers are the page's own (web/page.js);
// this side keeps the input state and the pace.
#include "host/web_page.h"

#include <emscripten.h>

#include <algorithm>
#include <utility>

#include "host/buttons.h"

// Implemented by the page's JavaScript library.
extern "C" void quorvex_page_show(const uint16_t* rgb565, int width, int height);

namespace host {

namespace {

// As the window: ahead of the browser's clock by more than the slack, sleep; behind by more
// than the limit (a tab in the background, a slow machine), stop trying to catch up.
constexpr double kAheadSlackMs = 2.0;
constexpr double kBehindLimitMs = 250.0;

}  // namespace

WebPageFrontend::WebPageFrontend(hw::EmulatedBoard& board, ControlMap controls, hw::Model model)
    : board_(board),
      controls_(std::move(controls)),
      model_(model),
      live_(board.now_us(), nullptr),
      frame_(size_t(hw::kScreenWidth) * hw::kScreenHeight, 0),
      start_us_(board.now_us()),
      real_base_ms_(emscripten_get_now()) {}

void WebPageFrontend::present(const uint16_t* rgb565, int width, int height) {
  // A frame the canvas shows already is not drawn again (a still screen costs nothing).
  if (rgb565 && width == hw::kScreenWidth && height == hw::kScreenHeight &&
      !std::equal(rgb565, rgb565 + frame_.size(), frame_.begin())) {
    std::copy(rgb565, rgb565 + frame_.size(), frame_.begin());
    quorvex_page_show(frame_.data(), width, height);
  }
  hold_to_real_time(true);
}

void WebPageFrontend::poll(hw::EmulatedInput& input) {
  hold_to_real_time(false);
  // The page has no screenshot key: a shot entry never comes, and the name is not used.
  live_.apply_due(board_.now_us(), [] { return std::string(); });
  const InputState& s = live_.applied();
  input.buttons = s.buttons;
  input.pen_down = s.pen_down;
  if (s.pen_down) hw::raw_from_screen(s.x, s.y, input.raw_x, input.raw_y);
}

void WebPageFrontend::hold_to_real_time(bool frame) {
  bool yielded = false;
  for (;;) {
    const double virt = double(board_.now_us() - start_us_) / 1000.0;
    const double real = emscripten_get_now() - real_base_ms_;
    if (real > virt + kBehindLimitMs) {
      real_base_ms_ = emscripten_get_now() - virt;
      break;
    }
    if (virt <= real + kAheadSlackMs) break;
    emscripten_sleep(unsigned(std::min(virt - real, 50.0)));
    yielded = true;
  }
  if (frame && !yielded) emscripten_sleep(0);
}

void WebPageFrontend::queue_input() {
  InputState s = live_.timeline().latest();
  s.buttons = fold_stick(key_buttons(controls_, held_));
  s.pen_down = pen_down_;
  if (pen_down_) {
    s.x = pen_x_;
    s.y = pen_y_;
  }
  live_.timeline().push_state(s, board_.now_us());
}

void WebPageFrontend::key(SDL_Scancode code, bool down) {
  auto it = std::find(held_.begin(), held_.end(), code);
  if (down && it == held_.end()) held_.push_back(code);
  if (!down && it != held_.end()) held_.erase(it);
  queue_input();
}

void WebPageFrontend::pointer(int x, int y, bool down) {
  if (model_ != hw::Model::F200) return;  // the F100 has no touch screen
  pen_down_ = down;
  pen_x_ = std::clamp(x, 0, hw::kScreenWidth - 1);
  pen_y_ = std::clamp(y, 0, hw::kScreenHeight - 1);
  queue_input();
}

void WebPageFrontend::release_all() {
  held_.clear();
  pen_down_ = false;
  queue_input();
}

}  // namespace host
