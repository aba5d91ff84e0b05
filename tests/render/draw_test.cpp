// Drawing commands, read back pixel by pixel from the back buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "render/render_fixture.h"

using namespace render_test;

namespace {

// The blend formulas of the pixel functions, written out independently as the oracle.
uint16_t translucent(uint16_t d, uint16_t s, uint32_t w) {
  uint32_t out = 0;
  for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu})
    out |= ((((s & m) * w) >> 8) + (((d & m) * (256 - w)) >> 8)) & m;
  return static_cast<uint16_t>(out);
}
uint16_t additive(uint16_t d, uint16_t s, uint32_t a) {
  uint32_t out = 0;
  for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) {
    uint32_t t = (d & m) + (((s & m) * a) >> 8);
    out |= t > m ? m : (t & m);
  }
  return static_cast<uint16_t>(out);
}

using Pixels = std::set<std::pair<int, int>>;
Pixels lit_pixels() {
  Pixels out;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      if (gp2x_video().back_virtual[y * 320 + x] != 0) out.insert({x, y});
  return out;
}

using DrawTest = RenderTest;

TEST_F(DrawTest, PlotLineFollowsBresenham) {
  PLOTLINE(0, 0, 4, 2, 0xFFFFFF);
  EXPECT_EQ(lit_pixels(), (Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));
  CLEARFRAME();
  PLOTLINE(4, 2, 0, 0, 0xFFFFFF);  // the other way round: same count, own rounding
  EXPECT_EQ(lit_pixels().size(), 5u);
  CLEARFRAME();
  PLOTLINE(7, 7, 7, 7, 0xFFFFFF);
  EXPECT_EQ(lit_pixels(), (Pixels{{7, 7}}));
  CLEARFRAME();
  PLOTLINE(2, 0, 2, 3, 0xFFFFFF);  // steep
  EXPECT_EQ(lit_pixels(), (Pixels{{2, 0}, {2, 1}, {2, 2}, {2, 3}}));
  CLEARFRAME();
  // Clipped to the screen only, pixel by pixel.
  PLOTLINE(-2, 0, 1, 0, 0xFFFFFF);
  EXPECT_EQ(lit_pixels(), (Pixels{{0, 0}, {1, 0}}));
}

// The steps of the plain algorithm, every one of them, as the oracle for lines that start or
// end off the screen (the drawing skips those steps arithmetically).
Pixels reference_line(int64_t x, int64_t y, int64_t x2, int64_t y2) {
  Pixels out;
  auto plot = [&](int64_t px, int64_t py) {
    if (px >= 0 && px < 320 && py >= 0 && py < 240) out.insert({int(px), int(py)});
  };
  int64_t dx = std::llabs(x2 - x), dy = std::llabs(y2 - y);
  int64_t sx = (x2 > x) - (x2 < x), sy = (y2 > y) - (y2 < y);
  if (dx == 0 && dy == 0) {
    plot(x, y);
  } else if (dy < dx) {
    for (int64_t i = 0, e = 2 * dy - dx; i <= dx; ++i, x += sx) {
      plot(x, y);
      if (e > 0)
        y += sy, e += 2 * dy - 2 * dx;
      else
        e += 2 * dy;
    }
  } else {
    for (int64_t i = 0, e = 2 * dx - dy; i <= dy; ++i, y += sy) {
      plot(x, y);
      if (e > 0)
        x += sx, e += 2 * dx - 2 * dy;
      else
        e += 2 * dx;
    }
  }
  return out;
}

TEST_F(DrawTest, LinesFromOffTheScreenMatchEveryStep) {
  uint32_t seed = 12345;
  auto next = [&seed](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  for (int n = 0; n < 400; ++n) {
    int x1 = next(-900, 1200), y1 = next(-700, 900), x2 = next(-900, 1200), y2 = next(-700, 900);
    CLEARFRAME();
    PLOTLINE(x1, y1, x2, y2, 0xFFFFFF);
    ASSERT_EQ(lit_pixels(), reference_line(x1, y1, x2, y2))
        << x1 << "," << y1 << " to " << x2 << "," << y2;
  }
  // Ends at the limits of the coordinates: drawn at once, the screen part only.
  CLEARFRAME();
  PLOTLINE(-3e9, 5, 3e9, 5, 0xFFFFFF);
  EXPECT_EQ(lit_pixels().size(), 320u);
  CLEARFRAME();
  PLOTLINE(-2147483000.0, -2147483000.0, 2147483000.0, 2147483000.0, 0xFFFFFF);
  Pixels diagonal;
  for (int i = 0; i < 240; ++i) diagonal.insert({i, i});
  EXPECT_EQ(lit_pixels(), diagonal);
  CLEARFRAME();
  PLOTLINE(-20000000, -7000001, 20000000, 7000000, 0xFFFFFF);
  EXPECT_GT(lit_pixels().size(), 100u);
  EXPECT_EQ(lit_pixels(), reference_line(-20000000, -7000001, 20000000, 7000000));
}

TEST_F(DrawTest, FillBoxWithNegativeSizesExtendsLeftAndUp) {
  struct Case {
    double x, y, w, h;
    int left, top, right, bottom;  // inclusive
  };
  const Case cases[] = {
      {10, 10, -5, 3, 6, 10, 10, 12},
      {10, 10, 5, -3, 10, 8, 14, 10},
      {10, 10, -1, -1, 10, 10, 10, 10},
      {-3, -3, 5, 5, 0, 0, 1, 1},  // clipped at the top-left
      {318, 238, 10, 10, 318, 238, 319, 239},
  };
  for (const Case& c : cases) {
    CLEARFRAME();
    FILLBOX(c.x, c.y, c.w, c.h, 0xFFFFFF);
    Pixels expected;
    for (int y = c.top; y <= c.bottom; ++y)
      for (int x = c.left; x <= c.right; ++x) expected.insert({x, y});
    EXPECT_EQ(lit_pixels(), expected) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
  CLEARFRAME();
  FILLBOX(5, 5, 0, 4, 0xFFFFFF);
  EXPECT_TRUE(lit_pixels().empty());
}

// Sprites clipped at every edge of the screen and of a smaller viewport, plain (blitter) and
// blended (software loop): the same pixels, each through its pixel function.
TEST_F(DrawTest, SpritesClipAtEveryEdgeWithAndWithoutBlending) {
  std::vector<uint16_t> values;
  for (int i = 0; i < 12; ++i) values.push_back(static_cast<uint16_t>(0x1082 * (i + 1)));
  make_sprite(3, 4, 3, values);
  struct Case {
    int vx, vy, vw, vh;  // viewport (0 = whole screen)
    int x, y;
  };
  const Case cases[] = {
      {0, 0, 0, 0, -2, 5},      {0, 0, 0, 0, 318, 5},    {0, 0, 0, 0, 5, -1},
      {0, 0, 0, 0, 5, 238},     {0, 0, 0, 0, -3, -2},    {0, 0, 0, 0, 319, 239},
      {0, 0, 0, 0, -4, 0},      {0, 0, 0, 0, 320, 0},    {100, 50, 20, 10, -2, -1},
      {100, 50, 20, 10, 18, 8}, {100, 50, 20, 10, 1, 1}, {310, 230, 50, 50, 8, 8},
  };
  for (double blend : {0.0, -1.0, 0.5}) {
    for (const Case& c : cases) {
      CLEARFRAME();
      CLIPAREA(c.vx, c.vy, c.vw, c.vh);
      BLENDLEVEL(blend);
      PLACESPRITE(3, c.x, c.y);
      BLENDLEVEL(0.0);
      const Gp2xVideo& v = gp2x_video();
      for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
          uint16_t want = 0;
          int sx = x - v.clip_x - c.x, sy = y - v.clip_y - c.y;
          bool in_view = x >= v.clip_x && x < v.clip_x + v.clip_width && y >= v.clip_y &&
                         y < v.clip_y + v.clip_height;
          if (in_view && sx >= 0 && sx < 4 && sy >= 0 && sy < 3) {
            uint16_t s = values[static_cast<size_t>(sy * 4 + sx)];
            want = blend == 0.0 ? s : blend < 0 ? translucent(0, s, 255) : additive(0, s, 127);
          }
          ASSERT_EQ(pixel(x, y), want)
              << "blend " << blend << " at " << c.x << "," << c.y << " pixel " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(DrawTest, KeyedAndUnkeyedCopies) {
  const uint16_t key = rgb565_from_colour(kDefaultSpriteKey);
  const uint16_t bg = 0x1234;
  // A sprite with transparent pixels: the blitter's keyed copy leaves the background there.
  make_sprite(1, 3, 1, {0xAAAA, 0xBBBB, 0xCCCC}, {false, true, false});
  ASSERT_TRUE(r->sprite_surfaces[1].has_key);
  fill_screen(bg);
  PLACESPRITE(1, 0, 0);
  EXPECT_EQ(pixel(0, 0), 0xAAAA);
  EXPECT_EQ(pixel(1, 0), bg);
  EXPECT_EQ(pixel(2, 0), 0xCCCC);

  // No transparent pixel, but one holds the key's value: copied whole by the plain blit...
  make_sprite(2, 3, 1, {0xAAAA, key, 0xCCCC});
  ASSERT_FALSE(r->sprite_surfaces[2].has_key);
  fill_screen(bg);
  PLACESPRITE(2, 0, 0);
  EXPECT_EQ(pixel(1, 0), key);
  // ...and skipped by the blended loop.
  fill_screen(bg);
  BLENDLEVEL(-1.0);
  PLACESPRITE(2, 0, 0);
  EXPECT_EQ(pixel(0, 0), translucent(bg, 0xAAAA, 255));
  EXPECT_EQ(pixel(1, 0), bg);
}

TEST_F(DrawTest, TranslucentAndAdditiveAtHalf) {
  const uint16_t gray = 0x8410;
  struct Case {
    double level;
    uint32_t colour;
    uint16_t want;
  };
  const Case cases[] = {
      {-0.5, 0xFFFFFF, 0xBDF7},  // weight 127 of white over gray
      {0.5, 0x808080, 0xBDF7},   // half of gray added to gray
      {0.5, 0xFFFFFF, 0xFFFF},   // saturates each field
      {-1.0, 0x000000, translucent(gray, 0, 255)},
      {3.0, 0xFFFFFF, 0xFFFF},  // beyond 1 acts as 1
  };
  for (const Case& c : cases) {
    fill_screen(gray);
    BLENDLEVEL(c.level);
    FILLBOX(1, 1, 2, 2, c.colour);
    EXPECT_EQ(pixel(1, 1), c.want) << c.level;
    EXPECT_EQ(pixel(2, 2), c.want) << c.level;
    EXPECT_EQ(pixel(0, 0), gray);
    BLENDLEVEL(0.0);
  }
  // The oracle agrees with the hand-worked value.
  EXPECT_EQ(translucent(gray, 0xFFFF, 127), 0xBDF7);
  EXPECT_EQ(additive(gray, gray, 127), 0xBDF7);
}

TEST_F(DrawTest, ReadPointAndPlotPoint) {
  PLOTPOINT(3, 4, 0xFFFFFF);
  EXPECT_EQ(READPOINT(3, 4), 16317688.0);  // R 248, G 252, B 248
  EXPECT_EQ(READPOINT(-1, 0), 0.0);
  EXPECT_EQ(READPOINT(320, 0), 0.0);
  EXPECT_EQ(READPOINT(0, 240), 0.0);
  PLOTPOINT(1, 1, 0x0000FF);  // red in the low byte
  EXPECT_EQ(pixel(1, 1), 0xF800);
  EXPECT_EQ(READPOINT(1, 1), 248.0);
  // A point outside a smaller viewport but on the screen is drawn; one off the screen is not.
  CLIPAREA(10, 10, 20, 20);
  PLOTPOINT(25, 0, 0xFFFFFF);
  EXPECT_EQ(pixel(35, 10), 0xFFFF);
  PLOTPOINT(400, 0, 0xFFFFFF);
  EXPECT_EQ(READPOINT(-7, -6), 16317688.0);  // screen 3, 4 through the viewport origin
}

TEST_F(DrawTest, ClipAreaRules) {
  struct Case {
    double x, y, w, h;
    int cx, cy, cw, ch;
  };
  const Case cases[] = {
      {-10, -10, 100, 100, 0, 0, 100, 100},
      {300, 0, 100, 100, 300, 0, 20, 100},
      {0, 0, 0, 0, 0, 0, 320, 240},
      {10, 20, -5, 30, 10, 20, 310, 220},  // no size: the screen size, reduced at the edge
      {320, 0, 10, 10, 320, 0, 0, 10},
  };
  for (const Case& c : cases) {
    CLIPAREA(c.x, c.y, c.w, c.h);
    const Gp2xVideo& v = gp2x_video();
    EXPECT_EQ(v.clip_x, c.cx) << c.x;
    EXPECT_EQ(v.clip_y, c.cy) << c.x;
    EXPECT_EQ(v.clip_width, c.cw) << c.x;
    EXPECT_EQ(v.clip_height, c.ch) << c.x;
  }
  // Everything is clipped away with an origin at the screen edge.
  CLIPAREA(320, 0, 10, 10);
  CLEARFRAME();
  FILLBOX(0, 0, 5, 5, 0xFFFFFF);
  make_sprite(4, 2, 2, {1, 2, 3, 4});
  PLACESPRITE(4, 0, 0);
  EXPECT_EQ(count_not(0), 0);
}

TEST_F(DrawTest, TurnSineIsExactAtTheQuarterTurns) {
  auto fixed = [](float a) { return static_cast<int32_t>(turn_sine(a) * 65536.0f); };
  EXPECT_EQ(fixed(0.0f), 0);
  EXPECT_EQ(fixed(90.0f), 65536);
  EXPECT_EQ(fixed(180.0f), 0);
  EXPECT_EQ(fixed(360.0f), 0);
  EXPECT_EQ(fixed(450.0f), 65536);
  EXPECT_NEAR(turn_sine(30.0f), 0.5f, 0.002f);
  EXPECT_NEAR(turn_sine(-90.0f), -1.0f, 0.0001f);
  EXPECT_EQ(turn_sine(1e30f), turn_sine(1e30f));  // finishes, whatever the value
}

// A 6 x 4 sprite with a marker right of its centre, turned.
TEST_F(DrawTest, TurnedSpritesAtZeroNinetyAndFullTurn) {
  std::vector<uint16_t> values(24, 0x0841);
  values[1 * 6 + 5] = 0xF800;  // marker: column 5, row 1
  make_sprite(5, 6, 4, values);
  const int x = 100, y = 100;
  for (float angle : {0.0f, 360.0f}) {
    CLEARFRAME();
    PLACESPRITETURNED(5, x, y, angle);
    // The picture lands at its place, at most one pixel off, and nothing else is drawn.
    bool found = false;
    for (int dy = -1; dy <= 1 && !found; ++dy) {
      for (int dx = -1; dx <= 1 && !found; ++dx) {
        bool all = true;
        for (int sy = 0; sy < 4 && all; ++sy)
          for (int sx = 0; sx < 6 && all; ++sx)
            all = pixel(x + sx + dx, y + sy + dy) == values[static_cast<size_t>(sy * 6 + sx)];
        found = all;
      }
    }
    EXPECT_TRUE(found) << angle;
    EXPECT_EQ(count_not(0), 24) << angle;
  }
  // 90 degrees: anticlockwise on the screen, so the marker right of the centre goes above it.
  CLEARFRAME();
  PLACESPRITETURNED(5, x, y, 90.0);
  EXPECT_EQ(count_not(0), 24);
  int mx = -1, my = -1, top = 240, bottom = -1, left = 320, right = -1;
  for (int py = 0; py < 240; ++py) {
    for (int px = 0; px < 320; ++px) {
      uint16_t p = pixel(px, py);
      if (p == 0) continue;
      if (p == 0xF800) mx = px, my = py;
      top = std::min(top, py), bottom = std::max(bottom, py);
      left = std::min(left, px), right = std::max(right, px);
    }
  }
  EXPECT_EQ(right - left + 1, 4);  // the 6 x 4 picture stands 4 wide, 6 tall
  EXPECT_EQ(bottom - top + 1, 6);
  EXPECT_EQ(my, top);  // the marker's column 5 became the top row
  EXPECT_EQ(mx, left + 1);
}

TEST_F(DrawTest, TurnedSurfaceIsATransparentFramedSquare) {
  make_sprite(6, 10, 4, std::vector<uint16_t>(40, 0x07E0));
  BlitSurface t;
  turn_surface(t, r->sprite_surfaces[6], 0.0f);
  ASSERT_NE(t.pixels, nullptr);
  EXPECT_EQ(t.width, 14);  // 10 * 142 / 100
  EXPECT_EQ(t.height, 14);
  EXPECT_TRUE(t.has_key);
  EXPECT_EQ(t.key, r->sprite_surfaces[6].key);
  EXPECT_EQ(t.at(0, 0), t.key);
  EXPECT_EQ(t.row_flags[0], 1);
}

// A width that does not divide 65,536: 65536 / 3 = 21845, so columns 0, 0, 1 are sampled.
TEST_F(DrawTest, StretchWithAWidthThatDoesNotDivide65536) {
  make_sprite(7, 3, 1, {0x1111, 0x2222, 0x3333});
  PLACESPRITEZOOM(7, 10, 10, 1.0, 1.0);
  EXPECT_EQ(pixel(10, 10), 0x1111);
  EXPECT_EQ(pixel(11, 10), 0x1111);
  EXPECT_EQ(pixel(12, 10), 0x2222);
  EXPECT_EQ(pixel(13, 10), 0);
  // Doubled about the centre: 6 wide starting 1.5 left of x (truncated toward zero).
  CLEARFRAME();
  PLACESPRITEZOOM(7, 10, 10, 2.0, 1.0);
  EXPECT_EQ(pixel(8, 10), 0x1111);
  EXPECT_EQ(pixel(13, 10), 0x3333);
  EXPECT_EQ(pixel(14, 10), 0);
  // Sized into corners given either way round.
  CLEARFRAME();
  PLACESPRITESIZED(7, 20, 20, -3, -1);
  EXPECT_EQ(count_not(0), 3);
  EXPECT_EQ(pixel(17, 19), 0x1111);
}

// The stretch and the turn written out step by step as the oracle: random sprites, corners given
// either way round, viewports cut at every edge, plain and blended. A turned sprite is the turned
// square drawn centred on the sprite, so it checks the turn's sampling and its placement too.
struct Picture {
  int w, h;
  std::vector<uint16_t> p;
  uint16_t key;
  bool has_key;
};
Picture picture_of(const BlitSurface& s) {
  return {s.width, s.height, std::vector<uint16_t>(s.pixels, s.pixels + s.width * s.height), s.key,
          s.has_key};
}
void store_into(std::vector<uint16_t>& screen, const Picture& s, uint16_t p, int64_t x, int64_t y) {
  uint16_t& d = screen[static_cast<size_t>(y * 320 + x)];
  if (gp2x_video().blend_level == 0) {
    if (!(s.has_key && p == s.key)) d = p;
  } else if (p != s.key) {
    gp2x_video().pixel_function(&d, p);
  }
}
void reference_stretch(std::vector<uint16_t>& screen, const Picture& s, int64_t x0, int64_t y0,
                       int64_t x1, int64_t y1) {
  const Gp2xVideo& v = gp2x_video();
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  int64_t dw = x1 - x0, dh = y1 - y0;
  if (dh == 0) return;
  int64_t skip_x = x0 < 0 ? -x0 : 0, skip_y = y0 < 0 ? -y0 : 0;
  int64_t visible = (std::min<int64_t>(x1, v.clip_width) - x0) - skip_x;
  int64_t bottom = y1 > v.clip_height ? v.clip_height - y0 : dh;
  if (visible <= 0 || bottom - skip_y <= 0) return;
  for (int64_t r = skip_y; r < bottom; ++r)
    for (int64_t c = skip_x; c < skip_x + visible; ++c)
      store_into(screen, s,
                 s.p[static_cast<size_t>((65536 / dh * r * s.h >> 16) * s.w +
                                         (65536 / dw * c * s.w >> 16))],
                 v.clip_x + x0 + c, v.clip_y + y0 + r);
}
Picture reference_turn(const Picture& s, float angle) {
  int side = std::max(s.w, s.h) * 142 / 100;
  Picture t{side, side, std::vector<uint16_t>(static_cast<size_t>(side * side)), s.key, false};
  // The sine is the engine's own (its values are checked above): this checks the stepping.
  int sn = static_cast<int>(turn_sine(angle) * 65536.0f);
  int cs = static_cast<int>(turn_sine(angle + 90.0f) * 65536.0f);
  for (int j = 0; j < side; ++j) {
    for (int i = 0; i < side; ++i) {
      int di = i - side / 2, dj = j - side / 2;
      int u = ((di * cs) >> 16) - ((dj * sn) >> 16) + s.w / 2;
      int w = ((di * sn) >> 16) + ((dj * cs) >> 16) + s.h / 2;
      uint16_t p =
          u >= 0 && u < s.w && w >= 0 && w < s.h ? s.p[static_cast<size_t>(w * s.w + u)] : s.key;
      t.p[static_cast<size_t>(j * side + i)] = p;
      t.has_key = t.has_key || p == s.key;
    }
  }
  return t;
}
void reference_place(std::vector<uint16_t>& screen, const Picture& s, int x, int y) {
  const Gp2xVideo& v = gp2x_video();
  for (int j = 0; j < s.h; ++j)
    for (int i = 0; i < s.w; ++i)
      if (x + i >= 0 && x + i < v.clip_width && y + j >= 0 && y + j < v.clip_height)
        store_into(screen, s, s.p[static_cast<size_t>(j * s.w + i)], v.clip_x + x + i,
                   v.clip_y + y + j);
}

TEST_F(DrawTest, StretchedAndTurnedSpritesMatchThePlainSteps) {
  uint32_t seed = 4242;
  auto next = [&seed](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  const uint16_t key = rgb565_from_colour(kDefaultSpriteKey);
  auto screen = [] {
    return std::vector<uint16_t>(gp2x_video().back_virtual, gp2x_video().back_virtual + 320 * 240);
  };
  for (int n = 0; n < 300; ++n) {
    int w = next(1, 24), h = next(1, 24);
    bool keyed = next(0, 1) == 1;
    std::vector<uint16_t> values;
    std::vector<bool> holes;
    for (int i = 0; i < w * h; ++i) {
      values.push_back(next(0, 5) == 0 ? key : static_cast<uint16_t>(next(1, 65535)));
      holes.push_back(keyed && next(0, 5) == 0);
    }
    make_sprite(30, w, h, values, holes);
    const Picture s = picture_of(r->sprite_surfaces[30]);
    fill_screen(static_cast<uint16_t>(next(0, 65535)));
    CLIPAREA(next(-5, 200), next(-5, 150), next(-3, 150), next(-3, 150));
    BLENDLEVEL(next(0, 2) == 0 ? 0.0 : next(-255, 255) / 255.0);

    int x = next(-60, 330), y = next(-60, 250), dw = next(-70, 70), dh = next(-70, 70);
    std::vector<uint16_t> want = screen();
    reference_stretch(want, s, x, y, x + dw, y + dh);
    PLACESPRITESIZED(30, x, y, dw, dh);
    ASSERT_EQ(screen(), want) << n << ": " << w << "x" << h << " into " << x << "," << y << " "
                              << dw << "x" << dh;

    float angle = static_cast<float>(next(-720, 720)) + static_cast<float>(next(0, 9)) / 10.0f;
    const Picture t = reference_turn(s, angle);
    reference_place(want, t, x - (t.w - w) / 2, y - (t.h - h) / 2);
    PLACESPRITETURNED(30, x, y, angle);
    ASSERT_EQ(screen(), want) << n << ": " << w << "x" << h << " turned " << angle;
  }
}

TEST_F(DrawTest, StretchSkipsTheKeyOnlyWhenTheSurfaceHasOne) {
  const uint16_t key = rgb565_from_colour(kDefaultSpriteKey);
  make_sprite(8, 2, 1, {key, 0x4444});
  fill_screen(0x0101);
  PLACESPRITESIZED(8, 0, 0, 2, 1);
  EXPECT_EQ(pixel(0, 0), key);
  make_sprite(8, 2, 1, {0x5555, 0x4444}, {true, false});
  fill_screen(0x0101);
  PLACESPRITESIZED(8, 0, 0, 4, 2);
  EXPECT_EQ(pixel(0, 0), 0x0101);
  EXPECT_EQ(pixel(3, 1), 0x4444);
}

TEST_F(DrawTest, SpritesTouch) {
  make_sprite(10, 4, 4, std::vector<uint16_t>(16, 0x1111));
  std::vector<bool> hole(16, false);
  hole[0] = true;  // top-left pixel transparent
  make_sprite(11, 4, 4, std::vector<uint16_t>(16, 0x2222), hole);
  EXPECT_EQ(SPRITESTOUCH(10, 0, 0, 10, 4, 0), 0.0);  // edges touch only
  EXPECT_EQ(SPRITESTOUCH(10, 0, 0, 10, 0, 4), 0.0);
  EXPECT_EQ(SPRITESTOUCH(10, 0, 0, 10, 3, 3), 1.0);  // one pixel overlaps
  EXPECT_EQ(SPRITESTOUCH(10, 0, 0, 11, 3, 3), 0.0);  // ...a transparent one
  EXPECT_EQ(SPRITESTOUCH(10, 0, 0, 11, 2, 3), 1.0);
  EXPECT_EQ(SPRITESTOUCH(10, 0, 0, 12, 0, 0), 0.0);     // an empty slot
  EXPECT_EQ(SPRITESTOUCH(10, 0, 0, 70000, 0, 0), 0.0);  // no such slot
}

TEST_F(DrawTest, CaptureSpriteHalfOffScreen) {
  fill_screen(0x3333);
  CAPTURESPRITE(20, 300, 10, 40, 5);
  const BlitSurface& s = r->sprite_surfaces[20];
  ASSERT_NE(s.pixels, nullptr);
  EXPECT_EQ(s.width, 40);
  EXPECT_EQ(s.height, 5);
  EXPECT_TRUE(s.has_key);
  for (int y = 0; y < 5; ++y) {
    EXPECT_EQ(s.row_flags[y], 1);
    EXPECT_EQ(s.at(19, y), 0x3333);
    EXPECT_EQ(s.at(20, y), s.key);
  }
  EXPECT_EQ(r->sprite_width[20], 40);
  // Drawn back, only the captured part shows.
  CLEARFRAME();
  PLACESPRITE(20, 0, 0);
  EXPECT_EQ(count_not(0), 20 * 5);

  // A negative width: the surface has the absolute width, the slot keeps the number given.
  CAPTURESPRITE(21, 10, 10, -6, 2);
  Number w = -1, h = -1;
  SPRITEDIMENSIONS(21, w, h);
  EXPECT_EQ(w, 6.0);
  EXPECT_EQ(h, 2.0);
  EXPECT_EQ(r->sprite_width[21], -6);
  SPRITEDIMENSIONS(22, w, h);  // empty slot
  EXPECT_EQ(w, 0.0);
  EXPECT_EQ(h, 0.0);

  // Wholly off the viewport: a size and no pixels; drawing it draws nothing.
  CAPTURESPRITE(23, 400, 10, 8, 8);
  EXPECT_EQ(r->sprite_surfaces[23].pixels, nullptr);
  EXPECT_EQ(r->sprite_surfaces[23].width, 8);
}

TEST_F(DrawTest, SlotsOutsideTheTableDoNothing) {
  Number w = 5, h = 5;
  SPRITEDIMENSIONS(-1, w, h);
  SPRITEDIMENSIONS(65536, w, h);
  EXPECT_EQ(w, 5.0);
  CAPTURESPRITE(65536, 0, 0, 4, 4);
  PLACESPRITE(-1, 0, 0);
  PLACESPRITETURNZOOM(1e12, 0, 0, 45, 2);
  EXPECT_EQ(TRYLOADSPRITE("nothing.png", 65536), 0.0);
  EXPECT_EQ(count_not(0), 0);
}

TEST_F(DrawTest, TurnZoomKeepsTheCentre) {
  make_sprite(9, 4, 4, std::vector<uint16_t>(16, 0x7777));
  PLACESPRITETURNZOOM(9, 50, 50, 0.0, 2.0);
  // 8 x 8 about the sprite's centre (52, 52): columns 48..55.
  int left = 320, right = -1, top = 240, bottom = -1;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      if (pixel(x, y) == 0x7777) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  EXPECT_NEAR((left + right) / 2.0, 52.0, 1.0);
  EXPECT_NEAR((top + bottom) / 2.0, 52.0, 1.0);
  EXPECT_NEAR(right - left + 1, 8, 1);
}

}  // namespace
