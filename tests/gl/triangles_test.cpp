// Triangles drawn through glDrawArrays and read back pixel for pixel: coverage by the top-left
// rule, colours at corners and centre, flat against smooth, textures, dithering, and calls the
// subset refuses.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "gl/raster.h"
#include "gl_fixture.h"

namespace {

using gl_test::at;
using gl_test::blue5;
using gl_test::Corner;
using gl_test::GlTest;
using gl_test::green6;
using gl_test::red5;

TEST_F(GlTest, FourByFourQuadAsTwoTriangleFanCoversSixteenPixels) {
  draw(GL_TRIANGLE_FAN, {at(1, 1), at(5, 1), at(5, 5), at(1, 5)});
  EXPECT_EQ(covered(), 16);
  for (int y = 1; y <= 4; ++y) {
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(px(x, y), 0xFFFF) << x << "," << y;
  }
}

struct PartitionCase {
  const char* name;
  GLenum mode;
  std::vector<Corner> corners;
  std::vector<Corner> outline;  // the same region as one fan
};

std::vector<PartitionCase> partition_cases() {
  std::vector<PartitionCase> cases;
  // A fan of 176 thin triangles round a centre that is itself a pixel centre, so every triangle
  // touches that pixel and exactly one may draw it.
  {
    PartitionCase c{"thin fan round a pixel centre", GL_TRIANGLE_FAN, {at(32.5f, 24.5f)}, {}};
    for (int x = 8; x < 56; ++x) c.corners.push_back(at(static_cast<float>(x), 4));
    for (int y = 4; y < 44; ++y) c.corners.push_back(at(56, static_cast<float>(y)));
    for (int x = 56; x > 8; --x) c.corners.push_back(at(static_cast<float>(x), 44));
    for (int y = 44; y >= 4; --y) c.corners.push_back(at(8, static_cast<float>(y)));
    c.outline = {at(8, 4), at(56, 4), at(56, 44), at(8, 44)};
    cases.push_back(c);
  }
  // A grid whose corners and diagonals run through pixel centres, cells split both ways.
  {
    PartitionCase c{"grid on pixel centres", GL_TRIANGLES, {}, {}};
    const float x0 = 8.5f, y0 = 4.5f, w = 6, h = 5;
    for (int j = 0; j < 7; ++j) {
      for (int i = 0; i < 8; ++i) {
        Corner a = at(x0 + i * w, y0 + j * h), b = at(x0 + (i + 1) * w, y0 + j * h);
        Corner d = at(x0 + i * w, y0 + (j + 1) * h), e = at(x0 + (i + 1) * w, y0 + (j + 1) * h);
        if ((i + j) % 2 == 0) {
          c.corners.insert(c.corners.end(), {a, b, e, a, e, d});
        } else {
          c.corners.insert(c.corners.end(), {a, b, d, b, e, d});
        }
      }
    }
    c.outline = {at(x0, y0), at(x0 + 8 * w, y0), at(x0 + 8 * w, y0 + 7 * h), at(x0, y0 + 7 * h)};
    cases.push_back(c);
  }
  // A strip of slivers between two slanted rows, corners off the pixel grid.
  {
    PartitionCase c{"strip of slivers", GL_TRIANGLE_STRIP, {}, {}};
    const int n = 40;
    for (int i = 0; i <= n; ++i) {
      c.corners.push_back(at(3.3f + i * 1.37f, 2.25f + i * 0.1f));
      c.corners.push_back(at(1.1f + i * 1.41f, 40.75f - i * 0.05f));
    }
    c.outline = {c.corners[0], c.corners[2 * n], c.corners[2 * n + 1], c.corners[1]};
    cases.push_back(c);
  }
  return cases;
}

TEST_F(GlTest, SharedEdgesLeaveNoGapAndNoPixelDrawnTwice) {
  for (const PartitionCase& c : partition_cases()) {
    SCOPED_TRACE(c.name);
    // Each triangle on its own into a cleared buffer: how many drew each pixel.
    std::vector<int> counts(kW * kH, 0);
    const size_t step = c.mode == GL_TRIANGLES ? 3 : 1;
    for (size_t i = 0; i + 2 < c.corners.size(); i += step) {
      const Corner& first = c.mode == GL_TRIANGLE_FAN ? c.corners[0] : c.corners[i];
      clear();
      draw(GL_TRIANGLES, {first, c.corners[i + 1], c.corners[i + 2]});
      for (size_t p = 0; p < buffer_.size(); ++p) counts[p] += buffer_[p] != 0;
    }
    clear();
    draw(GL_TRIANGLE_FAN, c.outline);
    const std::vector<uint16_t> outline = buffer_;
    clear();
    draw(c.mode, c.corners);
    int inside = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const size_t i = static_cast<size_t>(y * kW + x);
        ASSERT_LE(counts[i], 1) << "drawn twice at " << x << "," << y;
        ASSERT_EQ(counts[i] == 1, outline[i] != 0) << "gap or spill at " << x << "," << y;
        ASSERT_EQ(buffer_[i] != 0, outline[i] != 0) << "whole primitive at " << x << "," << y;
        inside += counts[i];
      }
    }
    EXPECT_GT(inside, 500);
  }
}

TEST_F(GlTest, OutlineOnIntegerCornersCoversTheExactRectangle) {
  // Checks the reference the partition test leans on: pixels 8..55 x 4..43.
  draw(GL_TRIANGLE_FAN, {at(8, 4), at(56, 4), at(56, 44), at(8, 44)});
  EXPECT_EQ(covered(), 48 * 40);
  EXPECT_NE(px(8, 4), 0);
  EXPECT_NE(px(55, 43), 0);
  EXPECT_EQ(px(56, 43), 0);
  EXPECT_EQ(px(55, 44), 0);
}

// Which side of an edge through pixel centres draws them: a centre on a top edge (horizontal,
// the triangle below it) or a left edge is drawn, one on a right or bottom edge is not. Two right
// triangles halve the square of pixels 2..6 along its diagonal; each is drawn in both windings.
TEST_F(GlTest, CentresOnTopAndLeftEdgesAreDrawnOnRightAndBottomEdgesNot) {
  const Corner top_left = at(2.5f, 2.5f), top_right = at(6.5f, 2.5f);
  const Corner bottom_left = at(2.5f, 6.5f), bottom_right = at(6.5f, 6.5f);
  const struct {
    const char* name;
    Corner a, b, c;
    std::function<bool(int, int)> inside;
  } cases[] = {
      // Top edge y = 2.5 and left edge x = 2.5 drawn; the diagonal, its right edge, not.
      {"upper left half", top_left, top_right, bottom_left,
       [](int x, int y) { return x >= 2 && y >= 2 && x + y <= 7; }},
      // The diagonal is its left edge: drawn; x = 6.5 (right) and y = 6.5 (bottom) are not.
      {"lower right half", top_right, bottom_right, bottom_left,
       [](int x, int y) { return x <= 5 && y <= 5 && x + y >= 8; }},
  };
  for (const auto& c : cases) {
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reversed ? ", reversed" : ""));
      clear();
      if (reversed) {
        draw(GL_TRIANGLES, {c.c, c.b, c.a});
      } else {
        draw(GL_TRIANGLES, {c.a, c.b, c.c});
      }
      for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
          EXPECT_EQ(px(x, y) != 0, c.inside(x, y)) << x << "," << y;
        }
      }
    }
  }
}

TEST_F(GlTest, TriangleReachingPastTheBufferIsClippedToIt) {
  draw(GL_TRIANGLES, {at(-1000, -1000), at(5000, -1000), at(-1000, 5000)});
  EXPECT_EQ(covered(), kW * kH);
}

TEST_F(GlTest, CornersOutsideTheGuardBandOrNotFiniteDropTheTriangle) {
  const float nan = std::nanf("");
  const std::vector<std::vector<Corner>> cases = {
      {at(0, 0), at(3e6f, 0), at(0, 40)},
      {at(0, 0), at(40, 0), at(0, -3e6f)},
      {at(0, 0), at(nan, 0), at(0, 40)},
      {at(0, 0), at(40, 0), at(0, INFINITY)},
  };
  for (const auto& c : cases) {
    clear();
    draw(GL_TRIANGLES, c);
    EXPECT_EQ(covered(), 0);
  }
}

// Smooth shading: each sampled pixel carries the corners' colours weighted by the pixel
// centre's barycentric coordinates, to within one RGB565 step.
TEST_F(GlTest, SmoothColoursFollowTheCornersAtCornersAndCentre) {
  const Corner a = at(0, 0, 1, 0, 0), b = at(60, 0, 0, 1, 0), c = at(0, 45, 0, 0, 1);
  draw(GL_TRIANGLES, {a, b, c});
  const int probes[][2] = {{0, 0}, {58, 0}, {0, 43}, {19, 14}, {10, 30}, {40, 5}};
  for (const auto& p : probes) {
    const double x = p[0] + 0.5, y = p[1] + 0.5;
    const double wb = x / 60.0, wc = y / 45.0, wa = 1.0 - wb - wc;
    ASSERT_GE(wa, 0.0);
    const uint16_t v = px(p[0], p[1]);
    EXPECT_NEAR(red5(v), wa * 31, 1.0) << p[0] << "," << p[1];
    EXPECT_NEAR(green6(v), wb * 63, 1.0) << p[0] << "," << p[1];
    EXPECT_NEAR(blue5(v), wc * 31, 1.0) << p[0] << "," << p[1];
  }
  // The centre is a true mixture, not one corner's colour.
  const uint16_t centre = px(19, 14);
  EXPECT_GT(red5(centre), 5);
  EXPECT_GT(green6(centre), 10);
  EXPECT_GT(blue5(centre), 5);
}

TEST_F(GlTest, FlatShadingTakesEachTrianglesLastCorner) {
  // Two triangles of a fan: the first ends on green, the second on blue.
  const std::vector<Corner> fan = {at(4, 4, 1, 0, 0), at(40, 4, 1, 1, 1), at(40, 40, 0, 1, 0),
                                   at(4, 40, 0, 0, 1)};
  glShadeModel(GL_FLAT);
  draw(GL_TRIANGLE_FAN, fan);
  EXPECT_EQ(px(35, 10), 0x07E0);  // first triangle (upper right)
  EXPECT_EQ(px(10, 35), 0x001F);  // second (lower left)
  for (uint16_t p : buffer_) EXPECT_TRUE(p == 0 || p == 0x07E0 || p == 0x001F) << p;

  clear();
  glShadeModel(GL_SMOOTH);
  draw(GL_TRIANGLE_FAN, fan);
  EXPECT_NE(px(35, 10), 0x07E0);
  EXPECT_NE(px(10, 35), 0x001F);
}

TEST_F(GlTest, CurrentColourStandsInWithoutAColourArray) {
  const std::vector<Corner> quad = {at(0, 0), at(8, 0), at(8, 8), at(0, 8)};
  glColor4f(0, 1, 0, 1);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, sizeof(Corner), &quad[0].x);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  glDisableClientState(GL_VERTEX_ARRAY);
  EXPECT_EQ(px(3, 3), 0x07E0);
  EXPECT_EQ(covered(), 64);
}

// A texture of four coloured quadrants (2 x 2 texels, row 0 at t = 0) on a 16 x 16 square.
class GlTextureTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    const uint16_t texels[4] = {kRed, kGreen, kBlue, kWhite};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels);
    ASSERT_EQ(glGetError(), GL_NO_ERROR);
    glEnable(GL_TEXTURE_2D);
  }
  static std::vector<Corner> square(float x, float y, float side, float s1, float t1,
                                    float shade = 1) {
    return {{x, y, 0, 0, shade, shade, shade, 1},
            {x + side, y, s1, 0, shade, shade, shade, 1},
            {x + side, y + side, s1, t1, shade, shade, shade, 1},
            {x, y + side, 0, t1, shade, shade, shade, 1}};
  }
  static constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kWhite = 0xFFFF;
  GLuint name_ = 0;
};

TEST_F(GlTextureTest, FourQuadrantsLandOnFourQuadrants) {
  draw(GL_TRIANGLE_FAN, square(8, 8, 16, 1, 1), true);
  for (int y = 8; y < 24; ++y) {
    for (int x = 8; x < 24; ++x) {
      const uint16_t want = y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kWhite);
      ASSERT_EQ(px(x, y), want) << x << "," << y;
    }
  }
  EXPECT_EQ(covered(), 256);
}

TEST_F(GlTextureTest, CoordinatesRepeatBeyondOneAndBelowZero) {
  // s from 0 to 2 over 16 pixels: four columns of 4, red green red green.
  draw(GL_TRIANGLE_FAN, square(0, 0, 16, 2, 1), true);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(px(x, 2), (x / 4) % 2 == 0 ? kRed : kGreen) << x;
  clear();
  // s from -1 to 0: the same texels as 0 to 1.
  std::vector<Corner> shifted = square(0, 0, 16, 1, 1);
  for (Corner& c : shifted) c.s -= 1;
  draw(GL_TRIANGLE_FAN, shifted, true);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(px(x, 2), x < 8 ? kRed : kGreen) << x;
}

TEST_F(GlTextureTest, TextureTimesColour) {
  draw(GL_TRIANGLE_FAN, square(0, 0, 16, 1, 1, 0.5f), true);
  // Half of 31 is 15.5 and of 63 is 31.5: without dithering the nearest value, ties upwards.
  EXPECT_EQ(px(2, 2), 16 << 11);
  EXPECT_EQ(px(10, 2), 32 << 5);
  EXPECT_EQ(px(12, 12), (16 << 11) | (32 << 5) | 16);
}

TEST_F(GlTextureTest, WithoutAnImageOrWithTexturingOffOnlyTheColourDraws) {
  glDisable(GL_TEXTURE_2D);
  draw(GL_TRIANGLE_FAN, square(0, 0, 16, 1, 1), true);
  EXPECT_EQ(px(2, 2), kWhite);
  clear();
  glEnable(GL_TEXTURE_2D);
  GLuint empty = 0;
  glGenTextures(1, &empty);
  glBindTexture(GL_TEXTURE_2D, empty);
  draw(GL_TRIANGLE_FAN, square(0, 0, 16, 1, 1), true);
  EXPECT_EQ(px(2, 2), kWhite);
  // Deleting the bound texture leaves name 0 bound.
  glBindTexture(GL_TEXTURE_2D, name_);
  glDeleteTextures(1, &name_);
  EXPECT_EQ(gl::bound_texture(), 0u);
}

TEST_F(GlTextureTest, ImageFilledInPlaceIsSampled) {
  uint16_t* image = gl::texture_image_rgb565(256, 256);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(GetUpperSize(image), 131072);
  for (int i = 0; i < 256 * 256; ++i) ASSERT_EQ(image[i], 0) << i;
  image[0] = kBlue;
  image[255 * 256 + 255] = kGreen;
  // One texel a pixel: the first row of the image lands on the first row of the square.
  draw(GL_TRIANGLE_FAN, square(0, 0, 256, 1, 1), true);
  EXPECT_EQ(px(0, 0), kBlue);
  EXPECT_EQ(px(1, 0), 0);
}

// Dithering brings colours between two RGB565 values down to a 4 x 4 pattern of both whose mean
// is the colour; RGB565 values themselves (texels times 1.0) come out unchanged.
TEST_F(GlTest, DitherMixesNeighbouringLevelsAndKeepsExactOnes) {
  glEnable(GL_DITHER);
  draw(GL_TRIANGLE_FAN, {at(0, 0, 0.5f, 0.5f, 0.5f), at(16, 0, 0.5f, 0.5f, 0.5f),
                         at(16, 16, 0.5f, 0.5f, 0.5f), at(0, 16, 0.5f, 0.5f, 0.5f)});
  int red_sum = 0, green_sum = 0;
  for (int y = 4; y < 8; ++y) {
    for (int x = 4; x < 8; ++x) {
      const uint16_t p = px(x, y);
      ASSERT_TRUE(red5(p) == 15 || red5(p) == 16) << red5(p);
      ASSERT_TRUE(green6(p) == 31 || green6(p) == 32) << green6(p);
      red_sum += red5(p);
      green_sum += green6(p);
    }
  }
  EXPECT_EQ(red_sum, 248);    // 16 x 15.5
  EXPECT_EQ(green_sum, 504);  // 16 x 31.5

  std::vector<uint16_t> texels(16 * 16);
  std::mt19937 random(7);
  for (uint16_t& t : texels) t = static_cast<uint16_t>(random());
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 16, 16, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels.data());
  glEnable(GL_TEXTURE_2D);
  clear();
  std::vector<Corner> sq = {{0, 0, 0, 0, 1, 1, 1, 1},
                            {16, 0, 1, 0, 1, 1, 1, 1},
                            {16, 16, 1, 1, 1, 1, 1, 1},
                            {0, 16, 0, 1, 1, 1, 1, 1}};
  draw(GL_TRIANGLE_FAN, sq, true);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(px(x, y), texels[static_cast<size_t>(y * 16 + x)]);
  }
}

TEST_F(GlTest, RefusedCallsRecordTheirErrorAndDrawNothing) {
  const std::vector<Corner> tri = {at(0, 0), at(30, 0), at(0, 30)};
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, sizeof(Corner), &tri[0].x);
  struct Case {
    const char* what;
    std::function<void()> call;
    GLenum error;
  };
  const uint16_t texel = 0;
  const std::vector<Case> cases = {
      {"blending is not in the subset", [] { glEnable(0x0BE2); }, GL_INVALID_ENUM},
      {"lines are not drawn", [] { glDrawArrays(0x0001, 0, 3); }, GL_INVALID_ENUM},
      {"negative count", [] { glDrawArrays(GL_TRIANGLES, 0, -3); }, GL_INVALID_VALUE},
      {"negative first", [] { glDrawArrays(GL_TRIANGLES, -1, 3); }, GL_INVALID_VALUE},
      {"shade model", [] { glShadeModel(0x1234); }, GL_INVALID_ENUM},
      {"vertex size 1", [] { glVertexPointer(1, GL_FLOAT, 0, nullptr); }, GL_INVALID_VALUE},
      {"vertex doubles", [] { glVertexPointer(2, 0x140A, 0, nullptr); }, GL_INVALID_ENUM},
      {"negative stride", [] { glColorPointer(4, GL_FLOAT, -4, nullptr); }, GL_INVALID_VALUE},
      {"client array", [] { glEnableClientState(0x8075); }, GL_INVALID_ENUM},
      {"texture side not a power of two",
       [&] {
         glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 2, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, &texel);
       },
       GL_INVALID_VALUE},
      {"texture side 2048",
       [] {
         glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2048, 1, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                      nullptr);
       },
       GL_INVALID_VALUE},
      {"texture format",
       [&] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, &texel); },
       GL_INVALID_ENUM},
      {"direct image of side 0", [] { gl::texture_image_rgb565(0, 256); }, GL_INVALID_VALUE},
      {"texture name past the table", [] { glBindTexture(GL_TEXTURE_2D, 70000); },
       GL_INVALID_VALUE},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(glGetError(), c.error) << c.what;
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  EXPECT_EQ(covered(), 0);
  EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
  EXPECT_EQ(glIsEnabled(GL_DITHER), GL_FALSE);  // the fixture turns it off
}

TEST_F(GlTest, FewerThanThreeCornersOrNoVertexArrayDrawNothing) {
  const std::vector<Corner> tri = {at(0, 0), at(30, 0), at(0, 30)};
  draw(GL_TRIANGLE_FAN, {tri[0], tri[1]});
  glColorPointer(4, GL_FLOAT, sizeof(Corner), &tri[0].r);
  glDrawArrays(GL_TRIANGLES, 0, 3);  // vertex array off
  EXPECT_EQ(covered(), 0);
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(GlTest, OnlyWhatFollowsFirstIsDrawnAndUnsignedByteColoursWork) {
  struct Packed {
    float x, y;
    uint8_t rgba[4];
  };
  const Packed corners[] = {{100, 100, {0, 0, 0, 0}},
                            {0, 0, {255, 0, 0, 255}},
                            {8, 0, {255, 0, 0, 255}},
                            {8, 8, {255, 0, 0, 255}},
                            {0, 8, {255, 0, 0, 255}}};
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(2, GL_FLOAT, sizeof(Packed), &corners[0].x);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Packed), corners[0].rgba);
  glDrawArrays(GL_TRIANGLE_FAN, 1, 4);
  EXPECT_EQ(covered(), 64);
  EXPECT_EQ(px(4, 4), 0xF800);
}

TEST_F(GlTest, ColourBufferCanMove) {
  std::vector<uint16_t> other(kW * kH, 0);
  gl::set_colour_buffer(context_, other.data());
  draw(GL_TRIANGLE_FAN, {at(0, 0), at(4, 0), at(4, 4), at(0, 4)});
  EXPECT_EQ(covered(), 0);
  EXPECT_EQ(other[0], 0xFFFF);
}

}  // namespace

namespace {

// The span walker steps each edge's bound down the rows with a quotient and a remainder instead
// of dividing per row: on every row it must find the columns row_span's exact division finds.
// Random triangles of every scale, slivers and horizontal edges among them, some reaching far
// past a small target (the guard band's largest numbers), some just under and over the 64
// pixels below which the walker works in 32 bits (and the 32 below which it searches the box),
// and some walked from a row inside them, as a clipped draw starts.
TEST(SpanWalker, EveryRowMatchesTheExactDivision) {
  std::mt19937 random(29);
  const float scales[] = {3.0f, 40.0f, 500.0f, 2000000.0f, 31.9f, 32.1f};
  int rows = 0;
  for (int n = 0; n < 6000; ++n) {
    const float scale = scales[n % 6];
    std::uniform_real_distribution<float> coordinate(-scale, scale);
    gl::RasterVertex v[3] = {};
    for (gl::RasterVertex& p : v) {
      p.x = 32 + coordinate(random);
      p.y = 24 + coordinate(random);
    }
    if (n % 7 == 0) v[1].y = v[0].y;                              // a horizontal edge
    if (n % 11 == 0) v[2].x = v[0].x + (v[1].x - v[0].x) * 0.5f;  // a sliver, nearly
    gl::TriangleSetup t;
    if (!gl::setup_triangle(v[0], v[1], v[2], 64, 48, t)) continue;
    const int first = t.first_row + (n % 5 == 0 ? (t.last_row - t.first_row) / 2 : 0);
    gl::SpanWalker walker(t, first);
    for (int y = first; y <= t.last_row; ++y, walker.next()) {
      int x0 = -1, x1 = -1, w0 = -1, w1 = -1;
      const bool exact = gl::row_span(t, y, x0, x1);
      ASSERT_EQ(walker.span(w0, w1), exact) << "triangle " << n << " row " << y;
      if (exact) {
        ASSERT_EQ(w0, x0) << "triangle " << n << " row " << y;
        ASSERT_EQ(w1, x1) << "triangle " << n << " row " << y;
      }
      ++rows;
    }
  }
  EXPECT_GT(rows, 10000);  // the table reached many rows, not only empty triangles
}

}  // namespace

namespace {

// A target of w x h pixels over the given buffers, with a depth buffer.
gl::RasterTarget depth_target(std::vector<uint16_t>& pixels, std::vector<uint16_t>& depth, int w,
                              int h) {
  gl::RasterTarget target;
  target.pixels = pixels.data();
  target.depth = depth.data();
  target.width = w;
  target.height = h;
  return target;
}

// A depth-tested triangle the rasteriser passes by as hidden must be one that would draw
// nothing: for random triangles (small and large, slivers, near the far end of the depth range,
// partly off the target) over depth buffers near their depth, whenever hidden_by_depth says so,
// drawing it leaves both buffers as they were.
TEST(HiddenByDepth, APassedTriangleWouldHaveDrawnNothing) {
  constexpr int kW = 64, kH = 48;
  std::mt19937 random(33);
  std::vector<uint16_t> pixels(kW * kH), depth(kW * kH);
  const gl::RasterTarget target = depth_target(pixels, depth, kW, kH);
  gl::RasterState state;
  state.depth_test = true;
  state.pass_hidden = false;  // drawn in full, to see what it would have drawn
  const gl::RasterTexture untextured;
  const float scales[] = {2.0f, 12.0f, 40.0f, 300.0f};
  int hidden = 0;
  for (int n = 0; n < 20000; ++n) {
    const float scale = scales[n % 4];
    std::uniform_real_distribution<float> coordinate(-scale, scale);
    // The buffer near one level, a few pixels of it farther.
    const int level =
        n % 9 == 0 ? 65533 + static_cast<int>(random() % 3) : static_cast<int>(random() % 65536);
    std::fill(depth.begin(), depth.end(), static_cast<uint16_t>(level));
    if (n % 3 == 0)
      depth[random() % depth.size()] = static_cast<uint16_t>(std::min(level + 3, 65535));
    std::fill(pixels.begin(), pixels.end(), uint16_t{0x1234});
    gl::RasterCorner corner[3] = {};
    for (gl::RasterCorner& c : corner) {
      c.x = static_cast<int32_t>((32 + coordinate(random)) * 256);
      c.y = static_cast<int32_t>((24 + coordinate(random)) * 256);
      c.r = c.g = c.b = 65536;
      // Around the buffer's level: from four levels nearer to eight farther, in 1/256 levels.
      const int z = level * 256 + static_cast<int>(random() % (12 * 256)) - 4 * 256;
      c.z = std::clamp(z, 0, 65535 * 256);
    }
    if (n % 5 == 0) corner[2].x = corner[0].x + (corner[1].x - corner[0].x) / 2 + 1;  // a sliver
    if (!gl::hidden_by_depth(target, corner[0], corner[1], corner[2])) continue;
    ++hidden;
    const std::vector<uint16_t> depth_before = depth;
    gl::draw_triangle(target, untextured, state, corner[0], corner[1], corner[2], 2);
    ASSERT_EQ(depth, depth_before) << "triangle " << n;
    ASSERT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint16_t p) { return p == 0x1234; }))
        << "triangle " << n;
  }
  EXPECT_GT(hidden, 1000);  // the table reached many passed triangles
  // Corners past the guard band (which the set-up drops) are never judged, whatever the buffer.
  std::fill(depth.begin(), depth.end(), uint16_t{0});
  const int32_t far_out[] = {INT32_MIN, -(1 << 30), 1 << 30, INT32_MAX};
  for (int32_t out : far_out) {
    gl::RasterCorner corner[3] = {};
    corner[1].x = out;
    corner[2].y = 1000;
    for (gl::RasterCorner& c : corner) c.z = 1000 * 256;
    EXPECT_FALSE(gl::hidden_by_depth(target, corner[0], corner[1], corner[2])) << out;
  }
}

}  // namespace

namespace {

// Grey corners share one colour plane for the three channels: the pixels must be those the
// channels give drawn one at a time (each then has a plane of its own, the others black).
TEST(GreyTriangles, OnePlaneDrawsWhatThreeWould) {
  constexpr int kW = 48, kH = 40;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-10.0f, 58.0f);
  std::uniform_int_distribution<int32_t> level(-2000, 67000);  // a little past either end
  const gl::RasterTexture untextured;
  for (int n = 0; n < 400; ++n) {
    gl::RasterCorner grey[3] = {};
    for (gl::RasterCorner& c : grey) {
      c.x = static_cast<int32_t>(coordinate(random) * 256);
      c.y = static_cast<int32_t>(coordinate(random) * 256);
      c.r = c.g = c.b = level(random);
      c.z = static_cast<int32_t>(random() % (65535 * 256));
    }
    auto draw = [&](const gl::RasterCorner* corners, std::vector<uint16_t>& pixels) {
      std::vector<uint16_t> depth(kW * kH, 0xFFFF);
      const gl::RasterTarget target = depth_target(pixels, depth, kW, kH);
      gl::RasterState state;
      state.depth_test = true;
      state.dither = n % 2 == 0;
      gl::draw_triangle(target, untextured, state, corners[0], corners[1], corners[2], 2);
    };
    std::vector<uint16_t> together(kW * kH, 0);
    draw(grey, together);
    std::vector<uint16_t> apart(kW * kH, 0);
    const uint16_t masks[3] = {0xF800, 0x07E0, 0x001F};
    for (int channel = 0; channel < 3; ++channel) {
      gl::RasterCorner one[3] = {grey[0], grey[1], grey[2]};
      for (gl::RasterCorner& c : one) {
        if (channel != 0) c.r = 0;
        if (channel != 1) c.g = 0;
        if (channel != 2) c.b = 0;
      }
      std::vector<uint16_t> pixels(kW * kH, 0);
      draw(one, pixels);
      for (size_t i = 0; i < pixels.size(); ++i) apart[i] |= pixels[i] & masks[channel];
    }
    ASSERT_EQ(together, apart) << "triangle " << n;
  }
}

}  // namespace

namespace {

// The small triangle's shorter path must draw what the general one does: random small
// triangles (grey and coloured, slivers, edges through pixel centres, partly off the target or
// outside a clip rectangle, corners past the colour range, depths near the far end) drawn in turn
// into one pair of buffers, once with each path, leave the same pixels and depths.
TEST(SmallTriangles, TheShortPathDrawsWhatTheGeneralOneDoes) {
  constexpr int kW = 64, kH = 48;
  std::mt19937 random(13);
  const float scales[] = {1.5f, 4.0f, 12.0f, 33.0f};
  std::uniform_int_distribution<int32_t> level(-3000, 68000);
  const gl::RasterTexture untextured;
  for (int scene = 0; scene < 40; ++scene) {
    std::vector<gl::RasterCorner> corners;
    for (int n = 0; n < 300; ++n) {
      const float scale = scales[n % 4];
      std::uniform_real_distribution<float> offset(-scale, scale);
      const float cx = std::uniform_real_distribution<float>(-8.0f, 72.0f)(random);
      const float cy = std::uniform_real_distribution<float>(-8.0f, 56.0f)(random);
      gl::RasterCorner c[3] = {};
      for (gl::RasterCorner& k : c) {
        k.x = static_cast<int32_t>((cx + offset(random)) * 256);
        k.y = static_cast<int32_t>((cy + offset(random)) * 256);
        k.r = level(random);
        k.g = k.b = k.r;
        if (n % 3 == 0) {
          k.g = level(random);
          k.b = level(random);
        }
        k.z = n % 7 == 0 ? 65535 * 256 - static_cast<int32_t>(random() % 2048)
                         : static_cast<int32_t>(random() % (65535 * 256));
      }
      if (n % 5 == 0) c[2].x = c[0].x + (c[1].x - c[0].x) / 2 + 1;  // a sliver
      if (n % 4 == 1) {
        // Corners on pixel centres, so that edges run through centres (the fill rule decides).
        for (gl::RasterCorner& k : c) {
          k.x = (k.x & ~255) | 128;
          k.y = (k.y & ~255) | 128;
        }
      }
      corners.insert(corners.end(), c, c + 3);
    }
    auto draw = [&](bool small_path, std::vector<uint16_t>& pixels, std::vector<uint16_t>& depth) {
      gl::RasterTarget target = depth_target(pixels, depth, kW, kH);
      if (scene % 2 == 1) {
        target.clip_x0 = 5;
        target.clip_y0 = 7;
        target.clip_x1 = 50;
        target.clip_y1 = 40;
      }
      gl::RasterState state;
      state.depth_test = true;
      state.small_path = small_path;
      for (size_t i = 0; i + 2 < corners.size(); i += 3)
        gl::draw_triangle(target, untextured, state, corners[i], corners[i + 1], corners[i + 2], 2);
    };
    std::vector<uint16_t> pixels[2], depth[2];
    for (int path = 0; path < 2; ++path) {
      pixels[path].assign(kW * kH, 0x1234);
      depth[path].assign(kW * kH, 0xFFFF);
      draw(path == 1, pixels[path], depth[path]);
    }
    ASSERT_EQ(pixels[1], pixels[0]) << "scene " << scene;
    ASSERT_EQ(depth[1], depth[0]) << "scene " << scene;
  }
  // Corners past the guard band, which the set-up drops, draw nothing on either path (and the
  // short path's bounds do not overflow on the way).
  std::vector<uint16_t> pixels(kW * kH, 0x1234), depth(kW * kH, 0xFFFF);
  const gl::RasterTarget target = depth_target(pixels, depth, kW, kH);
  gl::RasterState state;
  state.depth_test = true;
  for (int32_t out : {INT32_MIN, -(1 << 30), 1 << 30, INT32_MAX}) {
    gl::RasterCorner corner[3] = {};
    corner[1].x = out;
    corner[2].y = 1000;
    for (gl::RasterCorner& c : corner) c.r = c.g = c.b = c.z = 1000;
    gl::draw_triangle(target, untextured, state, corner[0], corner[1], corner[2], 2);
  }
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint16_t p) { return p == 0x1234; }));
  EXPECT_TRUE(std::all_of(depth.begin(), depth.end(), [](uint16_t d) { return d == 0xFFFF; }));
}

}  // namespace
