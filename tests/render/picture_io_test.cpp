// The picture readers and writer: small fixtures made here, then the outside test sets.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "render/picture_fixtures.h"
#include "render/render.h"
#include "support/memory_limit.h"

using namespace render_test;

namespace {

// R | G << 8 | B << 16 | A << 24 of an image pixel.
uint32_t px(const RgbaImage& image, int x, int y) {
  const uint8_t* p = image.bytes + (static_cast<size_t>(y) * image.width + x) * 4;
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
constexpr uint32_t kClear = 0;
uint32_t opaque(uint32_t r, uint32_t g, uint32_t b) {
  return r | g << 8 | b << 16 | 0xFF000000u;
}

bool any_transparent(const RgbaImage& image) {
  for (int32_t i = 0; i < image.width * image.height; ++i)
    if (image.bytes[i * 4 + 3] == 0) return true;
  return false;
}

class PictureTest : public ::testing::Test {
 protected:
  std::string put_bmp(const BmpFixture& fixture, const char* name = "p.bmp") {
    std::string path = dir.file(name);
    EXPECT_TRUE(write_bytes(path, make_bmp(fixture)));
    return path;
  }
  std::string put_png(const PngFixture& fixture, const char* name = "p.png") {
    std::string path = dir.file(name);
    EXPECT_TRUE(write_png(path, fixture));
    return path;
  }
  TempFolder dir;
  RgbaImage image;
};

// 0x00RRGGBB as stored in a BMP palette or pixel.
constexpr uint32_t bgr(uint32_t r, uint32_t g, uint32_t b) {
  return r << 16 | g << 8 | b;
}

TEST_F(PictureTest, Bmp24And32BitRowsAreReadBottomFirstWithPadding) {
  for (uint16_t bits : {24, 32}) {
    BmpFixture s;
    s.width = 3;  // 9 or 12 bytes of pixels: rows of 12 either way
    s.height = 2;
    s.bits = bits;
    s.file_rows = {{bgr(1, 2, 3), bgr(4, 5, 6), bgr(7, 8, 9)},
                   {bgr(10, 11, 12), bgr(13, 14, 15), bgr(16, 17, 18)}};
    std::string path = put_bmp(s);
    EXPECT_EQ(std::filesystem::file_size(path), 54u + 2 * 12) << bits;
    ASSERT_EQ(read_bmp(image, path.c_str(), kNoKey), 1) << bits;
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    // The last row of the file is the top row of the picture.
    EXPECT_EQ(px(image, 0, 0), opaque(10, 11, 12)) << bits;
    EXPECT_EQ(px(image, 2, 0), opaque(16, 17, 18)) << bits;
    EXPECT_EQ(px(image, 0, 1), opaque(1, 2, 3)) << bits;
    EXPECT_EQ(px(image, 2, 1), opaque(7, 8, 9)) << bits;
  }
}

TEST_F(PictureTest, Bmp8BitUsesThePaletteAndRowsOfEightBytesForWidthFive) {
  BmpFixture s;
  s.width = 5;
  s.height = 1;
  s.bits = 8;
  s.palette = {bgr(0, 0, 0), bgr(255, 0, 0), bgr(0, 200, 0), bgr(1, 2, 3)};
  s.file_rows = {{3, 2, 1, 0, 3}};
  std::string path = put_bmp(s);
  EXPECT_EQ(std::filesystem::file_size(path), 54u + 16 + 8);
  ASSERT_EQ(read_bmp(image, path.c_str(), kNoKey), 1);
  EXPECT_EQ(px(image, 0, 0), opaque(1, 2, 3));
  EXPECT_EQ(px(image, 1, 0), opaque(0, 200, 0));
  EXPECT_EQ(px(image, 2, 0), opaque(255, 0, 0));
  EXPECT_EQ(px(image, 3, 0), opaque(0, 0, 0));
}

TEST_F(PictureTest, BmpKeyColourBecomesTransparentBlack) {
  BmpFixture s;
  s.width = 2;
  s.height = 1;
  s.file_rows = {{bgr(255, 0, 128), bgr(255, 0, 129)}};
  std::string path = put_bmp(s);
  ASSERT_EQ(read_bmp(image, path.c_str(), 0x8000FF), 1);
  EXPECT_EQ(px(image, 0, 0), kClear);
  EXPECT_EQ(px(image, 1, 0), opaque(255, 0, 129));
  ASSERT_EQ(read_bmp(image, path.c_str(), kNoKey), 1);
  EXPECT_EQ(px(image, 0, 0), opaque(255, 0, 128));
}

// A negative height marks rows stored top first; they load the right way up.
TEST_F(PictureTest, BmpNegativeHeightLoadsTopDown) {
  BmpFixture s;
  s.width = 1;
  s.height = -2;
  s.file_rows = {{bgr(1, 1, 1)}, {bgr(2, 2, 2)}};
  std::string path = put_bmp(s);
  ASSERT_EQ(read_bmp(image, path.c_str(), kNoKey), 1);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(px(image, 0, 0), opaque(1, 1, 1));
  EXPECT_EQ(px(image, 0, 1), opaque(2, 2, 2));
}

// A version 4/5 header is longer than 40 bytes; the palette follows it.
TEST_F(PictureTest, BmpPaletteFollowsALongerInfoHeader) {
  BmpFixture s;
  s.bits = 8;
  s.header_size = 124;
  s.palette = {bgr(9, 9, 9), bgr(40, 50, 60)};
  s.file_rows = {{1}};
  ASSERT_EQ(read_bmp(image, put_bmp(s).c_str(), kNoKey), 1);
  EXPECT_EQ(px(image, 0, 0), opaque(40, 50, 60));
}

TEST_F(PictureTest, DamagedBmpsAreRefusedAndLeaveTheImageEmpty) {
  struct Case {
    const char* what;
    BmpFixture fixture;
  };
  auto base = [] {
    BmpFixture s;
    s.width = 4;
    s.height = 2;
    return s;
  };
  std::vector<Case> cases;
  cases.push_back({"width 0", base()});
  cases.back().fixture.width = 0;
  cases.push_back({"negative width", base()});
  cases.back().fixture.width = -4;
  cases.push_back({"height 0", base()});
  cases.back().fixture.height = 0;
  cases.push_back({"offset inside the headers", base()});
  cases.back().fixture.offset_adjust = -10;
  cases.push_back({"offset past the end", base()});
  cases.back().fixture.offset_adjust = 1000;
  cases.push_back({"rows cut short", base()});
  cases.back().fixture.truncate_rows = 1;
  cases.push_back({"16 bits a pixel", base()});
  cases.back().fixture.bits = 16;
  cases.push_back({"run-length compressed", base()});
  cases.back().fixture.bits = 8;
  cases.back().fixture.palette = {0, 0};
  cases.back().fixture.compression = 1;
  cases.push_back({"palette index past the palette", base()});
  cases.back().fixture.bits = 8;
  cases.back().fixture.palette = {0, 0};
  cases.back().fixture.file_rows = {{0, 1, 2, 0}};
  cases.push_back({"wider than the cap", base()});
  cases.back().fixture.width = kPictureMaxSide + 1;
  cases.back().fixture.height = 1;
  cases.push_back({"taller than the cap (no rows stored)", base()});
  cases.back().fixture.height = -(kPictureMaxSide + 1);
  cases.back().fixture.truncate_rows =
      static_cast<int32_t>(bmp_row_length(4, 24)) * (kPictureMaxSide - 9);
  cases.push_back({"OS/2 header", base()});
  cases.back().fixture.header_size = 12;

  for (const Case& c : cases) {
    // Start from a loaded picture so the emptying is visible.
    BmpFixture good = base();
    ASSERT_EQ(read_bmp(image, put_bmp(good, "good.bmp").c_str(), kNoKey), 1);
    EXPECT_EQ(read_bmp(image, put_bmp(c.fixture).c_str(), kNoKey), 0) << c.what;
    EXPECT_EQ(image.width, 0) << c.what;
    EXPECT_EQ(image.height, 0) << c.what;
    EXPECT_EQ(image.capacity, 0) << c.what;
    EXPECT_EQ(image.bytes, nullptr) << c.what;
  }
}

TEST_F(PictureTest, HugeDimensionsInAShortFileAllocateNothingAbsurd) {
  // 2^31-1 x 2^31-1 at 32 bits: the byte count overflows 32 bits and the file holds none of it.
  BmpFixture s;
  s.width = 0x7FFFFFFF;
  s.height = 0;
  std::vector<uint8_t> bytes = make_bmp(s);
  bytes[22] = bytes[23] = bytes[24] = 0xFF;
  bytes[25] = 0x7F;
  std::string path = dir.file("huge.bmp");
  ASSERT_TRUE(write_bytes(path, bytes));
  EXPECT_EQ(read_bmp(image, path.c_str(), kNoKey), 0);
}

TEST_F(PictureTest, NotABmpAndMissingFileGiveZero) {
  ASSERT_TRUE(write_bytes(dir.file("x.bmp"), {'B', 'X', 1, 2, 3}));
  EXPECT_EQ(read_bmp(image, dir.file("x.bmp").c_str(), kNoKey), 0);
  ASSERT_TRUE(write_bytes(dir.file("short.bmp"), {'B', 'M', 1, 2}));
  EXPECT_EQ(read_bmp(image, dir.file("short.bmp").c_str(), kNoKey), 0);
  EXPECT_EQ(read_bmp(image, dir.file("none.bmp").c_str(), kNoKey), 0);
  EXPECT_EQ(read_png(image, dir.file("none.png").c_str(), kNoKey), 0);
  // A BMP is not a PNG and the other way round; libpng's line says which file it is about.
  EXPECT_EQ(read_png(image, dir.file("x.bmp").c_str(), kNoKey), 0);
  const std::string notes = dir.file("notes.png");
  ASSERT_TRUE(write_bytes(notes, std::vector<uint8_t>(32, 'n')));
  testing::internal::CaptureStderr();
  EXPECT_EQ(read_png(image, notes.c_str(), kNoKey), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "libpng error: " + notes + ": Not a PNG file\n");
}

TEST_F(PictureTest, ImageBufferIsReusedByCapacity) {
  BmpFixture big;
  big.width = 8;
  big.height = 8;
  BmpFixture small;
  small.width = 2;
  small.height = 3;
  ASSERT_EQ(read_bmp(image, put_bmp(big, "big.bmp").c_str(), kNoKey), 1);
  uint8_t* first = image.bytes;
  EXPECT_EQ(image.capacity, 8 * 8 * 4);
  ASSERT_EQ(read_bmp(image, put_bmp(small, "small.bmp").c_str(), kNoKey), 1);
  EXPECT_EQ(image.bytes, first);
  EXPECT_EQ(image.capacity, 8 * 8 * 4);
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 3);
  // A larger picture replaces the buffer with one of exactly the size needed.
  BmpFixture larger;
  larger.width = 9;
  larger.height = 9;
  ASSERT_EQ(read_bmp(image, put_bmp(larger, "larger.bmp").c_str(), kNoKey), 1);
  EXPECT_EQ(image.capacity, 9 * 9 * 4);
}

// The readers reuse the buffer without clearing it first, so a keyed pixel must be written as
// transparent black itself: here the buffer still holds the same picture read opaque.
TEST_F(PictureTest, KeyedPixelsAreClearedInAReusedBuffer) {
  BmpFixture bmp;
  bmp.width = 2;
  bmp.height = 1;
  bmp.file_rows = {{bgr(255, 0, 128), bgr(1, 2, 3)}};
  PngFixture png;
  png.width = 2;
  png.height = 1;
  png.rows = {{255, 0, 128, 1, 2, 3}};
  const std::string paths[] = {put_bmp(bmp), put_png(png)};
  for (const std::string& path : paths) {
    ASSERT_EQ(read_picture(image, path.c_str(), kNoKey), 1) << path;
    ASSERT_EQ(px(image, 0, 0), opaque(255, 0, 128)) << path;
    ASSERT_EQ(read_picture(image, path.c_str(), 0x8000FF), 1) << path;
    EXPECT_EQ(px(image, 0, 0), kClear) << path;
    EXPECT_EQ(px(image, 1, 0), opaque(1, 2, 3)) << path;
  }
}

// ---------------------------------------------------------------------------------------------
// PNG

PngFixture rgb_png(std::vector<std::vector<uint8_t>> rows, uint32_t width) {
  PngFixture s;
  s.width = width;
  s.height = static_cast<uint32_t>(rows.size());
  s.rows = std::move(rows);
  return s;
}

TEST_F(PictureTest, PngRgbAppliesTheKey) {
  PngFixture s = rgb_png({{255, 0, 128, 255, 0, 127, 10, 20, 30}}, 3);
  std::string path = put_png(s);
  ASSERT_EQ(read_png(image, path.c_str(), 0x8000FF), 1);
  EXPECT_EQ(px(image, 0, 0), kClear);
  EXPECT_EQ(px(image, 1, 0), opaque(255, 0, 127));
  EXPECT_EQ(px(image, 2, 0), opaque(10, 20, 30));
}

TEST_F(PictureTest, PngRgbaKeepsAlphaAndIgnoresTheKey) {
  PngFixture s;
  s.width = 3;
  s.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
  s.rows = {{255, 0, 128, 255, 1, 2, 3, 1, 4, 5, 6, 0}};
  ASSERT_EQ(read_png(image, put_png(s).c_str(), 0x8000FF), 1);
  EXPECT_EQ(px(image, 0, 0), opaque(255, 0, 128));
  EXPECT_EQ(px(image, 1, 0), 1u | 2u << 8 | 3u << 16 | 1u << 24);  // alpha 1 is opaque later
  EXPECT_EQ(px(image, 2, 0), 4u | 5u << 8 | 6u << 16);
}

TEST_F(PictureTest, PngGrayIgnoresTheKeyAndLowDepthsExpand) {
  PngFixture g8;
  g8.width = 2;
  g8.colour_type = PNG_COLOR_TYPE_GRAY;
  g8.rows = {{0, 77}};
  ASSERT_EQ(read_png(image, put_png(g8).c_str(), 0), 1);  // key 0 = black: not applied to gray
  EXPECT_EQ(px(image, 0, 0), opaque(0, 0, 0));
  EXPECT_EQ(px(image, 1, 0), opaque(77, 77, 77));

  PngFixture g2;
  g2.width = 4;
  g2.colour_type = PNG_COLOR_TYPE_GRAY;
  g2.bit_depth = 2;
  g2.rows = {{0b00011011}};
  ASSERT_EQ(read_png(image, put_png(g2, "g2.png").c_str(), kNoKey), 1);
  EXPECT_EQ(px(image, 0, 0), opaque(0, 0, 0));
  EXPECT_EQ(px(image, 1, 0), opaque(85, 85, 85));
  EXPECT_EQ(px(image, 2, 0), opaque(170, 170, 170));
  EXPECT_EQ(px(image, 3, 0), opaque(255, 255, 255));
}

TEST_F(PictureTest, Png16BitLoadsAsEightBits) {
  PngFixture s;
  s.width = 1;
  s.bit_depth = 16;
  s.rows = {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00}};
  ASSERT_EQ(read_png(image, put_png(s).c_str(), kNoKey), 1);
  EXPECT_EQ(px(image, 0, 0), opaque(0x12, 0xAB, 0xFF));
}

TEST_F(PictureTest, PngPaletteLoadsAsRgbOrRgbaWithTrns) {
  PngFixture s;
  s.width = 2;
  s.colour_type = PNG_COLOR_TYPE_PALETTE;
  s.palette = {{10, 20, 30}, {255, 0, 128}};
  s.rows = {{0, 1}};
  ASSERT_EQ(read_png(image, put_png(s).c_str(), 0x8000FF), 1);
  EXPECT_EQ(px(image, 0, 0), opaque(10, 20, 30));
  EXPECT_EQ(px(image, 1, 0), kClear);  // expanded to RGB, so the key applies

  s.trns_alpha = {0, 255};
  ASSERT_EQ(read_png(image, put_png(s, "t.png").c_str(), 0x8000FF), 1);
  EXPECT_EQ(px(image, 0, 0), 10u | 20u << 8 | 30u << 16);  // alpha 0 from tRNS
  EXPECT_EQ(px(image, 1, 0), opaque(255, 0, 128));         // RGBA: key not applied
}

TEST_F(PictureTest, PngRgbWithTrnsBecomesRgba) {
  PngFixture s = rgb_png({{1, 2, 3, 4, 5, 6}}, 2);
  s.gray_trns = true;
  s.trns_colour.red = 4;
  s.trns_colour.green = 5;
  s.trns_colour.blue = 6;
  ASSERT_EQ(read_png(image, put_png(s).c_str(), kNoKey), 1);
  EXPECT_EQ(px(image, 0, 0), opaque(1, 2, 3));
  EXPECT_EQ(px(image, 1, 0) >> 24, 0u);
}

TEST_F(PictureTest, PngGrayWithAlphaIsRefusedSilently) {
  PngFixture ga;
  ga.colour_type = PNG_COLOR_TYPE_GRAY_ALPHA;
  ga.rows = {{5, 255}};
  PngFixture gt;
  gt.colour_type = PNG_COLOR_TYPE_GRAY;
  gt.rows = {{5}};
  gt.gray_trns = true;
  gt.trns_colour.gray = 5;
  for (const PngFixture* s : {&ga, &gt}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(read_png(image, put_png(*s).c_str(), kNoKey), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
}

TEST_F(PictureTest, PngOverTheCapIsRefused) {
  PngFixture s;
  s.width = kPictureMaxSide + 1;
  s.colour_type = PNG_COLOR_TYPE_GRAY;
  s.rows = {std::vector<uint8_t>(s.width, 0)};
  EXPECT_EQ(read_png(image, put_png(s).c_str(), kNoKey), 0);
}

// Both sides within the cap, but more pixels than upper memory could ever hold as a surface.
TEST_F(PictureTest, PngOverThePixelCapIsRefused) {
  PngFixture s;
  s.width = kPictureMaxSide;
  s.height = kPictureMaxSide;
  s.colour_type = PNG_COLOR_TYPE_GRAY;
  s.rows.assign(s.height, std::vector<uint8_t>(s.width, 0));
  EXPECT_EQ(read_png(image, put_png(s).c_str(), kNoKey), 0);
  s.height = static_cast<uint32_t>(kPictureMaxPixels / kPictureMaxSide);
  s.rows.resize(s.height);
  EXPECT_EQ(read_png(image, put_png(s).c_str(), kNoKey), 1) << "the largest picture allowed";
}

// The crafted find: a PNG of 69 bytes (signature, header, 12 bytes of data, end) claiming the
// largest size allowed made the reader ask for all its rows before finding that the file holds
// none. Run in a fresh process so that its peak address space shows what the read committed.
int read_header_only_png() {
  TempFolder dir;
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&file](const char* type, const std::vector<uint8_t>& data) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    for (int i = 3; i >= 0; --i) file.push_back(static_cast<uint8_t>(n >> (8 * i)));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    file.insert(file.end(), body.begin(), body.end());
    uint32_t crc = 0xFFFFFFFFu;  // the chunk CRC: CRC-32 over type and data
    for (uint8_t b : body) {
      crc ^= b;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 3; i >= 0; --i) file.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  };
  const uint32_t w = kPictureMaxSide;
  const uint32_t h = static_cast<uint32_t>(kPictureMaxPixels / kPictureMaxSide);
  chunk("IHDR",
        {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 24),
         uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h), 8, PNG_COLOR_TYPE_RGB_ALPHA, 0, 0, 0});
  chunk("IDAT", {0x78, 0x9C, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00});
  chunk("IEND", {});
  const std::string path = dir.file("claim.png");
  if (!write_bytes(path, file)) return 2;
  RgbaImage image;
  const uint64_t before = test_support::peak_address_space();
  const int read = read_png(image, path.c_str(), kNoKey);
  const uint64_t after = test_support::peak_address_space();
  std::fprintf(stderr, "read %d from %zu bytes, peak grew by %llu KiB\n", read, file.size(),
               static_cast<unsigned long long>((after - before) >> 10));
  return read == 0 && after - before < (8u << 20) ? 0 : 1;
}

TEST(PngHeaderOnly, LargeClaimInATinyFileIsRefusedBeforeAnyAllocation) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(read_header_only_png()), testing::ExitedWithCode(0),
              "read 0 from 69 bytes");
}

TEST_F(PictureTest, ReadPictureTriesBmpThenPng) {
  BmpFixture b;
  std::string bmp = put_bmp(b);
  PngFixture p = rgb_png({{1, 2, 3}}, 1);
  // A PNG behind a .bmp name still loads: the readers go by content.
  std::string png = put_png(p, "looks.bmp");
  EXPECT_EQ(read_picture(image, bmp.c_str(), kNoKey), 1);
  EXPECT_EQ(read_picture(image, png.c_str(), kNoKey), 1);
  EXPECT_EQ(px(image, 0, 0), opaque(1, 2, 3));
}

// A name in another letter case loads, and the search's lines are those of the BMP reader's open
// alone: the PNG reader opens the same path without repeating them.
TEST_F(PictureTest, PictureInAnotherLetterCaseReportsItsSearchOnce) {
  PngFixture p = rgb_png({{1, 2, 3}}, 1);
  put_png(p, "shown.png");
  const std::string asked = dir.file("SHOWN.PNG");
  testing::internal::CaptureStdout();
  EXPECT_EQ(read_picture(image, asked.c_str(), kNoKey), 1);
  const std::string said = testing::internal::GetCapturedStdout();
  const std::string found = "can open(\"" + dir.file("shown.png") + "\", \"rb\");\n";
  EXPECT_NE(said.find(found), std::string::npos) << said;
  EXPECT_EQ(said.find(found), said.rfind(found)) << said;
}

// ---------------------------------------------------------------------------------------------
// The outside test sets.

std::string suite(const char* sub) {
  std::string base = shared_data();
  if (base.empty() || !std::filesystem::is_directory(base + "/" + sub)) return "";
  return base + "/" + sub;
}

enum class Outcome { opaque, transparent, refused };

// Every PngSuite picture is 32 x 32. Gray with alpha, also gray made so by a tRNS chunk, is
// refused; palette and RGB files with tRNS load with alpha; the sprite key (255, 0, 128) occurs
// in none of the RGB ones.
TEST(PngSuite, EveryFileLoadsOrIsRefusedByTheRules) {
  std::string folder = suite("pngsuite");
  if (folder.empty()) GTEST_SKIP() << "shared test data (pngsuite/) not found beside the checkout";
  const std::map<std::string, Outcome> expected = {
      {"basn0g01", Outcome::opaque},       {"basn0g02", Outcome::opaque},
      {"basn0g04", Outcome::opaque},       {"basn0g08", Outcome::opaque},
      {"basn0g16", Outcome::opaque},       {"basn2c08", Outcome::opaque},
      {"basn2c16", Outcome::opaque},       {"basn3p01", Outcome::opaque},
      {"basn3p02", Outcome::opaque},       {"basn3p04", Outcome::opaque},
      {"basn3p08", Outcome::opaque},       {"basn4a08", Outcome::refused},
      {"basn4a16", Outcome::refused},      {"basn6a08", Outcome::transparent},
      {"basn6a16", Outcome::transparent},  {"ftbbn0g01", Outcome::refused},
      {"ftbbn0g02", Outcome::refused},     {"ftbbn0g04", Outcome::refused},
      {"ftbbn2c16", Outcome::transparent}, {"ftbbn3p08", Outcome::transparent},
      {"ftbgn2c16", Outcome::transparent}, {"ftbgn3p08", Outcome::transparent},
      {"ftbrn2c08", Outcome::transparent}, {"ftbwn0g16", Outcome::refused},
      {"ftbwn3p08", Outcome::transparent}, {"ftbyn3p08", Outcome::transparent},
      {"ftp0n0g08", Outcome::opaque},      {"ftp0n2c08", Outcome::opaque},
      {"ftp0n3p08", Outcome::opaque},      {"ftp1n3p08", Outcome::transparent},
  };
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".png") continue;
    std::string name = entry.path().stem().string();
    // Interlaced files ("i" prefix) read exactly as their plain twins.
    std::string twin = name[0] == 'i' ? name.substr(1) : name;
    auto it = expected.find(twin);
    ASSERT_NE(it, expected.end()) << "no expectation for " << name;
    RgbaImage image;
    int got = read_picture(image, entry.path().c_str(), kDefaultSpriteKey);
    if (it->second == Outcome::refused) {
      EXPECT_EQ(got, 0) << name;
    } else {
      ASSERT_EQ(got, 1) << name;
      EXPECT_EQ(image.width, 32) << name;
      EXPECT_EQ(image.height, 32) << name;
      EXPECT_EQ(any_transparent(image), it->second == Outcome::transparent) << name;
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// Damaged files: refused or read, never a crash or a leak (the sanitizer build checks the
// latter).
TEST(PngSuite, DamagedPngsNeverCrash) {
  std::string folder = suite("png-crashers");
  if (folder.empty()) GTEST_SKIP() << "shared test data (png-crashers/) not found";
  RgbaImage image;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    int got = read_picture(image, entry.path().c_str(), kDefaultSpriteKey);
    if (got == 1) {
      EXPECT_GT(image.width, 0) << entry.path();
      EXPECT_LE(image.width, kPictureMaxSide) << entry.path();
    }
  }
}

TEST(BmpSuite, EveryFileIsReadOrRefusedCleanly) {
  std::string folder = suite("bmpsuite");
  if (folder.empty()) GTEST_SKIP() << "shared test data (bmpsuite/) not found";
  RgbaImage image;
  std::map<std::string, int> results;
  for (const char* sub : {"b", "q", "g"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/" + sub)) {
      int got = read_bmp(image, entry.path().c_str(), kNoKey);
      results[std::string(sub) + "/" + entry.path().filename().string()] = got;
      if (got == 1) {
        EXPECT_GT(image.width, 0);
        EXPECT_GT(image.height, 0);
      } else {
        EXPECT_EQ(image.bytes, nullptr);
      }
    }
  }
  // The good files this reader is made for load, with the colours the suite shows.
  for (const char* good : {"g/pal8.bmp", "g/pal8v4.bmp", "g/pal8v5.bmp", "g/pal8topdown.bmp",
                           "g/rgb24.bmp", "g/rgb32.bmp", "g/pal8w126.bmp"}) {
    EXPECT_EQ(results[good], 1) << good;
  }
  // Bad ones and the formats it does not decode are refused.
  for (const char* bad :
       {"b/badbitcount.bmp", "b/badwidth.bmp", "b/shortfile.bmp", "b/reallybig.bmp",
        "b/pal8badindex.bmp", "g/pal8rle.bmp", "g/pal4.bmp", "g/rgb16.bmp", "g/pal8os2.bmp"}) {
    EXPECT_EQ(results[bad], 0) << bad;
  }
  // Top-down and bottom-up versions of the same picture read alike.
  RgbaImage up, down;
  ASSERT_EQ(read_bmp(up, (folder + "/g/pal8.bmp").c_str(), kNoKey), 1);
  ASSERT_EQ(read_bmp(down, (folder + "/g/pal8topdown.bmp").c_str(), kNoKey), 1);
  ASSERT_EQ(up.width * up.height, down.width * down.height);
  EXPECT_EQ(0, std::memcmp(up.bytes, down.bytes, static_cast<size_t>(up.width) * up.height * 4));
  // So do the palette after a version 5 header and after the plain 40-byte one.
  RgbaImage v5;
  ASSERT_EQ(read_bmp(v5, (folder + "/g/pal8v5.bmp").c_str(), kNoKey), 1);
  EXPECT_EQ(0, std::memcmp(up.bytes, v5.bytes, static_cast<size_t>(up.width) * up.height * 4));
}

}  // namespace
