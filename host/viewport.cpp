// Integer-scaled placement of the console picture in the window.
#include "host/viewport.h"

#include <algorithm>

#include "hw/emulated_board.h"

namespace host {

Viewport fit_viewport(int out_width, int out_height, int max_scale) {
  Viewport v;
  int scale = std::min(out_width / hw::kScreenWidth, out_height / hw::kScreenHeight);
  if (max_scale > 0) scale = std::min(scale, max_scale);
  v.scale = std::max(scale, 1);
  v.width = hw::kScreenWidth * v.scale;
  v.height = hw::kScreenHeight * v.scale;
  // An output smaller than the picture shows its top-left part rather than a negative offset.
  v.x = std::max((out_width - v.width) / 2, 0);
  v.y = std::max((out_height - v.height) / 2, 0);
  return v;
}

bool window_to_screen(const Viewport& v, int wx, int wy, int& sx, int& sy) {
  const int px = wx - v.x, py = wy - v.y;
  const bool inside = px >= 0 && py >= 0 && px < v.width && py < v.height;
  // Floor division, so the border just left of or above the picture does not round onto it.
  auto floor_div = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  sx = std::clamp(floor_div(px, v.scale), 0, hw::kScreenWidth - 1);
  sy = std::clamp(floor_div(py, v.scale), 0, hw::kScreenHeight - 1);
  return inside;
}

}  // namespace host
