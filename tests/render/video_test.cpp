// The video output through the emulated board: the register programs each operation writes,
// and the pixels the blitter model makes of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gl/gl.h"
#include "render/gp2x_video.h"
#include "support/emulated_test_board.h"

namespace hw {
void PrintTo(const EmulatedBoard::RegisterWrite& w, std::ostream* os) {
  *os << std::hex << "{0x" << w.offset << ", 0x" << w.value << "}";
}
}  // namespace hw

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::MatchesRegex;
using Write = hw::EmulatedBoard::RegisterWrite;

constexpr uint32_t kA = 0x03101000;
constexpr uint32_t kB = 0x03381000;

// The blitter log cut into operations, each ending with its start write.
std::vector<std::vector<Write>> operations(const std::vector<Write>& log) {
  std::vector<std::vector<Write>> ops(1);
  for (const Write& w : log) {
    ops.back().push_back(w);
    if (w.offset == 0x34) ops.emplace_back();
  }
  ops.pop_back();
  return ops;
}

const std::vector<Write> kNoop = {{0x00, 0x60}, {0x04, kA},         {0x0C, 0x100}, {0x10, kA},
                                  {0x20, 0},    {0x2C, 0x00010008}, {0x30, 0x3AA}, {0x34, 1}};

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board_.set_frontend(&frontend_);
    release_upper_memory();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();  // a re-opening reports the old back buffer
    board_.set_register_logging(true);
    board_.clear_logs();
    video_.video_open(0, 320, 240, 0);
    open_lines_ = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
  }
  void TearDown() override {
    board_.set_register_logging(false);
    board_.set_frontend(nullptr);
  }
  uint16_t* back() { return video_.back_virtual; }
  const uint16_t* shown() { return board_.displayed_frame(); }
  // Pixels of a picture in upper memory, RGB565, row after row.
  uint16_t* picture(int width, int height) {
    auto* p = static_cast<uint16_t*>(UpperMalloc(uint32_t(width * height * 2)));
    for (int i = 0; i < width * height; ++i) p[i] = uint16_t(0x1000 + i);
    return p;
  }

  hw::EmulatedBoard& board_ = hwtest::emulated_board();
  hwtest::ScriptFrontend frontend_;
  Gp2xVideo& video_ = gp2x_video();
  std::string open_lines_;
};

TEST_F(VideoTest, OpenPrintsItsLinesAndProgramsTheDisplay) {
  EXPECT_THAT(open_lines_, MatchesRegex("Got /dev/mem at 0x[0-9a-f]+\n"
                                        "Got blitter at: 0x[0-9a-f]+\n"
                                        "dummy blit\n"
                                        "clear bb\n"
                                        "BackBuffer is 0x[0-9a-f]+ \\(virtual\\)\n"));
  // The saved 0x0904 may hold the bit already from an earlier opening in this process.
  const uint16_t power = board_.display_read16(0x0904);
  EXPECT_THAT(board_.display_log(),
              ElementsAre(Write{0x090A, 0xFFFF}, Write{0x0904, power}, Write{0x0910, 0x5904},
                          Write{0x2912, 0x1000}, Write{0x290E, 0x1000}, Write{0x2914, 0x0310},
                          Write{0x2910, 0x0310}));
  EXPECT_TRUE(power & 0x0400);

  const auto ops = operations(board_.blitter_log());
  ASSERT_EQ(ops.size(), 3u);
  // The dummy blit: the do-nothing values without the source address.
  EXPECT_THAT(ops[0],
              ElementsAre(Write{0x00, 0x60}, Write{0x04, kA}, Write{0x0C, 0x100}, Write{0x20, 0},
                          Write{0x2C, 0x00010008}, Write{0x30, 0x3AA}, Write{0x34, 1}));
  EXPECT_THAT(ops[1], ElementsAre(Write{0x00, 0x20}, Write{0x04, kB}, Write{0x08, 640},
                                  Write{0x20, 0x30}, Write{0x24, 0}, Write{0x28, 0},
                                  Write{0x2C, 0x00F00140}, Write{0x30, 0x3F0}, Write{0x34, 1}));
  EXPECT_THAT(ops[2], ElementsAreArray(kNoop));

  EXPECT_EQ(board_.display_start(), kA);
  EXPECT_EQ(video_.front_physical(), kA);
  EXPECT_EQ(video_.back_physical(), kB);
  EXPECT_EQ(video_.width, 320);
  EXPECT_EQ(video_.clip_width, 320);
  EXPECT_EQ(video_.clip_height, 240);
  EXPECT_EQ(video_.pixel_count, 76800);
  EXPECT_FALSE(video_.rotated);
  // The back buffer is cleared; the GL context draws into it.
  for (int i = 0; i < 76800; ++i) ASSERT_EQ(back()[i], 0) << i;
  ASSERT_NE(video_.gl_context(), nullptr);
  EXPECT_EQ(gl::colour_buffer(video_.gl_context()), back());
  EXPECT_EQ(board_.blit_faults(), 0u);
}

TEST_F(VideoTest, OperationsWriteTheirRegisterTable) {
  uint16_t* pic = picture(8, 4);
  const uint32_t src = upper_physical(pic);
  struct Case {
    const char* name;
    void (*run)(Gp2xVideo&, uint32_t);
    std::vector<Write> expected;
  };
  const std::vector<Case> cases = {
      {"copy even x",
       [](Gp2xVideo& v, uint32_t s) { v.blit_copy(s, 2, 1, 16, 10, 20, 4, 3); },
       {{0x00, 0x20},
        {0x04, kB + 20 * 640 + 20},
        {0x08, 640},
        {0x0C, 0x1A0},
        {0x10, src + 16 + 4},
        {0x14, 16},
        {0x20, 0},
        {0x2C, 4 | 3 << 16},
        {0x30, 0x7CC},
        {0x34, 1}}},
      {"copy odd x",
       [](Gp2xVideo& v, uint32_t s) { v.blit_copy(s, 1, 0, 16, 11, 0, 5, 2); },
       {{0x00, 0x30},
        {0x04, kB + 20},
        {0x08, 640},
        {0x0C, 0x1B0},
        {0x10, src},
        {0x14, 16},
        {0x20, 0},
        {0x2C, 5 | 2 << 16},
        {0x30, 0x7CC},
        {0x34, 1}}},
      {"keyed copy",
       [](Gp2xVideo& v, uint32_t s) { v.blit_copy_keyed(s, 3, 2, 16, 7, 9, 2, 2, 0xF81F); },
       {{0x00, 0x30},
        {0x04, kB + 9 * 640 + 12},
        {0x08, 640},
        {0x0C, 0x1B0},
        {0x10, src + 32 + 4},
        {0x14, 16},
        {0x20, 0},
        {0x2C, 2 | 2 << 16},
        {0x30, 0xF81F0FCC},
        {0x34, 1}}},
      {"fill",
       [](Gp2xVideo& v, uint32_t) { v.blit_fill(5, 6, 7, 8, 0x07E0); },
       {{0x00, 0x30},
        {0x04, kB + 6 * 640 + 8},
        {0x08, 640},
        {0x0C, 0},
        {0x20, 0x30},
        {0x24, 0x07E0},
        {0x28, 0x07E0},
        {0x2C, 7 | 8 << 16},
        {0x30, 0x7F0},
        {0x34, 1}}},
      {"clear",
       [](Gp2xVideo& v, uint32_t) { v.clear_back_buffer(); },
       {{0x00, 0x20},
        {0x04, kB},
        {0x08, 640},
        {0x20, 0x30},
        {0x24, 0},
        {0x28, 0},
        {0x2C, 0x00F00140},
        {0x30, 0x3F0},
        {0x34, 1}}},
  };
  for (const Case& c : cases) {
    board_.clear_logs();
    c.run(video_, src);
    const auto ops = operations(board_.blitter_log());
    ASSERT_EQ(ops.size(), 2u) << c.name;
    EXPECT_THAT(ops[0], ElementsAreArray(c.expected)) << c.name;
    EXPECT_THAT(ops[1], ElementsAreArray(kNoop)) << c.name;  // every operation is followed by it
  }
  board_.clear_logs();
  video_.noop_blit();
  EXPECT_THAT(board_.blitter_log(), ElementsAreArray(kNoop));
  EXPECT_EQ(board_.blit_faults(), 0u);
  UpperFree(pic);
}

// Copies at even and odd destination and source columns land pixel for pixel.
TEST_F(VideoTest, CopyPlacesEveryPixel) {
  constexpr int kW = 9, kH = 5;
  uint16_t* pic = picture(kW, kH);
  const uint32_t src = upper_physical(pic);
  struct Case {
    int sx, sy, x, y, w, h;
  };
  for (Case c : {Case{0, 0, 0, 0, 9, 5}, Case{1, 1, 10, 3, 5, 3}, Case{2, 0, 301, 230, 7, 5},
                 Case{3, 4, 0, 239, 6, 1}}) {
    std::fill(back(), back() + 76800, uint16_t(0x0001));
    video_.blit_copy(src, c.sx, c.sy, kW * 2, c.x, c.y, c.w, c.h);
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) {
        const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
        const uint16_t want = inside ? pic[(c.sy + y - c.y) * kW + c.sx + x - c.x] : 0x0001;
        ASSERT_EQ(back()[y * 320 + x], want) << "case x " << c.x << " pixel " << x << "," << y;
      }
  }
  UpperFree(pic);
}

// A picture of odd width has rows that start on a half word: the first copied row of an odd
// source row must still start at the exact source pixel.
TEST_F(VideoTest, CopyFromAnOddWidthPictureStartsAtTheExactPixel) {
  constexpr int kW = 7, kH = 6;
  uint16_t* pic = picture(kW, kH);
  const uint32_t src = upper_physical(pic);
  for (int sy : {0, 1, 3}) {
    for (int sx : {0, 1, 2}) {
      std::memset(back(), 0, 153600);
      video_.blit_copy(src, sx, sy, kW * 2, 4, 4, 4, 2);
      for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
          ASSERT_EQ(back()[(4 + row) * 320 + 4 + col], pic[(sy + row) * kW + sx + col])
              << "sx " << sx << " sy " << sy;
    }
  }
  UpperFree(pic);
}

TEST_F(VideoTest, KeyedCopySkipsKeyPixels) {
  constexpr uint16_t kKey = 0xF81F;
  constexpr int kW = 7;
  uint16_t* pic = picture(kW, 2);
  for (int i : {1, 5, 6, 9}) pic[i] = kKey;  // inside groups of four and in the tail
  pic[2] = kKey ^ 0x8000;                    // differs from the key in the top bit only
  pic[3] = kKey ^ 0x0001;                    // and in the bottom bit only
  for (int x : {33, 34}) {
    std::fill(back(), back() + 76800, uint16_t(0x4321));
    video_.blit_copy_keyed(upper_physical(pic), 0, 0, kW * 2, x, 50, kW, 2, kKey);
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < kW; ++col) {
        const uint16_t p = pic[row * kW + col];
        EXPECT_EQ(back()[(50 + row) * 320 + x + col], p == kKey ? 0x4321 : p) << x << " " << col;
      }
    EXPECT_EQ(back()[50 * 320 + x - 1], 0x4321);
    EXPECT_EQ(back()[50 * 320 + x + kW], 0x4321);
  }
  UpperFree(pic);
}

TEST_F(VideoTest, FillAndClearCoverExactlyTheirRectangle) {
  std::fill(back(), back() + 76800, uint16_t(0x1111));
  video_.blit_fill(3, 2, 5, 4, 0xABCD);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= 3 && x < 8 && y >= 2 && y < 6;
      ASSERT_EQ(back()[y * 320 + x], inside ? 0xABCD : 0x1111) << x << "," << y;
    }
  video_.clear_back_buffer();
  for (int i = 0; i < 76800; ++i) ASSERT_EQ(back()[i], 0) << i;
}

TEST_F(VideoTest, FlipShowsTheDrawnBufferAndResetsBlending) {
  uint16_t* drawn = back();
  video_.blit_fill(0, 0, 320, 240, 0x001F);
  video_.set_blend_level(-100);
  EXPECT_EQ(video_.pixel_function, &pixel_translucent);
  board_.clear_logs();
  const int presents = frontend_.presents;
  video_.flip_buffers();

  EXPECT_EQ(video_.front_physical(), kB);
  EXPECT_EQ(video_.back_physical(), kA);
  EXPECT_EQ(video_.front_virtual, drawn);
  EXPECT_NE(back(), drawn);
  EXPECT_EQ(board_.display_start(), kB);
  EXPECT_THAT(board_.display_log(), ElementsAre(Write{0x2912, 0x1000}, Write{0x290E, 0x1000},
                                                Write{0x2914, 0x0338}, Write{0x2910, 0x0338}));
  EXPECT_EQ(video_.blend_level, 0);
  EXPECT_EQ(video_.pixel_function, &pixel_plain);
  // The front-end got the frame once, and it is the one just drawn.
  EXPECT_EQ(frontend_.presents, presents + 1);
  ASSERT_EQ(frontend_.frame.size(), 76800u);
  EXPECT_EQ(frontend_.frame[0], 0x001F);
  EXPECT_EQ(frontend_.frame[76799], 0x001F);
  EXPECT_EQ(shown()[12345], 0x001F);

  // Drawing now goes to framebuffer A, and the operations address it.
  video_.blit_fill(0, 0, 2, 1, 0xFFFF);
  EXPECT_EQ(board_.phys_to_host(kA)[0], 0xFF);
  EXPECT_EQ(board_.last_blit_registers()[1], kB);  // the do-nothing blit runs on the shown frame
  video_.flip_buffers();
  EXPECT_EQ(board_.display_start(), kA);
  EXPECT_EQ(shown()[0], 0xFFFF);
  EXPECT_EQ(back(), drawn);
}

// A small program's worth: open, fill and copy rectangles, flip, look at the screen.
TEST_F(VideoTest, DrawAndFlipShowsTheExpectedPicture) {
  uint16_t* sprite = picture(3, 3);
  video_.blit_fill(0, 0, 320, 240, 0x0010);
  video_.blit_fill(100, 100, 20, 10, 0xF800);
  video_.blit_copy(upper_physical(sprite), 0, 0, 6, 105, 102, 3, 3);
  video_.flip_buffers();
  const uint16_t* s = shown();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s[0], 0x0010);
  EXPECT_EQ(s[100 * 320 + 100], 0xF800);
  EXPECT_EQ(s[109 * 320 + 119], 0xF800);
  EXPECT_EQ(s[110 * 320 + 119], 0x0010);
  EXPECT_EQ(s[102 * 320 + 105], sprite[0]);
  EXPECT_EQ(s[104 * 320 + 107], sprite[8]);
  UpperFree(sprite);
}

TEST(PixelFunctions, BlendFieldsAtSeveralLevels) {
  Gp2xVideo& v = gp2x_video();
  struct Case {
    int level;
    uint16_t d, s, want;
  };
  // Hand-computed per field (red 0xF800, green 0x07E0, blue 0x001F); the mask after the
  // shift drops the low bits that spill out of each field.
  const Case cases[] = {
      {0, 0x1234, 0xFFFF, 0xFFFF},
      // translucent w = 128: red 0xF800*128>>8 = 0x7C00 -> 0x7800, green 0x3F0 -> 0x3E0, blue 0xF
      {-128, 0x0000, 0xFFFF, 0x7800 | 0x03E0 | 0x000F},
      // w = 255 weighs the source only: black over white stays black
      {-255, 0xFFFF, 0x0000, 0x0000},
      // white over black at 255/256: 0xF700 -> 0xF000, 0x7DA -> 0x7C0, 0x1E
      {-255, 0x0000, 0xFFFF, 0xF000 | 0x07C0 | 0x001E},
      // w = 64, black over white keeps 192/256 of d: 0xBA00 -> 0xB800, 0x5E8 -> 0x5E0, 0x17
      {-64, 0xFFFF, 0x0000, 0xB800 | 0x05E0 | 0x0017},
      // additive a = 128 on black: half of white, masked as above
      {128, 0x0000, 0xFFFF, 0x7800 | 0x03E0 | 0x000F},
      // a = 255: red 0xF800 + 0x7F80 saturates, green 0x20*255>>8 = 0x1F -> 0, blue 1 + 0
      {255, 0xF801, 0x8021, 0xF801},
      {-300, 0x0000, 0xFFFF, 0xF000 | 0x07C0 | 0x001E},  // clamped to -255
      {999, 0x0000, 0xFFFF, 0xF000 | 0x07C0 | 0x001E},   // clamped to 255 (not saturated)
  };
  for (const Case& c : cases) {
    v.set_blend_level(c.level);
    uint16_t d = c.d;
    v.pixel_function(&d, c.s);
    EXPECT_EQ(d, c.want) << "level " << c.level << std::hex << " d 0x" << c.d << " s 0x" << c.s;
  }
  v.set_blend_level(0);
}

TEST(ColourConversion, TopBitsAndBack) {
  EXPECT_EQ(rgb565_from_colour(0xFFFFFF), 0xFFFF);
  EXPECT_EQ(rgb565_from_colour(255), 0xF800);        // red is the low byte
  EXPECT_EQ(rgb565_from_colour(255 << 8), 0x07E0);   // green
  EXPECT_EQ(rgb565_from_colour(255 << 16), 0x001F);  // blue
  // R 0x56, G 0x34, B 0x12; the top byte is ignored
  EXPECT_EQ(rgb565_from_colour(0xFF123456), (0x56 >> 3) << 11 | (0x34 >> 2) << 5 | 0x12 >> 3);
  EXPECT_EQ(colour_from_rgb565(0xFFFF), 0xF8FCF8u);
  EXPECT_EQ(colour_from_rgb565(0xF800), 0xF8u);
}

}  // namespace
