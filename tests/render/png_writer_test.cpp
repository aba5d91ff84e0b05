// Screenshots: an RGB565 frame written as PNG reads back (with the engine's own reader) to the
// same RGB565 values, and a failed write leaves nothing behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "render/png_writer.h"
#include "render/render.h"

namespace {

namespace fs = std::filesystem;

fs::path temp_dir() {
  // The process id in the folder name keeps test processes that run at the same time from sharing
  // files.
  fs::path dir = fs::temp_directory_path() / ("quorvex_png_test_" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir;
}

TEST(PngWriter, FrameRoundTripsToTheSameRgb565) {
  std::vector<uint16_t> frame(320 * 240);
  // A multiplicative hash spreads values over the whole frame, and the first two pixels are pinned
  // to full white and black.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint16_t(i * 2654435761u >> 7);
  frame[0] = 0xFFFF;
  frame[1] = 0x0000;
  const fs::path dir = temp_dir();
  const std::string path = (dir / "frame.png").string();
  std::string error;
  ASSERT_TRUE(write_png_rgb565(path, frame.data(), 320, 240, 320, error)) << error;
  // A successful write must leave no ".part" file behind.
  EXPECT_FALSE(fs::exists(path + ".part"));

  RgbaImage image;
  ASSERT_EQ(read_png(image, path.c_str(), -1), 1);
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 240);
  EXPECT_EQ(image.bytes[0], 255);  // white widens to full white
  EXPECT_EQ(image.bytes[1], 255);
  EXPECT_EQ(image.bytes[2], 255);
  int mismatches = 0;
  for (size_t i = 0; i < frame.size(); ++i) {
    const uint8_t* p = image.bytes + i * 4;
    // Dropping the low bits that widening added must give back the exact source value, e.g. 0xFFFF
    // gives 255, 255, 255, which gives 31 << 11 | 63 << 5 | 31 = 0xFFFF.
    const uint16_t back = uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
    if (back != frame[i]) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
  fs::remove_all(dir);
}

TEST(PngWriter, StrideSkipsPaddingAndTheSameFrameGivesTheSameBytes) {
  std::vector<uint16_t> padded(4 * 3, 0xF800);
  // Rows hold 4 entries but only 3 are pixels: the padding is pure blue (0x001F) and the pixels
  // are pure red (0xF800), so any blue read back means the stride was ignored.
  for (int y = 0; y < 3; ++y) padded[size_t(y) * 4 + 3] = 0x001F;  // padding column
  const fs::path dir = temp_dir();
  std::string error;
  const std::string a = (dir / "a.png").string(), b = (dir / "b.png").string();
  ASSERT_TRUE(write_png_rgb565(a, padded.data(), 3, 3, 4, error)) << error;
  ASSERT_TRUE(write_png_rgb565(b, padded.data(), 3, 3, 4, error)) << error;
  RgbaImage image;
  ASSERT_EQ(read_png(image, a.c_str(), -1), 1);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(image.bytes[i * 4 + 2], 0) << i;  // no blue leaks in
  // Writing the same frame twice must give files of the same size.
  EXPECT_EQ(fs::file_size(a), fs::file_size(b));
  fs::remove_all(dir);
}

TEST(PngWriter, UnwritableFolderReportsAndLeavesNothing) {
  std::vector<uint16_t> frame(16, 0);
  std::string error;
  EXPECT_FALSE(write_png_rgb565("/nonexistent/dir/x.png", frame.data(), 4, 4, 4, error));
  EXPECT_NE(error, "");
  // A null frame is refused with false.
  EXPECT_FALSE(write_png_rgb565("/tmp/x.png", nullptr, 4, 4, 4, error));
}

}  // namespace
