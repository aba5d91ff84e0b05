// Helpers for the media tests: where the generated files are, and readers for PNG and raw
// bytes that do not depend on the engine's own readers.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/pictures.h"

namespace media_test {

// The program folder: the environment (set by ctest) wins over the compile-time default.
inline std::filesystem::path bin_dir() {
  if (const char* env = std::getenv("QUORVEX_BIN_DIR"); env && *env) return env;
  return QUORVEX_BIN_DIR;
}

// The generator's executable, built beside the program folder by tools/mediagen.
inline std::filesystem::path mediagen_exe() {
  return bin_dir().parent_path() / "tools" / "mediagen" / "bin" / "mediagen";
}

inline std::vector<uint8_t> read_bytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel
  const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * w + x) * 4]; }
  uint8_t alpha(int x, int y) const { return at(x, y)[3]; }
};

// Reads any PNG as 8-bit RGBA; false when it is missing or unreadable.
inline bool read_png(const std::filesystem::path& p, Image& out) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, p.c_str())) return false;
  img.format = PNG_FORMAT_RGBA;
  out.w = int(img.width);
  out.h = int(img.height);
  out.rgba.assign(PNG_IMAGE_SIZE(img), 0);
  if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  return true;
}

inline uint32_t le32(const std::vector<uint8_t>& v, size_t at) {
  return uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 |
         uint32_t(v[at + 3]) << 24;
}

// Every file the generator writes, relative to the program folder.
inline std::vector<std::string> generated_files() {
  std::vector<std::string> names = {"PFont.bpa", "smalfont.bmp", "quorvex.png"};
  for (const PictureEntry& picture : kPictures)
    names.push_back(std::string("grafica/") + picture.name + ".png");
  return names;
}

}  // namespace media_test
