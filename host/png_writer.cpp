// PNG screenshots through libpng.
#include "host/png_writer.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/files.h"

namespace host {

namespace {

// Installed as libpng's error handler. The message goes into the string passed as the error
// pointer, then png_longjmp jumps back to encode's setjmp, so this never returns to libpng.
void on_png_error(png_structp png, png_const_charp message) {
  auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
  if (reason) *reason = message;
  png_longjmp(png, 1);
}

// Warnings are dropped and do not stop the write.
void on_png_warning(png_structp, png_const_charp) {}

// The libpng part, kept free of objects with destructors because of its longjmp.
bool encode(FILE* file, const uint8_t* rgb, int width, int height, std::string* reason) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, reason, on_png_error, on_png_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Any libpng error after this point lands here with `reason` already filled in, and both
  // structures are freed before returning false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Rows are packed tightly at three bytes a pixel, so row y starts at y*width*3.
    png_write_row(png, rgb + size_t(y) * size_t(width) * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png_rgb565(const std::string& path, const uint16_t* pixels, int width, int height,
                      int stride, std::string& error) {
  // A stride smaller than the width would make rows overlap, so it is refused along with a null or
  // empty picture.
  if (!pixels || width <= 0 || height <= 0 || stride < width) {
    error = "no picture to write";
    return false;
  }
  // The frame is read at its stride but written packed, the row layout encode expects.
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgb565_to_rgb888(pixels[size_t(y) * size_t(stride) + size_t(x)],
                       &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]);
    }
  }
  // Encoded in memory, then written by the file layer's one way of replacing a file: whole or
  // not at all, and only over a regular file.
  char* encoded = nullptr;
  size_t encoded_size = 0;
  // open_memstream grows `encoded` as libpng writes. The buffer and size are only settled once the
  // stream is closed, which is why fclose comes before replace_file.
  FILE* file = open_memstream(&encoded, &encoded_size);
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  // This default reason stays when encode fails before libpng can report a message, for instance
  // when its structures cannot be created.
  std::string reason = "could not encode the picture";
  const bool ok = encode(file, rgb.data(), width, height, &reason);
  const bool closed = std::fclose(file) == 0;
  bool written = false;
  if (!ok) {
    error = reason;
  } else if (!closed) {
    error = std::strerror(errno);
  } else {
    written = replace_file(path, encoded, encoded_size, error);
  }
  // The buffer is the caller's to free on every path, including a failed encode or close.
  std::free(encoded);
  return written;
}

}  // namespace host
