// Offscreen targets and GL polygons on the emulated console: target sizes and refusals, drawing
// into a target and ending it, the corner list, textures made from slots, and a whole frame that
// uses a target as a sprite and as a polygon texture, read back from the display.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gl/gl.h"
#include "render/offscreen.h"
#include "render/render_fixture.h"

using namespace render_test;

namespace {

constexpr uint16_t kKey565 = 0xF810;  // the default sprite key in RGB565
constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kWhite = 0xFFFF;

class OffscreenTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    DRAWINTO(-1);
  }
  void TearDown() override {
    DRAWINTO(-1);
    RenderTest::TearDown();
  }
  // A screen of distinct values, with key-colour pixels sprinkled in the top-left corner.
  static void pattern_screen() {
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) set_pixel(x, y, static_cast<uint16_t>(x * 7 + y * 331 + 1));
    }
    set_pixel(3, 4, kKey565);
    set_pixel(50, 30, kKey565);
  }
  static std::vector<uint16_t> screen() {
    return std::vector<uint16_t>(gp2x_video().back_virtual, gp2x_video().back_virtual + 320 * 240);
  }
  void quad(float x0, float y0, float x1, float y1, float t0, float t1, uint32_t colour) {
    POLYPOINT(x0, y0, t0, t0, colour);
    POLYPOINT(x1, y0, t1, t0, colour);
    POLYPOINT(x1, y1, t1, t1, colour);
    POLYPOINT(x0, y1, t0, t1, colour);
  }
};

TEST_F(OffscreenTest, MakeOffscreenGivesAPowerOfTwoTransparentSlotWithBothSizes) {
  struct Case {
    int w, h, pw, ph;
  };
  const Case cases[] = {
      {100, 60, 128, 64}, {1, 1, 2, 2}, {0, 2, 2, 2}, {2, 3, 2, 4}, {256, 257, 256, 512}};
  for (const Case& c : cases) {
    MAKEOFFSCREEN(3, 40, c.w, c.h);
    const BlitSurface& s = r->sprite_surfaces[40];
    EXPECT_EQ(s.width, c.pw) << c.w;
    EXPECT_EQ(s.height, c.ph) << c.h;
    EXPECT_EQ(r->sprite_width[40], c.pw);
    EXPECT_EQ(r->sprite_height[40], c.ph);
    EXPECT_EQ(r->source_width[40], c.w);
    EXPECT_EQ(r->source_height[40], c.h);
    EXPECT_EQ(r->offscreen[3].slot, 40);
    ASSERT_NE(s.pixels, nullptr);
    EXPECT_TRUE(s.has_key);
    for (int i = 0; i < s.width * s.height; ++i) ASSERT_EQ(s.pixels[i], kKey565) << i;
  }
}

TEST_F(OffscreenTest, MakeOffscreenRefusesTargetsSlotsAndSizesItCannotServe) {
  make_sprite(41, 2, 2, {1, 2, 3, 4});
  // Target numbers outside 0..31 change nothing; a slot outside the store leaves the target
  // without one (a later DRAWINTO draws on the screen), and the old slot keeps its picture.
  struct Case {
    Number n, slot, w, h;
  };
  const Case refused[] = {{-1, 41, 8, 8}, {32, 41, 8, 8}, {4, -1, 8, 8}, {4, 65536, 8, 8}};
  for (const Case& c : refused) {
    r->offscreen[4].slot = 41;
    MAKEOFFSCREEN(c.n, c.slot, c.w, c.h);
    EXPECT_EQ(r->sprite_surfaces[41].width, 2);
    EXPECT_EQ(r->sprite_surfaces[41].pixels[3], 4);
    EXPECT_EQ(r->offscreen[4].slot, c.n == 4 ? -1 : 41) << c.n << " " << c.slot;
  }
  // A size whose picture would pass the picture limits: the slot is emptied, the target left
  // without a slot, and one line says why.
  const Case too_large[] = {{4, 41, 4097, 8},
                            {4, 41, 8, 5000},
                            {4, 41, 4096, 3841},  // 4096 x 4096: more pixels than a picture has
                            {4, 41, 1073741825, 8},
                            {4, 41, 8, 3e9}};
  for (const Case& c : too_large) {
    make_sprite(41, 2, 2, {1, 2, 3, 4});
    r->offscreen[4].slot = 41;
    testing::internal::CaptureStdout();
    MAKEOFFSCREEN(c.n, c.slot, c.w, c.h);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.rfind("MAKEOFFSCREEN: target 4 of ", 0), 0u) << said;
    EXPECT_NE(said.find("larger than a picture may be (4096 pixels a side"), std::string::npos)
        << said;
    EXPECT_EQ(r->sprite_surfaces[41].pixels, nullptr) << c.w << " x " << c.h;
    EXPECT_EQ(r->offscreen[4].slot, -1);
  }
  testing::internal::CaptureStdout();
  MAKEOFFSCREEN(4, 41, 4097, 8);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "MAKEOFFSCREEN: target 4 of 4097 x 8 pixels needs a picture of 8192 x 8, larger than "
            "a picture may be (4096 pixels a side, 2097152 in all)\n");
  // DRAWINTO of it then draws on the screen, not into slot 41.
  pattern_screen();
  DRAWINTO(4);
  EXPECT_EQ(r->current_offscreen, -1);
  EXPECT_EQ(gp2x_video().clip_width, 320);
}

// Sizes of 0 or less make the smallest picture, 2 pixels a side, and the target takes the new
// slot: it never goes on drawing into the slot it had before. With no size of its own, drawing
// into it is not confined to a corner: it goes onto the whole screen and stays there, and ending
// it leaves its slot with no picture.
TEST_F(OffscreenTest, NegativeSizesMakeATwoPixelPictureInTheNewSlot) {
  MAKEOFFSCREEN(5, 42, 16, 16);
  MAKEOFFSCREEN(5, 43, -5, 10);
  EXPECT_EQ(r->offscreen[5].slot, 43);
  EXPECT_EQ(r->sprite_surfaces[43].width, 2);
  EXPECT_EQ(r->sprite_surfaces[43].height, 16);
  EXPECT_EQ(r->sprite_width[43], 2);
  EXPECT_EQ(r->source_width[43], -5);
  EXPECT_EQ(r->source_height[43], 10);
  MAKEOFFSCREEN(5, 43, -1, -1);
  EXPECT_EQ(r->sprite_surfaces[43].width, 2);
  EXPECT_EQ(r->sprite_surfaces[43].height, 2);

  pattern_screen();
  DRAWINTO(5);
  EXPECT_EQ(gp2x_video().clip_width, 320);
  FILLBOX(200, 100, 10, 10, 255);
  DRAWINTO(-1);
  EXPECT_EQ(pixel(205, 105), kRed);
  // Slot 42, the target's slot before, holds the transparent picture it was given.
  const BlitSurface& old = r->sprite_surfaces[42];
  ASSERT_NE(old.pixels, nullptr);
  for (int i = 0; i < 16 * 16; ++i) ASSERT_EQ(old.pixels[i], kKey565) << i;
}

TEST_F(OffscreenTest, DrawingIntoATargetAndEndingIt) {
  pattern_screen();
  const std::vector<uint16_t> before = screen();
  MAKEOFFSCREEN(0, 10, 100, 60);
  DRAWINTO(0);
  EXPECT_EQ(r->current_offscreen, 0);
  EXPECT_EQ(gp2x_video().clip_width, 100);
  EXPECT_EQ(gp2x_video().clip_height, 60);
  // The corner shows the target's picture (all transparent: the key), the rest is untouched.
  EXPECT_EQ(pixel(0, 0), kKey565);
  EXPECT_EQ(pixel(99, 59), kKey565);
  EXPECT_EQ(pixel(100, 0), before[100]);
  FILLBOX(10, 10, 20, 20, 255);    // red
  FILLBOX(90, 50, 100, 100, 255);  // clipped to the target
  DRAWINTO(-1);

  EXPECT_EQ(r->current_offscreen, -1);
  EXPECT_EQ(gp2x_video().clip_width, 320);
  const BlitSurface& s = r->sprite_surfaces[10];
  ASSERT_NE(s.pixels, nullptr);
  EXPECT_EQ(s.width, 100);
  EXPECT_EQ(s.height, 60);
  EXPECT_EQ(r->sprite_width[10], 100);
  EXPECT_EQ(r->sprite_height[10], 60);
  EXPECT_EQ(r->source_width[10], 100);
  EXPECT_EQ(r->source_height[10], 60);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 100; ++x) {
      const bool red = (x >= 10 && x < 30 && y >= 10 && y < 30) || (x >= 90 && y >= 50);
      ASSERT_EQ(s.at(x, y), red ? kRed : kKey565) << x << "," << y;
    }
  }
  // The screen is as it was, except that its key-colour pixels under the target came back black.
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint16_t was = before[static_cast<size_t>(y * 320 + x)];
      const bool under = x < 100 && y < 60;
      ASSERT_EQ(pixel(x, y), under && was == kKey565 ? 0 : was) << x << "," << y;
    }
  }
}

TEST_F(OffscreenTest, DrawingIntoATargetAgainStartsFromItsPicture) {
  MAKEOFFSCREEN(1, 11, 40, 30);
  DRAWINTO(1);
  FILLBOX(0, 0, 10, 10, 255);
  DRAWINTO(-1);
  DRAWINTO(1);
  EXPECT_EQ(pixel(5, 5), kRed);
  FILLBOX(20, 20, 5, 5, 0xFF0000);  // blue
  // Starting another target ends this one.
  MAKEOFFSCREEN(2, 12, 8, 8);
  DRAWINTO(2);
  EXPECT_EQ(r->current_offscreen, 2);
  DRAWINTO(-1);
  EXPECT_EQ(r->sprite_surfaces[11].at(5, 5), kRed);
  EXPECT_EQ(r->sprite_surfaces[11].at(22, 22), kBlue);
}

TEST_F(OffscreenTest, CopiesInAndOutArePlainWhateverTheBlendLevel) {
  pattern_screen();
  const std::vector<uint16_t> before = screen();
  MAKEOFFSCREEN(0, 10, 50, 40);
  BLENDLEVEL(0.5);
  const int32_t level = gp2x_video().blend_level;
  DRAWINTO(0);
  EXPECT_EQ(pixel(1, 1), kKey565);
  DRAWINTO(-1);
  EXPECT_EQ(gp2x_video().blend_level, level);
  const std::vector<uint16_t> after = screen();
  for (int i = 0; i < 320 * 240; ++i) {
    const int x = i % 320, y = i / 320;
    if (x < 50 && y < 40 && before[static_cast<size_t>(i)] == kKey565) continue;
    ASSERT_EQ(after[static_cast<size_t>(i)], before[static_cast<size_t>(i)]) << x << "," << y;
  }
}

TEST_F(OffscreenTest, TargetsNotPreparedOrOutOfRangeLeaveDrawingOnTheScreen) {
  make_sprite(0, 2, 2, {1, 2, 3, 4});
  r->offscreen[5].slot = -1;
  DRAWINTO(5);
  EXPECT_EQ(r->current_offscreen, -1);
  DRAWINTO(32);
  EXPECT_EQ(r->current_offscreen, -1);
  EXPECT_EQ(gp2x_video().clip_width, 320);
  EXPECT_EQ(r->sprite_surfaces[0].pixels[3], 4);
}

TEST_F(OffscreenTest, PresentingAFrameEndsTheTarget) {
  MAKEOFFSCREEN(0, 13, 16, 16);
  DRAWINTO(0);
  FILLBOX(0, 0, 4, 4, 0x00FF00);
  PRESENTFRAME();
  EXPECT_EQ(r->current_offscreen, -1);
  EXPECT_EQ(r->sprite_surfaces[13].at(1, 1), kGreen);
  EXPECT_EQ(r->sprite_surfaces[13].at(8, 8), kKey565);
}

TEST_F(OffscreenTest, CornersCarryPositionTextureCoordinatesAndColour) {
  make_sprite(20, 64, 32, std::vector<uint16_t>(64 * 32, kWhite));
  r->source_height[20] = 24;
  POLYBEGIN(20);
  BLENDLEVEL(-0.5);  // colour level 0.5
  POLYPOINT(10.7, -3.2, 16, 6, 0x0080FF);
  POLYPOINT(1, 2, 0, 0, kDefaultSpriteKey);
  BLENDLEVEL(0);
  ASSERT_EQ(polygon_corner_count(), 2u);
  const gl::ProjectedCorner* c = polygon_corners();
  EXPECT_EQ(c[0].x, 10 * 256);  // whole pixels, in the GL's 1/256
  EXPECT_EQ(c[0].y, -3 * 256);
  EXPECT_FLOAT_EQ(c[0].s, 16.0f / 64);
  EXPECT_FLOAT_EQ(c[0].t, (24.0f - 6) / 32);
  EXPECT_EQ(c[0].r, 32768);  // 0xFF at level 0.5
  EXPECT_EQ(c[0].g, 16448);  // 0x80 / 255 * 0.5, rounded
  EXPECT_EQ(c[0].b, 0);
  EXPECT_EQ(c[1].x, 256);
  // Untextured: no texture coordinates.
  POLYBEGIN(-1);
  EXPECT_EQ(polygon_corner_count(), 0u);
  POLYPOINT(0, 0, 5, 5, 0);
  EXPECT_EQ(polygon_corners()[0].s, 0.0f);
}

TEST_F(OffscreenTest, TextureCoordinatesOfAPictureWithNoSizeAreZero) {
  CAPTURESPRITE(21, 0, 0, 0, 0);
  POLYBEGIN(21);
  POLYPOINT(0, 0, 5, 5, 0);
  EXPECT_EQ(polygon_corners()[0].s, 0.0f);
  EXPECT_EQ(polygon_corners()[0].t, 0.0f);
  // A slot past the store draws untextured.
  POLYBEGIN(70000);
  POLYPOINT(0, 0, 5, 5, 0);
  EXPECT_EQ(polygon_corners()[0].s, 0.0f);
  POLYEND();
}

TEST_F(OffscreenTest, TheCornerListGrowsByItsRuleAndKeepsItsCorners) {
  struct Case {
    size_t capacity, needed, grown;
  };
  const Case cases[] = {{0, 9, 512},
                        {512, 512, 512},
                        {512, 513, 640},
                        {640, 641, 768},
                        {0, 1000, 1024},
                        {0, 1024, 1152},
                        {0, kPolygonMaxCorners, kPolygonMaxCorners + 128},
                        {0, kPolygonMaxCorners + 1, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(polygon_capacity_for(c.capacity, c.needed), c.grown) << c.capacity << " " << c.needed;
  POLYBEGIN(-1);
  for (int i = 0; i < 1500; ++i) POLYPOINT(i, -i, 0, 0, 0);
  ASSERT_EQ(polygon_corner_count(), 1500u);
  for (int i = 0; i < 1500; ++i) {
    ASSERT_EQ(polygon_corners()[i].x, i * 256);
    ASSERT_EQ(polygon_corners()[i].y, -i * 256);
  }
}

TEST_F(OffscreenTest, PolyEndDrawsTheFanAndLeavesTheGlStateItSets) {
  POLYBEGIN(-1);
  quad(8, 8, 24, 24, 0, 0, 0xFFFFFF);
  POLYEND();
  EXPECT_EQ(count_not(0), 256);
  EXPECT_EQ(pixel(8, 8), kWhite);
  EXPECT_EQ(pixel(23, 23), kWhite);
  GLfloat rgba[4];
  gl::current_colour(rgba);
  EXPECT_EQ(rgba[3], 1.0f);
  EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_TRUE);
  EXPECT_EQ(glIsEnabled(GL_DITHER), GL_FALSE);
  EXPECT_EQ(glIsEnabled(GL_COLOR_MATERIAL), GL_FALSE);
  // A second POLYEND draws the same polygon again.
  CLEARFRAME();
  POLYEND();
  EXPECT_EQ(count_not(0), 256);
  EXPECT_EQ(pixel(8, 8), kWhite);
}

TEST_F(OffscreenTest, KeyColourCornersDrawLikeAnyOther) {
  POLYBEGIN(-1);
  quad(0, 0, 8, 8, 0, 0, kDefaultSpriteKey);
  POLYEND();
  EXPECT_EQ(count_not(0), 64);
  // 255, 0, 128: blue is 128 / 255 of full, between two RGB565 steps, so the dither gives 15
  // or 16 where the 2D path's top bits give 16.
  const uint16_t p = pixel(3, 3);
  EXPECT_EQ(p >> 11, 31);
  EXPECT_EQ((p >> 5) & 63, 0);
  EXPECT_TRUE((p & 31) == 15 || (p & 31) == 16) << (p & 31);
}

TEST_F(OffscreenTest, TexturedPolygonShowsTheSlotPictureTheRightWayUp) {
  make_sprite(22, 2, 2, {kRed, kGreen, kBlue, kWhite});
  POLYBEGIN(22);
  EXPECT_NE(r->texture_names[22][0], 0u);
  EXPECT_EQ(r->texture_names[22][0], r->sprite_surfaces[22].id);
  quad(0, 0, 32, 32, 0, 2, 0xFFFFFF);
  POLYEND();
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const uint16_t want = y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kWhite);
      ASSERT_EQ(pixel(x, y), want) << x << "," << y;
    }
  }
}

TEST_F(OffscreenTest, MakeTextureResamplesNearestWithTheRowsTurned) {
  // A 3 x 5 picture: texel (row, col) = pixel (row 4 - row * 5 / 256, col * 3 / 256).
  std::vector<uint16_t> values(15);
  for (int i = 0; i < 15; ++i)
    values[static_cast<size_t>(i)] = static_cast<uint16_t>(0x0841 * (i + 1));
  make_sprite(23, 3, 5, values);
  BlitSurface& s = r->sprite_surfaces[23];
  const uint32_t name = make_texture(s);
  ASSERT_NE(name, 0u);
  EXPECT_EQ(s.id, name);
  // One texel a pixel: the texture drawn straight through GL, rows from t = 0 at the top.
  const float corners[4][8] = {{0, 0, 0, 0, 1, 1, 1, 1},
                               {256, 0, 1, 0, 1, 1, 1, 1},
                               {256, 256, 1, 1, 1, 1, 1, 1},
                               {0, 256, 0, 1, 1, 1, 1, 1}};
  glBindTexture(GL_TEXTURE_2D, name);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DITHER);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(2, GL_FLOAT, 32, &corners[0][0]);
  glTexCoordPointer(2, GL_FLOAT, 32, &corners[0][2]);
  glColor4f(1, 1, 1, 1);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  for (int row = 0; row < 240; ++row) {
    for (int col = 0; col < 256; ++col) {
      const uint16_t want = values[static_cast<size_t>((4 - row * 5 / 256) * 3 + col * 3 / 256)];
      ASSERT_EQ(pixel(col, row), want) << col << "," << row;
    }
  }
  // A surface with a size but no pixels makes no texture, and gives back the one it had.
  BlitSurface empty;
  empty.width = 4;
  empty.height = 4;
  empty.id = name;
  EXPECT_EQ(make_texture(empty), 0u);
  EXPECT_EQ(empty.id, 0u);
}

TEST_F(OffscreenTest, ReplacedPicturesGiveTheirOldTextureBack) {
  // Each round makes a new 128 KB texture for the slot; without handing the old one back, upper
  // memory would run out long before the last round.
  MAKEOFFSCREEN(0, 24, 8, 8);
  for (int round = 0; round < 400; ++round) {
    DRAWINTO(0);
    FILLBOX(0, 0, 8, 8, round % 2 ? 255 : 0xFF0000);
    DRAWINTO(-1);
    POLYBEGIN(24);
  }
  // Round 399 drew red: the texture is red.
  CLEARFRAME();
  quad(0, 0, 16, 16, 0, 8, 0xFFFFFF);
  POLYEND();
  EXPECT_EQ(pixel(4, 4), kRed);
}

TEST_F(OffscreenTest, PolygonsDrawIntoTheBackBufferAfterEveryFlip) {
  for (int frame = 0; frame < 2; ++frame) {
    PRESENTFRAME();
    POLYBEGIN(-1);
    quad(0, 0, 4, 4, 0, 0, 0x00FF00);
    POLYEND();
    EXPECT_EQ(pixel(1, 1), kGreen) << frame;
  }
}

// A whole frame: a target drawn into, then shown as a sprite and as the texture of a polygon,
// presented, and read back from the frame on display.
TEST_F(OffscreenTest, FrameWithATargetAsSpriteAndAsPolygonTexture) {
  MAKEOFFSCREEN(0, 30, 20, 10);
  DRAWINTO(0);
  FILLBOX(0, 0, 10, 10, 255);        // left half red
  FILLBOX(10, 0, 10, 10, 0x00FF00);  // right half green
  DRAWINTO(-1);
  FILLBOX(0, 0, 320, 240, 0xFF0000);  // blue background
  PLACESPRITE(30, 100, 100);
  // The target's 20 x 10 picture stretched onto 40 x 20 pixels at 200, 50.
  POLYBEGIN(30);
  POLYPOINT(200, 50, 0, 0, 0xFFFFFF);
  POLYPOINT(240, 50, 20, 0, 0xFFFFFF);
  POLYPOINT(240, 70, 20, 10, 0xFFFFFF);
  POLYPOINT(200, 70, 0, 10, 0xFFFFFF);
  POLYEND();
  PRESENTFRAME();

  const uint16_t* shown = test_board().displayed_frame();
  ASSERT_NE(shown, nullptr);
  auto at = [&](int x, int y) { return shown[y * 320 + x]; };
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      uint16_t want = kBlue;
      if (x >= 100 && x < 120 && y >= 100 && y < 110) want = x < 110 ? kRed : kGreen;
      if (x >= 200 && x < 240 && y >= 50 && y < 70) want = x < 220 ? kRed : kGreen;
      ASSERT_EQ(at(x, y), want) << x << "," << y;
    }
  }
}

}  // namespace
