// Small picture files made by the render tests themselves: BMPs byte by byte, PNGs through
// libpng's writer, in a temporary folder that the fixture removes again.
#pragma once

#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace render_test {

inline void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A BMP description; `pixel` gives the stored bytes of a pixel (B, G, R[, X] or one index).
struct BmpFixture {
  int32_t width = 1;
  int32_t height = 1;
  uint16_t bits = 24;
  uint32_t compression = 0;
  uint32_t header_size = 40;
  std::vector<uint32_t> palette;  // entries 0x00RRGGBB
  // Pixel rows as stored in the file (file row 0 = first row in the file), each pixel as the
  // value to store: 0x00RRGGBB for 24/32 bits, the index for 8 bits.
  std::vector<std::vector<uint32_t>> file_rows;
  int32_t offset_adjust = 0;  // added to the correct pixel-data offset
  int32_t truncate_rows = 0;  // bytes cut off the end of the pixel data
};

inline uint32_t bmp_row_length(int32_t width, int bits) {
  return (static_cast<uint32_t>(width) * (bits / 8) + 3) & ~3u;
}

inline std::vector<uint8_t> make_bmp(const BmpFixture& s) {
  std::vector<uint8_t> info;
  put32(info, s.header_size);
  put32(info, static_cast<uint32_t>(s.width));
  put32(info, static_cast<uint32_t>(s.height));
  put16(info, 1);
  put16(info, s.bits);
  put32(info, s.compression);
  put32(info, 0);
  put32(info, 2835);
  put32(info, 2835);
  put32(info, static_cast<uint32_t>(s.palette.size()));
  put32(info, 0);
  while (info.size() < s.header_size) info.push_back(0);
  for (uint32_t e : s.palette) put32(info, e);

  std::vector<uint8_t> pixels;
  int32_t rows = s.height < 0 ? -s.height : s.height;
  uint32_t row_length = s.width > 0 ? bmp_row_length(s.width, s.bits) : 0;
  for (int32_t r = 0; r < rows; ++r) {
    size_t start = pixels.size();
    for (int32_t x = 0; x < s.width; ++x) {
      uint32_t v = r < static_cast<int32_t>(s.file_rows.size()) &&
                           x < static_cast<int32_t>(s.file_rows[r].size())
                       ? s.file_rows[r][x]
                       : 0;
      if (s.bits == 8) {
        pixels.push_back(static_cast<uint8_t>(v));
      } else {
        pixels.push_back(static_cast<uint8_t>(v));
        pixels.push_back(static_cast<uint8_t>(v >> 8));
        pixels.push_back(static_cast<uint8_t>(v >> 16));
        if (s.bits == 32) pixels.push_back(0x77);  // the unused byte is ignored
      }
    }
    while (pixels.size() - start < row_length) pixels.push_back(0xEE);
  }
  if (s.truncate_rows > 0) pixels.resize(pixels.size() - static_cast<size_t>(s.truncate_rows));

  std::vector<uint8_t> out;
  uint32_t offset = 14 + static_cast<uint32_t>(info.size());
  out.push_back('B');
  out.push_back('M');
  put32(out, offset + static_cast<uint32_t>(pixels.size()));
  put16(out, 0);
  put16(out, 0);
  put32(out, static_cast<uint32_t>(static_cast<int64_t>(offset) + s.offset_adjust));
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

struct PngFixture {
  uint32_t width = 1;
  uint32_t height = 1;
  int colour_type = PNG_COLOR_TYPE_RGB;
  int bit_depth = 8;
  // Packed sample rows exactly as libpng wants them (big-endian for 16 bits, packed below 8).
  std::vector<std::vector<uint8_t>> rows;
  std::vector<png_color> palette;
  std::vector<uint8_t> trns_alpha;  // palette tRNS
  bool gray_trns = false;           // gray / RGB tRNS with trns_colour
  png_color_16 trns_colour{};
};

inline bool write_png(const std::string& path, const PngFixture& s) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, s.width, s.height, s.bit_depth, s.colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!s.palette.empty())
    png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
  if (!s.trns_alpha.empty())
    png_set_tRNS(png, info, s.trns_alpha.data(), static_cast<int>(s.trns_alpha.size()), nullptr);
  if (s.gray_trns) png_set_tRNS(png, info, nullptr, 0, &s.trns_colour);
  png_write_info(png, info);
  for (const auto& row : s.rows) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

// A temporary folder for one test, removed with everything in it.
using test_support::TempFolder;

inline bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

inline std::vector<uint8_t> read_bytes(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    out.insert(out.end(), buffer, buffer + n);
  std::fclose(f);
  return out;
}

inline std::string shared_data() {
#ifdef QUORVEX_SHARED_DATA
  return QUORVEX_SHARED_DATA;
#else
  return "";
#endif
}

}  // namespace render_test
