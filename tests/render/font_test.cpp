// Fonts: the glyph grid, the built-in font, loading and slot clamping, drawing text, and the
// whole path from a PNG sprite and two fonts to the frame on display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "render/picture_fixtures.h"
#include "render/render_fixture.h"

using namespace render_test;

namespace {

class FontTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    FONTLOAD("", 0);
  }
  // The pixels drawn by PRINTTEXT at 0, 0, as a fingerprint.
  std::vector<uint16_t> drawn(const char* text) {
    CLEARFRAME();
    PRINTTEXT(text, 0, 0);
    std::vector<uint16_t> out;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) out.push_back(pixel(x, y));
    return out;
  }
  TempFolder dir;
};

// A 24-bit BMP font picture w x h, black, with `paint` choosing pixels (0x00RRGGBB).
std::string font_bmp(const TempFolder& dir, const char* name, int w, int h,
                     uint32_t (*paint)(int x, int y)) {
  BmpFixture s;
  s.width = w;
  s.height = h;
  for (int row = 0; row < h; ++row) {
    std::vector<uint32_t> line;
    for (int x = 0; x < w; ++x)
      line.push_back(paint != nullptr ? paint(x, h - 1 - row) : 0);  // bottom row first
    s.file_rows.push_back(line);
  }
  std::string path = dir.file(name);
  EXPECT_TRUE(write_bytes(path, make_bmp(s)));
  return path;
}

TEST_F(FontTest, GlyphGridFollowsThePictureShape) {
  struct Case {
    int w, h, count, cw, ch;
  };
  const Case cases[] = {
      {128, 64, 128, 8, 8},   {128, 128, 128, 8, 16}, {128, 256, 256, 8, 16},
      {256, 96, 128, 16, 12}, {100, 50, 128, 6, 6},  // divisions round toward zero
  };
  for (const Case& c : cases) {
    RgbaImage image;
    ASSERT_TRUE(image.resize(c.w, c.h));
    for (int i = 0; i < c.w * c.h; ++i) image.bytes[i * 4 + 3] = 255;
    ASSERT_EQ(r->cut_glyphs(2, image), 1);
    const FontSlot& f = r->fonts[2];
    EXPECT_EQ(f.glyph_count, c.count) << c.w << "x" << c.h;
    EXPECT_EQ(f.char_width, c.cw) << c.w << "x" << c.h;
    EXPECT_EQ(f.char_height, c.ch) << c.w << "x" << c.h;
    EXPECT_EQ(f.glyphs[c.count - 1].width, c.cw);
    EXPECT_EQ(f.glyphs[c.count - 1].height, c.ch);
  }
}

TEST_F(FontTest, FontLoadClampsTheSlotAndSelectsIt) {
  FONTLOAD("", 40);
  EXPECT_EQ(current_font(), 31);
  EXPECT_EQ(r->fonts[31].char_width, 8);
  FONTLOAD("", -3);
  EXPECT_EQ(current_font(), 0);
  CHOOSEFONT(99);
  EXPECT_EQ(current_font(), 31);
  CHOOSEFONT(-1);
  EXPECT_EQ(current_font(), 0);
  Number w = 0, h = 0;
  FONTDIMENSIONS(w, h);
  EXPECT_EQ(w, 8.0);
  EXPECT_EQ(h, 8.0);
}

TEST_F(FontTest, BuiltInCapitalA) {
  const BlitSurface& a = r->fonts[0].glyphs[65];
  ASSERT_NE(a.pixels, nullptr);
  ASSERT_EQ(a.width, 8);
  const char* rows[8] = {
      "..ooo...",  // outline above the top row
      ".o###o..", ".o#o#o..", ".o###o..", ".o#o#o..", ".o#o#o..",
      "..o.o...",  // outline below the legs; the sixth mask row is empty
      "........",
  };
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      uint16_t want = rows[y][x] == '#' ? 0xFFFF : rows[y][x] == 'o' ? 0x0841 : 0x0000;
      EXPECT_EQ(a.at(x, y), want) << x << "," << y;
    }
  }
  EXPECT_TRUE(a.has_key);
  EXPECT_EQ(a.key, 0);
  // Codes below 32 are empty cells.
  const BlitSurface& lf = r->fonts[0].glyphs[10];
  EXPECT_TRUE(lf.has_key);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(lf.pixels[i], 0);
}

TEST_F(FontTest, TextIsDrawnGlyphByGlyph) {
  // "Loading..." is 80 pixels wide in the built-in font.
  PRINTTEXT("Loading...", 0, 0);
  int right = -1;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 320; ++x)
      if (pixel(x, y) != 0) right = std::max(right, x);
  EXPECT_LE(right, 79);
  EXPECT_GE(right, 72);
  // Byte 200 draws glyph 72 ("H") with a 128-glyph font.
  EXPECT_EQ(drawn("\xC8"), drawn("H"));
  EXPECT_NE(drawn("H"), drawn("I"));
  // An empty text draws nothing; a line feed is a glyph like any other.
  EXPECT_EQ(drawn(""), std::vector<uint16_t>(256, 0));
  CLEARFRAME();
  PRINTTEXT("A\nA", 0, 0);
  EXPECT_EQ(pixel(18, 1), 0xFFFF);  // third character, same line
  // The number's text.
  std::vector<uint16_t> text = drawn("1.5");
  CLEARFRAME();
  PRINTNUMBER(1.5, 0, 0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(pixel(i % 16, i / 16), text[static_cast<size_t>(i)]);
}

TEST_F(FontTest, BlackInKeyedAndUnkeyedGlyphs) {
  // Glyph 65's cell: all opaque black except a white pixel; glyph 66's cell: black with one
  // magenta pixel, which becomes transparent with the key set to magenta.
  auto paint = [](int x, int y) -> uint32_t {
    int cell = (y / 8) * 16 + x / 8;
    if (cell == 65 && x % 8 == 1 && y % 8 == 1) return 0xFFFFFF;
    if (cell == 66 && x % 8 == 2 && y % 8 == 2) return 0xFF00FF;
    return 0;
  };
  std::string path = font_bmp(dir, "font.bmp", 128, 64, paint);
  KEYCOLOUR(0xFF00FF);
  FONTLOAD(path.c_str(), 1);
  const FontSlot& f = r->fonts[1];
  EXPECT_FALSE(f.glyphs[65].has_key);  // black is transparent only in glyphs with magenta
  EXPECT_TRUE(f.glyphs[66].has_key);

  const uint16_t bg = 0x5555;
  fill_screen(bg);
  PRINTTEXT("AB", 0, 0);
  EXPECT_EQ(pixel(1, 1), 0xFFFF);
  EXPECT_EQ(pixel(0, 0), 0x0000);  // unkeyed glyph: black drawn by the plain blit
  EXPECT_EQ(pixel(8, 0), bg);      // keyed glyph: black skipped
  EXPECT_EQ(pixel(10, 2), bg);     // and the transparent pixel
  fill_screen(bg);
  BLENDLEVEL(1.0);
  PRINTTEXT("A", 0, 0);
  EXPECT_EQ(pixel(0, 0), bg);  // blended: black skipped even without transparent pixels
}

TEST_F(FontTest, MissingUnreadableOrTooSmallFontsGiveTheBuiltInFont) {
  const std::vector<uint16_t> builtin_a = drawn("A");
  for (std::string path : {dir.file("none.bmp"), font_bmp(dir, "tiny.bmp", 8, 8, nullptr)}) {
    testing::internal::CaptureStdout();
    FONTLOAD(path.c_str(), 3);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Out of memory"), std::string::npos) << path;
    EXPECT_EQ(r->fonts[3].char_width, 8) << path;
    EXPECT_EQ(drawn("A"), builtin_a) << path;
  }
  // A slot never loaded draws nothing.
  CHOOSEFONT(30);
  if (r->fonts[30].char_width == 0) {
    EXPECT_EQ(drawn("AAAA"), std::vector<uint16_t>(256, 0));
  }
}

// A PNG into a sprite, drawn, text with the built-in font and with a small font file, the frame
// presented: the buffer on display holds the expected pixels.
TEST_F(FontTest, PictureAndTextReachTheDisplay) {
  PngFixture sprite;
  sprite.width = 3;
  sprite.height = 2;
  sprite.rows = {{255, 0, 0, 255, 0, 128, 0, 0, 255}, {0, 255, 0, 0, 255, 0, 0, 255, 0}};
  std::string sprite_path = dir.file("sprite.png");
  ASSERT_TRUE(write_png(sprite_path, sprite));
  // A 128 x 64 "smalfont": every cell a white bar along its top row.
  auto paint = [](int, int y) -> uint32_t { return y % 8 == 0 ? 0xFFFFFF : 0; };
  std::string font_path = font_bmp(dir, "smalfont.bmp", 128, 64, paint);

  LOADSPRITE(sprite_path.c_str(), 7);
  PLACESPRITE(7, 100, 100);
  FONTLOAD("", 0);
  PRINTTEXT("A", 10, 10);
  FONTLOAD(font_path.c_str(), 1);
  PRINTTEXT("xy", 50, 10);
  PRESENTFRAME();

  const uint16_t* shown = test_board().displayed_frame();
  ASSERT_NE(shown, nullptr);
  auto at = [&](int x, int y) { return shown[y * 320 + x]; };
  EXPECT_EQ(at(100, 100), 0xF800);
  EXPECT_EQ(at(101, 100), 0);  // the key colour stayed transparent
  EXPECT_EQ(at(102, 100), 0x001F);
  EXPECT_EQ(at(101, 101), 0x07E0);
  EXPECT_EQ(at(12, 11), 0xFFFF);  // top bar of the built-in "A"
  EXPECT_EQ(at(11, 11), 0x0841);  // its outline
  for (int x = 50; x < 66; ++x) EXPECT_EQ(at(x, 10), 0xFFFF) << x;
  EXPECT_EQ(at(50, 11), 0);  // black is the font's key
  EXPECT_EQ(at(66, 10), 0);
}

}  // namespace

namespace {

std::string program_folder_file(const std::string& name) {
  const char* env = std::getenv("QUORVEX_BIN_DIR");
  return std::string(env != nullptr ? env : QUORVEX_BIN_DIR) + "/" + name;
}

// The program folder's own media, when the build has made them: the engine font and every game
// picture load as the engine loads them.
TEST_F(FontTest, ProgramFolderMediaLoad) {
  std::string font = program_folder_file("smalfont.bmp");
  std::string pictures = program_folder_file("grafica");
  if (!std::filesystem::exists(font) || !std::filesystem::is_directory(pictures))
    GTEST_SKIP() << "program folder media not built";
  FONTLOAD(font.c_str(), 0);
  Number w = 0, h = 0;
  FONTDIMENSIONS(w, h);
  EXPECT_GT(w, 0.0);
  EXPECT_GT(h, 0.0);
  PRINTTEXT("Loading...", 0, 0);
  EXPECT_GT(count_not(0), 0);
  int loaded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(pictures)) {
    if (entry.path().extension() != ".png") continue;
    EXPECT_EQ(TRYLOADSPRITE(entry.path().c_str(), 100), 1.0) << entry.path();
    EXPECT_LE(r->sprite_surfaces[100].width, 320) << entry.path();
    ++loaded;
  }
  EXPECT_GT(loaded, 0);
}

}  // namespace
