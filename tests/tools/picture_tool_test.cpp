// quorvex-tool picture: every refusal names its cause, with nothing else on either stream, and
// --out writes the kind of file its name ends in.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using tool_test::Bytes;
using tool_test::read_bytes;
using tool_test::run_tool;
using tool_test::tool_path;
using tool_test::ToolRun;

void put_le(Bytes& b, size_t at, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A 2 x 2 BMP header with the given bits a pixel and compression, followed by `body` bytes.
Bytes bmp(uint32_t bits, uint32_t compression, size_t body) {
  Bytes b(54 + body, 0);
  b[0] = 'B';
  b[1] = 'M';
  put_le(b, 2, uint32_t(b.size()), 4);
  put_le(b, 10, 54, 4);
  put_le(b, 14, 40, 4);
  put_le(b, 18, 2, 4);
  put_le(b, 22, 2, 4);
  put_le(b, 26, 1, 2);
  put_le(b, 28, bits, 2);
  put_le(b, 30, compression, 4);
  return b;
}

// The signature and an image header of the given colour type (the file ends there).
Bytes png_header(uint8_t depth, uint8_t colour) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',  0,      0, 0, 13, 'I', 'H', 'D', 'R', 0,
             0,    0,   4,   0,   0,    0,    4,    depth, colour, 0, 0, 0,  0,   0,   0,   0};
  return b;
}

// A PNG header of any size (the file ends after it).
Bytes png_sized(uint32_t width, uint32_t height, uint8_t colour) {
  Bytes b = png_header(8, colour);
  for (int i = 0; i < 4; ++i) {
    b[16 + i] = uint8_t(width >> (24 - 8 * i));
    b[20 + i] = uint8_t(height >> (24 - 8 * i));
  }
  return b;
}

class PictureTool : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(tool_path())) FAIL() << tool_path() << " is missing";
  }
  void write(const std::string& name, const Bytes& bytes) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  test_support::TempFolder folder_{"quorvex-picture"};
  fs::path dir_ = folder_.path();
};

TEST_F(PictureTool, RefusalsNameTheirCause) {
  write("gray_alpha.png", png_header(8, 4));
  write("deep.png", png_header(16, 2));
  write("damaged.png", png_header(8, 2));
  write("rle.bmp", bmp(8, 1, 16));
  write("565.bmp", bmp(16, 3, 16));
  write("plain16.bmp", bmp(16, 0, 16));
  write("mono.bmp", bmp(1, 0, 16));
  write("cut.bmp", bmp(24, 0, 2));
  write("notes.txt", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
  write("empty.png", Bytes{});
  fs::create_directory(dir_ / "folder.png");
  ASSERT_EQ(mkfifo((dir_ / "pipe.png").c_str(), 0600), 0);  // refused, never waited on
  // Refused for their size, a palette index or a header field, not for damage.
  write("many_pixels.png", png_sized(2048, 2048, 2));
  write("claims_more.png", png_sized(1000, 1000, 2));
  Bytes many_pixels_bmp = bmp(24, 0, 16);
  put_le(many_pixels_bmp, 18, 4096, 4);
  put_le(many_pixels_bmp, 22, 1024, 4);
  write("many_pixels.bmp", many_pixels_bmp);
  Bytes palette = bmp(8, 0, 8 + 8);  // two colours, then two rows of 4 bytes
  put_le(palette, 10, 62, 4);
  palette[62 + 1] = 5;
  write("palette.bmp", palette);
  Bytes header = bmp(24, 0, 16);
  put_le(header, 14, 200, 4);
  write("header.bmp", header);
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {
      {"gray_alpha.png", "gray with alpha PNG (use gray, RGB or RGBA)"},
      {"deep.png", "16-bit-a-channel PNG (use 8 bits a channel)"},
      {"damaged.png", "damaged PNG (its data cannot be read to the end)"},
      {"rle.bmp", "compressed BMP (compression 1; use an uncompressed 8-, 24- or 32-bit BMP)"},
      {"565.bmp", "compressed BMP (compression 3; use an uncompressed 8-, 24- or 32-bit BMP)"},
      {"plain16.bmp", "16-bit BMP (use 8, 24 or 32 bits a pixel)"},
      {"mono.bmp", "1-bit BMP (use 8, 24 or 32 bits a pixel)"},
      {"cut.bmp", "damaged BMP (its pixels run past the end of the file)"},
      {"notes.txt", "not a picture (neither a BMP nor a PNG)"},
      {"empty.png", "empty.png is an empty file"},
      {"folder.png", "folder.png is a folder, not a picture"},
      {"missing.png", "cannot open missing.png: No such file or directory"},
      {"pipe.png", "pipe.png is not a regular file"},
      {"many_pixels.png",
       "PNG of 2048 x 2048 pixels, larger than 4096 x 4096 or 2097152 pixels in all"},
      {"claims_more.png", "PNG claiming 1000 x 1000 pixels, more than its 33 bytes can hold"},
      {"many_pixels.bmp",
       "BMP of 4096 x 1024 pixels, outside 1 .. 4096 x 4096 or more than 2097152 pixels in all"},
      {"palette.bmp", "8-bit BMP with a pixel of colour 5 past its 2-colour palette"},
      {"header.bmp", "damaged BMP: its header size 200 runs past its pixel data offset 54"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const ToolRun r = run_tool(dir_, {"picture", c.file});
    EXPECT_EQ(r.status, 1);
    // The reason alone: no lookup lines, no library messages.
    EXPECT_EQ(r.err, std::string("refused: ") + c.reason + "\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(PictureTool, OutWritesTheKindItsNameEndsIn) {
  write("pic.bmp", [] {
    Bytes b = bmp(24, 0, 16);
    b[54] = 0xFF;  // one blue pixel
    return b;
  }());
  ToolRun r = run_tool(dir_, {"picture", "pic.bmp", "--out", "copy.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2x2 opaque\n");
  const Bytes png = read_bytes(dir_ / "copy.png");
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(Bytes(png.begin(), png.begin() + 4), (Bytes{0x89, 'P', 'N', 'G'}));
  // The PNG reads back as the same picture.
  r = run_tool(dir_, {"picture", "copy.png"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2x2 opaque\n");

  r = run_tool(dir_, {"picture", "pic.bmp", "--out", "COPY.BMP"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Bytes out = read_bytes(dir_ / "COPY.BMP");
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[0], 'B');
  EXPECT_EQ(out[1], 'M');

  r = run_tool(dir_, {"picture", "pic.bmp", "--out", "copy.gif"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--out wants a name ending in .png or .bmp"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "copy.gif"));
}

}  // namespace
