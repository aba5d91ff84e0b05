// PNG encoding through libpng, into memory; the file is written in one piece afterwards.
#include "render/png_writer.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/files.h"

namespace {

// Shared by the libpng callbacks: append_bytes appends each encoded piece to `out`, and
// on_png_error overwrites `reason` with libpng's message, which encode_png then reports.
struct EncodeState {
  std::vector<uint8_t>* out;
  std::string reason;
};

// Must not return: after storing the message it jumps back to the setjmp in encode_rows, which
// frees the structs and gives false.
void on_png_error(png_structp png, png_const_charp message) {
  static_cast<EncodeState*>(png_get_error_ptr(png))->reason = message;
  png_longjmp(png, 1);
}

// Warnings are dropped, so only an error stops an encoding.
void on_png_warning(png_structp, png_const_charp) {}

// libpng hands over the compressed stream in pieces, in order, so `out` holds the complete file
// once png_write_end returns.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  std::vector<uint8_t>& out = *static_cast<EncodeState*>(png_get_io_ptr(png))->out;
  out.insert(out.end(), data, data + length);
}

// Bytes go straight into memory, so there is nothing to flush.
void flush_nothing(png_structp) {}

// The libpng part, kept free of objects with destructors because of its longjmp.
bool encode_rows(const uint8_t* pixels, int width, int height, int channels, EncodeState* state) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, state, on_png_error, on_png_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Any libpng error lands here; `out` may then hold part of a file, which encode_png clears.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, state, append_bytes, flush_nothing);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  // Rows are packed with no padding: 100 pixels of 3 channels are 300 bytes a row.
  const size_t row_bytes = size_t(width) * size_t(channels);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, pixels + size_t(y) * row_bytes);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool encode_png(const uint8_t* pixels, int width, int height, int channels,
                std::vector<uint8_t>& out, std::string& error) {
  if (!pixels || width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
    error = "no picture to write";
    return false;
  }
  out.clear();
  // The default reason stands when encoding fails before libpng reports anything, such as when the
  // write struct cannot be created.
  EncodeState state{&out, "could not encode the picture"};
  if (!encode_rows(pixels, width, height, channels, &state)) {
    error = state.reason;
    // So a failure never leaves a partial PNG in `out`.
    out.clear();
    return false;
  }
  return true;
}

bool write_png_rgb565(const std::string& path, const uint16_t* pixels, int width, int height,
                      int stride, std::string& error) {
  if (!pixels || width <= 0 || height <= 0 || stride < width) {
    error = "no picture to write";
    return false;
  }
  // Packed RGB rows with the stride dropped, as encode_png takes them: 320 x 240 pixels need
  // 230400 bytes.
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgb565_to_rgb888(pixels[size_t(y) * size_t(stride) + size_t(x)],
                       &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]);
    }
  }
  std::vector<uint8_t> bytes;
  if (!encode_png(rgb.data(), width, height, 3, bytes, error)) return false;
  // Written by the file layer's one way of replacing a file: whole or not at all, and only over
  // a regular file.
  return replace_file(path, bytes.data(), bytes.size(), error);
}
