// The engine's own picture readers accept every generated picture and the engine font, and
// see the same pixels as an independent PNG reader.
#include <gtest/gtest.h>

#include "media/media_test_util.h"
#include "render/render.h"

namespace {

TEST(EngineReadsMedia, EveryPictureLoadsWithItsPixels) {
  const auto dir = media_test::bin_dir();
  if (!std::filesystem::exists(dir / "grafica" / "n_00.png"))
    GTEST_SKIP() << "no generated pictures in " << dir << " (build 'media' first)";
  for (const std::string& rel : media_test::generated_files()) {
    if (rel.rfind("grafica/", 0) != 0) continue;
    const std::string path = (dir / rel).string();
    RgbaImage image;
    ASSERT_EQ(read_picture(image, path.c_str(), 0), 1) << rel;
    media_test::Image ref;
    ASSERT_TRUE(media_test::read_png(dir / rel, ref)) << rel;
    ASSERT_EQ(image.width, ref.w) << rel;
    ASSERT_EQ(image.height, ref.h) << rel;
    // Compare colour where the pixel is solid and the alpha everywhere.
    size_t mismatches = 0;
    for (size_t i = 0; i < ref.rgba.size(); i += 4) {
      if (image.bytes[i + 3] != ref.rgba[i + 3])
        ++mismatches;
      else if (ref.rgba[i + 3] == 255 &&
               (image.bytes[i] != ref.rgba[i] || image.bytes[i + 1] != ref.rgba[i + 1] ||
                image.bytes[i + 2] != ref.rgba[i + 2]))
        ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u) << rel;
  }
}

TEST(EngineReadsMedia, EngineFontIsReadAsA128By64Picture) {
  const auto path = media_test::bin_dir() / "smalfont.bmp";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no smalfont.bmp (build 'media' first)";
  RgbaImage image;
  ASSERT_EQ(read_bmp(image, path.string().c_str(), 0), 1);
  EXPECT_EQ(image.width, 128);
  EXPECT_EQ(image.height, 64);
  // With the key black, glyph 'A' (column 1, row 4) keeps its white pixels solid and its
  // empty corner transparent.
  auto px = [&](int x, int y) { return image.bytes + (size_t(y) * 128 + x) * 4; };
  const int ax = (65 % 16) * 8, ay = (65 / 16) * 8;
  EXPECT_EQ(px(ax + 2, ay)[0], 255);
  EXPECT_EQ(px(ax + 2, ay)[3], 255);
  EXPECT_EQ(px(ax + 7, ay + 7)[3], 0);
}

}  // namespace
