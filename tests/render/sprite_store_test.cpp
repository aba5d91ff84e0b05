// The sprite store: loading through the media lookup, keys, the BMP writer and saving commands.
#include <gtest/gtest.h>

#include <filesystem>

#include "render/picture_fixtures.h"
#include "render/render_fixture.h"

using namespace render_test;

namespace {

class SpriteStoreTest : public RenderTest {
 protected:
  TempFolder dir;
};

TEST_F(SpriteStoreTest, RgbPngWithTheKeyColourLoadsTransparent) {
  PngFixture rgb;
  rgb.width = 2;
  rgb.rows = {{255, 0, 128, 10, 20, 30}};
  std::string path = dir.file("key.png");
  ASSERT_TRUE(write_png(path, rgb));
  LOADSPRITE(path.c_str(), 5);
  const BlitSurface& s = r->sprite_surfaces[5];
  ASSERT_NE(s.pixels, nullptr);
  EXPECT_TRUE(s.has_key);
  EXPECT_EQ(s.key, 0xF810);
  EXPECT_EQ(s.at(0, 0), 0xF810);
  EXPECT_EQ(s.row_flags[0], 1);
  EXPECT_EQ(r->sprite_width[5], 2);
  EXPECT_EQ(r->source_height[5], 1);

  // The same picture as RGBA with alpha 255 everywhere has no transparent pixel; alpha 1 is
  // opaque too.
  PngFixture rgba;
  rgba.width = 2;
  rgba.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
  rgba.rows = {{255, 0, 128, 255, 10, 20, 30, 1}};
  std::string path2 = dir.file("alpha.png");
  ASSERT_TRUE(write_png(path2, rgba));
  LOADSPRITE(path2.c_str(), 5);
  EXPECT_FALSE(r->sprite_surfaces[5].has_key);
  EXPECT_EQ(r->sprite_surfaces[5].at(1, 0), rgb565_from_colour(10 + 20 * 256 + 30 * 65536));
}

TEST_F(SpriteStoreTest, LoadSpriteFindsTheFileInAnyLetterCaseAndDraws) {
  PngFixture s;
  s.width = 2;
  s.height = 2;
  s.rows = {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 255, 255, 255}};
  ASSERT_TRUE(write_png(dir.file("n_menu.png"), s));
  LOADSPRITE(dir.file("N_MENU.PNG").c_str(), 1);
  ASSERT_NE(r->sprite_surfaces[1].pixels, nullptr);
  PLACESPRITE(1, 10, 20);
  EXPECT_EQ(pixel(10, 20), 0xF800);
  EXPECT_EQ(pixel(11, 20), 0x07E0);
  EXPECT_EQ(pixel(10, 21), 0x001F);
  EXPECT_EQ(pixel(11, 21), 0xFFFF);
}

TEST_F(SpriteStoreTest, MissingOrUnreadableFilesLeaveTheSlotEmpty) {
  PngFixture s;
  s.rows = {{1, 2, 3}};
  ASSERT_TRUE(write_png(dir.file("one.png"), s));
  LOADSPRITE(dir.file("one.png").c_str(), 2);
  ASSERT_NE(r->sprite_surfaces[2].pixels, nullptr);

  std::string missing = dir.file("missing.png");
  testing::internal::CaptureStdout();
  LOADSPRITE(missing.c_str(), 2);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("LOADSPRITE: failed to open file: " + missing + "\n"), std::string::npos)
      << out;
  EXPECT_EQ(r->sprite_surfaces[2].pixels, nullptr);
  EXPECT_EQ(r->sprite_width[2], -1);
  EXPECT_EQ(r->source_width[2], 0);

  ASSERT_TRUE(write_bytes(dir.file("junk.png"), {1, 2, 3, 4, 5}));
  EXPECT_EQ(TRYLOADSPRITE(dir.file("junk.png").c_str(), 2), 0.0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(TRYLOADSPRITE(missing.c_str(), 2), 0.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("LOADSPRITE"), std::string::npos);
  EXPECT_EQ(TRYLOADSPRITE(dir.file("one.png").c_str(), 2), 1.0);
}

TEST_F(SpriteStoreTest, TryLoadSpriteAlwaysUsesTheDefaultKey) {
  PngFixture s;
  s.width = 2;
  s.rows = {{255, 0, 128, 255, 0, 255}};
  std::string path = dir.file("k.png");
  ASSERT_TRUE(write_png(path, s));
  KEYCOLOUR(0xFF00FF);  // magenta
  LOADSPRITE(path.c_str(), 3);
  EXPECT_EQ(r->sprite_surfaces[3].at(0, 0), 0xF810);  // opaque here...
  EXPECT_EQ(r->sprite_surfaces[3].at(1, 0), rgb565_from_colour(0xFF00FF));
  EXPECT_EQ(r->sprite_surfaces[3].key, rgb565_from_colour(0xFF00FF));
  EXPECT_TRUE(r->sprite_surfaces[3].has_key);
  TRYLOADSPRITE(path.c_str(), 3);
  EXPECT_EQ(r->sprite_surfaces[3].key, 0xF810);  // ...and the default key there
  EXPECT_EQ(r->font_key, 0xFF00FF);
}

TEST_F(SpriteStoreTest, WriteBmpPadsRowsAndRoundTrips) {
  std::vector<uint16_t> values = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000,
                                  0x8410, 0x1234, 0xABCD, 0x0841, 0xF81F};
  make_sprite(4, 5, 2, values);
  std::string path = dir.file("out.bmp");
  SAVESPRITEBMP(path.c_str(), 4);
  std::vector<uint8_t> bytes = read_bytes(path);
  ASSERT_EQ(bytes.size(), 54u + 16 * 2);  // 5 * 3 = 15 bytes, padded to 16
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[28], 24);
  // Bottom row first: the first pixel in the file is the picture's row 1, column 0 (0x8410).
  EXPECT_EQ(bytes[54], 0x80);  // B = (p << 3) & 255
  EXPECT_EQ(bytes[55], 0x80);  // G = (p >> 3) & 0xFC
  EXPECT_EQ(bytes[56], 0x80);  // R = (p >> 8) & 0xF8
  RgbaImage back;
  ASSERT_EQ(read_bmp(back, path.c_str(), kNoKey), 1);
  ASSERT_EQ(back.width, 5);
  ASSERT_EQ(back.height, 2);
  for (int i = 0; i < 10; ++i) {
    const uint8_t* p = back.bytes + i * 4;
    EXPECT_EQ(rgb565_from_colour(p[0] + p[1] * 256u + p[2] * 65536u), values[i]) << i;
  }
}

TEST_F(SpriteStoreTest, SaveScreenAndFailures) {
  FILLBOX(0, 0, 1, 1, 0xFFFFFF);
  std::string path = dir.file("screen.bmp");
  SAVESCREENBMP(path.c_str());
  EXPECT_EQ(std::filesystem::file_size(path), 54u + 240 * 960);
  RgbaImage back;
  ASSERT_EQ(read_bmp(back, path.c_str(), kNoKey), 1);
  EXPECT_EQ(back.bytes[0], 248);

  std::string bad = dir.file("no/such/folder.bmp");
  testing::internal::CaptureStdout();
  SAVESCREENBMP(bad.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "can't write to file: " + bad + "\ncan't open out file " + bad + "\n");
  // An empty slot is a 0 x 0 picture: the 54 bytes of headers and no rows.
  testing::internal::CaptureStdout();
  SAVESPRITEBMP(dir.file("empty.bmp").c_str(), 999);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const std::vector<uint8_t> empty = read_bytes(dir.file("empty.bmp"));
  ASSERT_EQ(empty.size(), 54u);
  EXPECT_EQ(empty[0], 'B');
  EXPECT_EQ(empty[2], 54) << "file size";
  EXPECT_EQ(empty[10], 54) << "pixel offset";
  EXPECT_EQ(empty[14], 40) << "header size";
  EXPECT_EQ(empty[18] | empty[22], 0) << "width and height 0";
  EXPECT_EQ(empty[28], 24);
  // A surface with a size but no pixels (a capture wholly off the screen) is refused.
  testing::internal::CaptureStdout();
  EXPECT_EQ(write_bmp_pixels(nullptr, 3, 2, dir.file("sized.bmp").c_str()), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(std::filesystem::exists(dir.file("sized.bmp")));
}

// With upper memory used up the picture is not kept: "Out of memory", the surface reset, the
// slot's sizes those of the picture; captures and turns fail quietly the same way.
TEST_F(SpriteStoreTest, UpperMemoryExhausted) {
  PngFixture s;
  s.width = 4;
  s.height = 4;
  s.rows.assign(4, std::vector<uint8_t>(12, 90));
  std::string path = dir.file("p.png");
  ASSERT_TRUE(write_png(path, s));
  make_sprite(9, 4, 4, std::vector<uint16_t>(16, 0x1111));
  // Empty first, so that loading gives nothing back before it allocates.
  r->reset_slot(8);
  r->reset_slot(10);

  testing::internal::CaptureStdout();
  std::vector<void*> hog;
  for (uint32_t size = 1u << 24; size >= 1024; size /= 2) {
    while (void* p = UpperMalloc(size)) hog.push_back(p);
  }
  LOADSPRITE(path.c_str(), 8);
  CAPTURESPRITE(10, 0, 0, 8, 8);
  PLACESPRITETURNED(9, 50, 50, 45);
  std::string out = testing::internal::GetCapturedStdout();
  for (void* p : hog) UpperFree(p);

  EXPECT_NE(out.find("Out of memory\n"), std::string::npos);
  EXPECT_EQ(r->sprite_surfaces[8].pixels, nullptr);
  EXPECT_EQ(r->sprite_surfaces[8].width, 0);
  EXPECT_EQ(r->sprite_width[8], 4);
  EXPECT_EQ(r->sprite_surfaces[10].pixels, nullptr);
  EXPECT_EQ(count_not(0), 0);  // the turned copy was not drawn
  // With memory back, the same load works.
  LOADSPRITE(path.c_str(), 8);
  EXPECT_NE(r->sprite_surfaces[8].pixels, nullptr);
}

}  // namespace
