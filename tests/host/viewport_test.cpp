// Mouse -> screen pixel -> raw wm97xx sample -> the engine's own calibration: the stylus lands
// on the pixel under the mouse at every scale, windowed and with fullscreen borders.
#include <gtest/gtest.h>

#include "host/viewport.h"
#include "hw/emulated_board.h"
#include "input/input.h"

namespace {

TEST(Viewport, PlacesTheWholeScalePictureCentred) {
  const struct {
    int w, h, max_scale;
    int scale, x, y;
  } cases[] = {
      {320, 240, 1, 1, 0, 0},   {640, 480, 2, 2, 0, 0},       {960, 720, 3, 3, 0, 0},
      {1280, 960, 4, 4, 0, 0},  {1920, 1080, 0, 4, 320, 60},  {1366, 768, 0, 3, 203, 24},
      {800, 600, 0, 2, 80, 60}, {1920, 1080, 2, 2, 640, 300}, {300, 200, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    const host::Viewport v = host::fit_viewport(c.w, c.h, c.max_scale);
    EXPECT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(v.x, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.y) << c.w << "x" << c.h;
    EXPECT_EQ(v.width, 320 * c.scale);
    EXPECT_EQ(v.height, 240 * c.scale);
  }
}

TEST(Viewport, MouseRoundTripsThroughTheEnginesCalibration) {
  input_reset_process_state();  // the built-in calibration, as on a console without pointercal
  const struct {
    int w, h, max_scale;
  } outputs[] = {
      {320, 240, 1},   {640, 480, 2},  {960, 720, 3}, {1280, 960, 4},  // windowed
      {1920, 1080, 0}, {1366, 768, 0}, {800, 600, 0}, {1024, 768, 1},  // fullscreen, borders
  };
  const struct {
    int x, y;
  } pixels[] = {{0, 0}, {319, 0}, {0, 239}, {319, 239}, {160, 120}, {1, 238}};
  for (const auto& o : outputs) {
    const host::Viewport v = host::fit_viewport(o.w, o.h, o.max_scale);
    for (const auto& p : pixels) {
      // The first and the last window pixel covering the screen pixel.
      for (int corner = 0; corner < 2; ++corner) {
        const int wx = v.x + p.x * v.scale + corner * (v.scale - 1);
        const int wy = v.y + p.y * v.scale + corner * (v.scale - 1);
        int sx = -1, sy = -1;
        ASSERT_TRUE(host::window_to_screen(v, wx, wy, sx, sy));
        EXPECT_EQ(sx, p.x);
        EXPECT_EQ(sy, p.y);
        uint16_t raw_x = 0, raw_y = 0;
        hw::raw_from_screen(sx, sy, raw_x, raw_y);
        int32_t cx = -1, cy = -1;
        calibrate_raw(raw_x, raw_y, cx, cy);
        EXPECT_EQ(cx, p.x) << o.w << "x" << o.h << " raw " << raw_x;
        EXPECT_EQ(cy, p.y) << o.w << "x" << o.h << " raw " << raw_y;
      }
    }
  }
}

TEST(Viewport, BordersAreOutsideAndClampToTheEdge) {
  const host::Viewport v = host::fit_viewport(1920, 1080, 0);  // scale 4 at (320, 60)
  int sx = 0, sy = 0;
  EXPECT_FALSE(host::window_to_screen(v, 319, 500, sx, sy));
  EXPECT_EQ(sx, 0);
  EXPECT_FALSE(host::window_to_screen(v, 0, 0, sx, sy));
  EXPECT_EQ(sx, 0);
  EXPECT_EQ(sy, 0);
  EXPECT_FALSE(host::window_to_screen(v, 320 + 1280, 60 + 960, sx, sy));
  EXPECT_EQ(sx, 319);
  EXPECT_EQ(sy, 239);
  EXPECT_FALSE(host::window_to_screen(v, 1000, 59, sx, sy));
  EXPECT_EQ(sy, 0);
  EXPECT_TRUE(host::window_to_screen(v, 320, 60, sx, sy));
}

}  // namespace

#include "host/window.h"

namespace {

// A scale the usable screen cannot hold comes down to the largest that fits, never below 1.
TEST(WindowScale, LoweredToTheLargestThatFits) {
  const struct {
    int wanted, width, height, scale;
  } cases[] = {
      {3, 1920, 1080, 3}, {16, 1920, 1080, 4}, {16, 1920, 1000, 4}, {5, 1600, 900, 3},
      {4, 1280, 960, 4},  {2, 300, 200, 1},    {1, 320, 240, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host::fitting_scale(c.wanted, c.width, c.height), c.scale)
        << c.wanted << " in " << c.width << "x" << c.height;
  }
}

}  // namespace
