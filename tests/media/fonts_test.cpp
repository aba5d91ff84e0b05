// The game's pixel font "PFont.bpa" (6,144 bytes, byte c * 48 + x * 8 + y is pixel (x, y) of
// character c) and the engine font "smalfont.bmp" (128 x 64, 24-bit, cut into 16 x 8 cells
// of 8 x 8, black transparent).
#include <gtest/gtest.h>

#include <array>

#include "media/media_test_util.h"

namespace {

class Fonts : public ::testing::Test {
 protected:
  void SetUp() override {
    pfont = media_test::read_bytes(media_test::bin_dir() / "PFont.bpa");
    bmp = media_test::read_bytes(media_test::bin_dir() / "smalfont.bmp");
    if (pfont.empty() || bmp.empty())
      GTEST_SKIP() << "no generated fonts in " << media_test::bin_dir()
                   << " (build the 'media' target first)";
  }
  bool pixel(int c, int x, int y) const { return pfont[size_t(c) * 48 + x * 8 + y] == 1; }
  // Rows of a glyph as text, '#' for a set pixel, for readable failure messages.
  std::string rows(int c) const {
    std::string s;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 6; ++x) s += pixel(c, x, y) ? '#' : '.';
      s += '\n';
    }
    return s;
  }
  std::vector<uint8_t> pfont, bmp;
};

TEST_F(Fonts, PixelFontHasTheFileLayout) {
  ASSERT_EQ(pfont.size(), 6144u);
  for (uint8_t b : pfont) ASSERT_TRUE(b == 0 || b == 1);
  for (int c = 0; c < 128; ++c) {
    int lit = 0;
    for (int x = 0; x < 6; ++x)
      for (int y = 0; y < 8; ++y) lit += pixel(c, x, y);
    if (c > 32 && c < 127)
      EXPECT_GT(lit, 0) << "printable code " << c << " is blank";
    else
      EXPECT_EQ(lit, 0) << "code " << c << " should be blank";
    // The sixth column is the gap between characters.
    for (int y = 0; y < 8; ++y) EXPECT_FALSE(pixel(c, 5, y)) << "code " << c;
  }
}

TEST_F(Fonts, PixelFontGlyphsPixelByPixel) {
  struct Case {
    char c;
    const char* rows;
  };
  const Case cases[] = {
      {'A', ".###..\n#...#.\n#...#.\n#####.\n#...#.\n#...#.\n#...#.\n......\n"},
      // The apostrophe writes the accents of the texts ("e'"): high, heavy and slanted.
      {'\'', "..##..\n..##..\n..#...\n.#....\n......\n......\n......\n......\n"},
      // Descenders use the last row.
      {'g', "......\n......\n.####.\n#...#.\n#...#.\n.####.\n....#.\n.###..\n"},
      {'e', "......\n......\n.###..\n#...#.\n#####.\n#.....\n.###..\n......\n"},
      {'4', "...#..\n..##..\n.#.#..\n#..#..\n#####.\n...#..\n...#..\n......\n"},
      {'-', "......\n......\n......\n#####.\n......\n......\n......\n......\n"},
  };
  for (const Case& k : cases) EXPECT_EQ(rows(k.c), k.rows) << "glyph '" << k.c << "'";
}

// Letters that the texts tell apart must not share a glyph.
TEST_F(Fonts, PixelFontGlyphsAreDistinct) {
  for (int a = 33; a < 127; ++a)
    for (int b = a + 1; b < 127; ++b)
      EXPECT_NE(rows(a), rows(b)) << "'" << char(a) << "' and '" << char(b) << "'";
}

TEST_F(Fonts, EngineFontIsA24BitBmpOfTheRightSize) {
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(media_test::le32(bmp, 2), bmp.size());
  EXPECT_EQ(media_test::le32(bmp, 18), 128u);  // width
  EXPECT_EQ(media_test::le32(bmp, 22), 64u);   // height, bottom-up
  EXPECT_EQ(bmp[28] | bmp[29] << 8, 24);       // bits per pixel
  EXPECT_EQ(media_test::le32(bmp, 30), 0u);    // uncompressed
  EXPECT_EQ(bmp.size(), 54u + 128u * 3u * 64u);
}

// Cut as the engine cuts it: a picture at least as wide as tall gives 128 glyphs in 16
// columns and 8 rows, each cell width / 16 by height / 8. Every glyph's lit (non-black)
// pixels are the pixel font's shape moved one column right, plus a shadow that is never
// black, so the engine's black key leaves the glyph whole.
TEST_F(Fonts, EngineFontCutsInto128GlyphsOf8x8) {
  ASSERT_EQ(bmp.size(), 54u + 128u * 3u * 64u);
  const int iw = 128, ih = 64;
  ASSERT_GE(iw, ih);
  const int cw = iw / 16, ch = ih / 8;
  ASSERT_EQ(cw, 8);
  ASSERT_EQ(ch, 8);
  auto px = [&](int x, int y) {
    size_t at = 54 + size_t(ih - 1 - y) * iw * 3 + size_t(x) * 3;
    return std::array<uint8_t, 3>{bmp[at + 2], bmp[at + 1], bmp[at]};  // R, G, B
  };
  for (int k = 0; k < 128; ++k) {
    int left = (k % 16) * cw, top = (k / 16) * ch;
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) {
        auto p = px(left + x, top + y);
        bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
        bool font_on = x >= 1 && x <= 6 && pixel(k, x - 1, y);
        EXPECT_EQ(white, font_on) << "glyph " << k << " at " << x << "," << y;
      }
    // Codes 0..31 and 127 stay empty: all black, all transparent.
    if (k < 33 || k == 127)
      for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
          auto p = px(left + x, top + y);
          EXPECT_EQ(p[0] | p[1] | p[2], 0) << "glyph " << k << " at " << x << "," << y;
        }
  }
}

}  // namespace
