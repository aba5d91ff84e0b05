// Where the 320 x 240 picture sits in the window: a whole-number scale, centred, black borders
// around it. The same rectangle serves drawing and turning mouse positions back into screen
// pixels, so the stylus lands on the pixel under the pointer at every scale.
#pragma once

namespace host {

struct Viewport {
  int scale = 1;
  int x = 0, y = 0;  // top-left corner of the picture in the window
  int width = 0, height = 0;
};

// The largest whole scale, at most `max_scale` (0: no limit), whose picture fits an output of
// `out_width` x `out_height`, centred. Never below 1, even in an output too small for it.
Viewport fit_viewport(int out_width, int out_height, int max_scale);

// Window position -> screen pixel. Returns false when the position lies on the border; the
// pixel is then the nearest one on the picture's edge (for a stylus dragged off the picture).
bool window_to_screen(const Viewport& v, int wx, int wy, int& sx, int& sy);

}  // namespace host
