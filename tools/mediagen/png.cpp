// PNG encoding through libpng into memory. Nothing but the pixels goes into the file (no time
// chunk, fixed compression settings), so two runs write the same bytes.
#include <png.h>

#include <stdexcept>

#include "media.h"

namespace mediagen {

namespace {

void write_to_vector(png_structp png, png_bytep data, png_size_t len) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + len);
}

void flush_nothing(png_structp) {}

// Kept apart from the pixel conversion so that nothing set up before libpng's setjmp is
// changed after it.
void write_png_rows(const uint8_t* rows, int w, int h, bool opaque, std::vector<uint8_t>& out) {
  const int channels = opaque ? 3 : 4;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) throw std::runtime_error("png_create_write_struct failed");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("png_create_info_struct failed");
  }
  std::vector<png_bytep> row_ptrs(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    row_ptrs[size_t(y)] = const_cast<uint8_t*>(rows) + size_t(y) * w * channels;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng failed while encoding");
  }
  png_set_write_fn(png, &out, write_to_vector, flush_nothing);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_set_rows(png, info, row_ptrs.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
}

}  // namespace

std::vector<uint8_t> encode_png(const Canvas& c) {
  bool opaque = true;
  for (const Rgba& p : c.pixels())
    if (p.a != 255) opaque = false;
  const int channels = opaque ? 3 : 4;

  std::vector<uint8_t> rows(size_t(c.width()) * c.height() * channels);
  size_t k = 0;
  for (const Rgba& p : c.pixels()) {
    // Fully transparent pixels are stored as 0,0,0,0 so stray colours never hide in them.
    bool clear = p.a == 0;
    rows[k++] = clear ? 0 : p.r;
    rows[k++] = clear ? 0 : p.g;
    rows[k++] = clear ? 0 : p.b;
    if (channels == 4) rows[k++] = p.a;
  }

  std::vector<uint8_t> out;
  write_png_rows(rows.data(), c.width(), c.height(), opaque, out);
  return out;
}

}  // namespace mediagen
