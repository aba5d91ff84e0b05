// Picture files: the BMP reader, the PNG reader (libpng) and the 24-bit BMP writer. Pictures come
// from outside, so every size is checked against the file and the size cap before anything is
// allocated; a refused file leaves nothing allocated and never stops the program.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/files.h"
#include "render/render.h"

// ---------------------------------------------------------------------------------------------
// RgbaImage

bool RgbaImage::resize(int32_t w, int32_t h, bool cleared) {
  if (w <= 0 || h <= 0 || w > kPictureMaxSide || h > kPictureMaxSide ||
      static_cast<int64_t>(w) * h > kPictureMaxPixels) {
    release();
    return false;
  }
  int64_t need = static_cast<int64_t>(w) * h * 4;
  if (need > capacity) {
    release();
    bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(need)));
    if (bytes == nullptr) return false;
    capacity = static_cast<int32_t>(need);
  }
  width = w;
  height = h;
  if (cleared) std::memset(bytes, 0, static_cast<size_t>(need));
  return true;
}

void RgbaImage::release() {
  std::free(bytes);
  bytes = nullptr;
  width = height = capacity = 0;
}

// ---------------------------------------------------------------------------------------------
// BMP reader

namespace {

bool read_u16(FILE* f, uint16_t& v) {
  uint8_t b[2];
  if (std::fread(b, 1, 2, f) != 2) return false;
  v = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool read_u32(FILE* f, uint32_t& v) {
  uint8_t b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
      (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return true;
}

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint32_t kBmpCompressionNone = 0;
constexpr uint32_t kBmpCompressionBitfields = 3;
constexpr uint32_t kBmpFileHeader = 14;
constexpr uint32_t kBmpInfoHeader = 40;

// Everything read_bmp needs from the headers, already checked against the file.
struct BmpLayout {
  int32_t width = 0;
  int32_t height = 0;  // absolute value
  bool top_down = false;
  uint32_t bytes_per_pixel = 0;
  uint32_t row_length = 0;
  uint32_t offset = 0;
  uint8_t* header = nullptr;  // offset - 14 bytes: the info header and the palette
  uint32_t header_bytes = 0;
  uint32_t palette_start = 0;  // within `header`
  uint32_t palette_entries = 0;
};

// Reads and checks the headers. False for anything this reader does not decode or that does not
// fit the file: headers shorter than 40 bytes (OS/2 files), an offset inside the headers or past
// the end, compressed data, sizes over the cap, rows the file does not hold.
bool read_bmp_headers(FILE* f, long file_size, BmpLayout& bmp) {
  uint8_t magic[2];
  if (std::fread(magic, 1, 1, f) != 1 || std::fread(magic + 1, 1, 1, f) != 1) return false;
  if (magic[0] != 'B' || magic[1] != 'M') return false;
  uint32_t file_size_field, offset;
  uint16_t reserved1, reserved2;
  if (!read_u32(f, file_size_field) || !read_u16(f, reserved1) || !read_u16(f, reserved2) ||
      !read_u32(f, offset))
    return false;
  if (offset < kBmpFileHeader + kBmpInfoHeader || offset > static_cast<uint64_t>(file_size))
    return false;

  bmp.offset = offset;
  bmp.header_bytes = offset - kBmpFileHeader;
  bmp.header = static_cast<uint8_t*>(std::malloc(bmp.header_bytes));
  if (bmp.header == nullptr) return false;
  // The 40 bytes of fields, each its own read, then the rest up to the pixel data.
  uint8_t* h = bmp.header;
  static const int kFieldSizes[] = {4, 4, 4, 2, 2, 4, 4, 4, 4, 4, 4};
  for (int size : kFieldSizes) {
    if (std::fread(h, 1, static_cast<size_t>(size), f) != static_cast<size_t>(size)) return false;
    h += size;
  }
  uint32_t rest = bmp.header_bytes - kBmpInfoHeader;
  if (rest > 0 && std::fread(h, 1, rest, f) != rest) return false;

  uint32_t header_size = le32(bmp.header);
  int32_t width = static_cast<int32_t>(le32(bmp.header + 4));
  int32_t height = static_cast<int32_t>(le32(bmp.header + 8));
  uint32_t bits = bmp.header[14] | (bmp.header[15] << 8);
  uint32_t compression = le32(bmp.header + 16);

  if (bits != 8 && bits != 24 && bits != 32) return false;
  // Older and newer info headers differ from byte 40 on; one shorter than 40 is another format.
  if (header_size < kBmpInfoHeader || header_size > bmp.header_bytes) return false;
  if (width <= 0 || height == 0 || width > kPictureMaxSide || height < -kPictureMaxSide ||
      height > kPictureMaxSide ||
      static_cast<int64_t>(width) * (height < 0 ? -int64_t{height} : height) > kPictureMaxPixels)
    return false;
  if (compression == kBmpCompressionBitfields && bits == 32) {
    // Channel masks follow the 40 bytes in every header version; only the usual B, G, R byte
    // order is decoded as such.
    if (bmp.header_bytes < kBmpInfoHeader + 12) return false;
    if (le32(bmp.header + 40) != 0x00FF0000 || le32(bmp.header + 44) != 0x0000FF00 ||
        le32(bmp.header + 48) != 0x000000FF)
      return false;
  } else if (compression != kBmpCompressionNone) {
    return false;
  }

  bmp.width = width;
  bmp.top_down = height < 0;
  bmp.height = height < 0 ? -height : height;
  bmp.bytes_per_pixel = bits / 8;
  bmp.row_length = (static_cast<uint32_t>(width) * bmp.bytes_per_pixel + 3) & ~3u;
  uint64_t pixel_bytes = static_cast<uint64_t>(bmp.row_length) * static_cast<uint32_t>(bmp.height);
  if (pixel_bytes > 0xFFFFFFFFu || offset + pixel_bytes > static_cast<uint64_t>(file_size))
    return false;
  if (bits == 8) {
    // The palette follows the info header, whatever its version.
    bmp.palette_start = header_size;
    bmp.palette_entries = (bmp.header_bytes - header_size) / 4;
  }
  return true;
}

long measure_file(FILE* f) {
  long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(f);
  if (std::fseek(f, here, SEEK_SET) != 0) return -1;
  return size;
}

}  // namespace

int read_bmp(RgbaImage& image, const char* path, int32_t key) {
  FILE* f = fopen_case(path, "rb");
  if (f == nullptr) return 0;
  BmpLayout bmp;
  uint8_t* rows = nullptr;
  bool ok = false;
  long file_size = measure_file(f);
  if (file_size >= 0 && read_bmp_headers(f, file_size, bmp) &&
      std::fseek(f, static_cast<long>(bmp.offset), SEEK_SET) == 0) {
    size_t pixel_bytes = static_cast<size_t>(bmp.row_length) * static_cast<size_t>(bmp.height);
    rows = static_cast<uint8_t*>(std::malloc(pixel_bytes));
    ok = rows != nullptr && std::fread(rows, 1, pixel_bytes, f) == pixel_bytes;
  }
  std::fclose(f);
  // Every pixel is written below (a keyed one as transparent black), so no clearing first.
  if (ok) ok = image.resize(bmp.width, bmp.height, false);

  const uint8_t* palette = bmp.header + bmp.palette_start;
  for (int32_t y = 0; ok && y < bmp.height; ++y) {
    // Rows are stored bottom first unless the height was negative.
    int32_t file_row = bmp.top_down ? y : bmp.height - 1 - y;
    const uint8_t* src = rows + static_cast<size_t>(file_row) * bmp.row_length;
    uint8_t* dst = image.bytes + static_cast<size_t>(y) * bmp.width * 4;
    for (int32_t x = 0; x < bmp.width; ++x, dst += 4) {
      uint32_t r, g, b;
      if (bmp.bytes_per_pixel == 1) {
        uint32_t index = src[x];
        if (index >= bmp.palette_entries) {
          ok = false;  // an index past the palette: the file is damaged
          break;
        }
        uint32_t e = le32(palette + index * 4);
        r = (e >> 16) & 255;
        g = (e >> 8) & 255;
        b = e & 255;
      } else {
        const uint8_t* p = src + static_cast<size_t>(x) * bmp.bytes_per_pixel;
        r = p[2];
        g = p[1];
        b = p[0];
      }
      if (key != kNoKey && static_cast<int64_t>(r + g * 256 + b * 65536) == key) {
        std::memset(dst, 0, 4);
        continue;
      }
      dst[0] = static_cast<uint8_t>(r);
      dst[1] = static_cast<uint8_t>(g);
      dst[2] = static_cast<uint8_t>(b);
      dst[3] = 255;
    }
  }
  std::free(rows);
  std::free(bmp.header);
  if (!ok) {
    image.release();
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// PNG reader

namespace {

constexpr png_alloc_size_t kPngChunkMax = 8u * 1024u * 1024u;
constexpr uint64_t kDeflateMaxRatio = 1032;

// What the PNG reader owns while it runs. Kept in one place so the error jump of libpng can
// release everything from a single spot.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  FILE* file = nullptr;
  png_bytep* row_pointers = nullptr;
  png_bytep pixels = nullptr;

  void destroy() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    png = nullptr;
    info = nullptr;
    if (file != nullptr) std::fclose(file);
    file = nullptr;
    std::free(row_pointers);
    row_pointers = nullptr;
    std::free(pixels);
    pixels = nullptr;
  }
};

// libpng's own reports, with the file they are about (the default ones name none).
void on_png_error(png_structp png, png_const_charp message) {
  std::fprintf(stderr, "libpng error: %s: %s\n", static_cast<const char*>(png_get_error_ptr(png)),
               message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp png, png_const_charp message) {
  std::fprintf(stderr, "libpng warning: %s: %s\n", static_cast<const char*>(png_get_error_ptr(png)),
               message);
}

// Decodes into the reader's buffers. Any libpng error jumps back here and gives false; the
// caller then releases the reader. No C++ object with a destructor lives across the jump.
bool png_decode(PngReader& r, const char* path, long file_size, png_uint_32& width,
                png_uint_32& height, size_t& row_bytes, int& channels) {
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, const_cast<char*>(path), on_png_error,
                                 on_png_warning);
  if (r.png == nullptr) return false;
  r.info = png_create_info_struct(r.png);
  if (r.info == nullptr) return false;
  if (setjmp(png_jmpbuf(r.png))) return false;

  // A damaged file may claim chunks of gigabytes; no picture of ours needs ancillary chunks
  // beyond a few megabytes, nor sides beyond the cap.
  png_set_user_limits(r.png, kPictureMaxSide, kPictureMaxSide);
  png_set_chunk_malloc_max(r.png, kPngChunkMax);
  // Ancillary chunks carry nothing this reader uses (only tRNS matters), and libpng clears a
  // buffer of the claimed size before it finds out that a damaged one is not there: skip them.
  static const png_byte kIgnored[] =
      "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0"
      "tEXt\0tIME\0zTXt";
  png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, kIgnored,
                              static_cast<int>(sizeof kIgnored / 5));
  png_init_io(r.png, r.file);
  png_read_info(r.png, r.info);
  // Refuse oversized pictures before any row is allocated, and pictures whose rows the file
  // cannot hold: deflate packs at most 1032 bytes into one, so a header that claims more pixel
  // data than that is a damaged (or hostile) file, however small.
  const png_uint_32 claimed_width = png_get_image_width(r.png, r.info);
  const png_uint_32 claimed_height = png_get_image_height(r.png, r.info);
  if (claimed_width > static_cast<png_uint_32>(kPictureMaxSide) ||
      claimed_height > static_cast<png_uint_32>(kPictureMaxSide) ||
      static_cast<int64_t>(claimed_width) * claimed_height > kPictureMaxPixels)
    return false;
  const uint64_t raw_bytes =
      static_cast<uint64_t>(png_get_rowbytes(r.png, r.info)) * claimed_height;
  if (raw_bytes > kDeflateMaxRatio * static_cast<uint64_t>(file_size)) return false;

  int colour_type = png_get_color_type(r.png, r.info);
  int depth = png_get_bit_depth(r.png, r.info);
  if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_expand(r.png);
  if (colour_type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand(r.png);
  if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_expand(r.png);
  if (depth == 16) png_set_strip_16(r.png);
  if (depth < 8) png_set_packing(r.png);
  // Interlaced files are de-interlaced by png_read_image; asking for it here keeps libpng quiet.
  png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);

  channels = png_get_channels(r.png, r.info);
  if (channels != 1 && channels != 3 && channels != 4) return false;  // gray + alpha
  depth = png_get_bit_depth(r.png, r.info);
  if (depth != 8) {
    std::printf("File %s has bit depth %d.\n", path, depth);
    std::printf("Only bit depth of 8 is supported.\n");
    return false;
  }
  colour_type = png_get_color_type(r.png, r.info);
  if (colour_type != PNG_COLOR_TYPE_GRAY && colour_type != PNG_COLOR_TYPE_RGB &&
      colour_type != PNG_COLOR_TYPE_RGB_ALPHA) {
    std::printf("File %s has unsupported color type.\n", path);
    std::printf("Types GRAY, RGB and RGB_ALPHA are supported.\n");
    return false;
  }
  width = png_get_image_width(r.png, r.info);
  height = png_get_image_height(r.png, r.info);
  row_bytes = png_get_rowbytes(r.png, r.info);
  if (height == 0 || width == 0) return false;

  r.row_pointers = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  r.pixels = static_cast<png_bytep>(std::malloc(row_bytes * height + 72));
  if (r.row_pointers == nullptr || r.pixels == nullptr) return false;
  for (png_uint_32 i = 0; i < height; ++i) r.row_pointers[i] = r.pixels + i * row_bytes;
  png_read_image(r.png, r.row_pointers);
  return true;
}

}  // namespace

int read_png(RgbaImage& image, const char* path, int32_t key) {
  PngReader r;
  // Found in any letter case like every other read, so a name in another case still loads; the
  // BMP reader's open of the same path has printed the search's diagnostics already.
  r.file = fopen_case_quietly(path, "rb");
  if (r.file == nullptr) return 0;
  png_uint_32 width = 0, height = 0;
  size_t row_bytes = 0;
  int channels = 0;
  const long file_size = measure_file(r.file);
  bool ok = file_size > 0 && png_decode(r, path, file_size, width, height, row_bytes, channels) &&
            image.resize(static_cast<int32_t>(width), static_cast<int32_t>(height), false);
  for (png_uint_32 y = 0; ok && y < height; ++y) {
    const uint8_t* src = r.pixels + y * row_bytes;
    uint8_t* dst = image.bytes + static_cast<size_t>(y) * width * 4;
    for (png_uint_32 x = 0; x < width; ++x, dst += 4) {
      if (channels == 4) {
        std::memcpy(dst, src + x * 4, 4);
      } else if (channels == 3) {
        const uint8_t* p = src + x * 3;
        if (key != kNoKey && p[0] + p[1] * 256 + p[2] * 65536 == key) {
          std::memset(dst, 0, 4);
          continue;
        }
        dst[0] = p[0];
        dst[1] = p[1];
        dst[2] = p[2];
        dst[3] = 255;
      } else {
        dst[0] = dst[1] = dst[2] = src[x];
        dst[3] = 255;
      }
    }
  }
  r.destroy();
  return ok ? 1 : 0;
}

int read_picture(RgbaImage& image, const char* path, int32_t key) {
  if (read_bmp(image, path, key) == 0 && read_png(image, path, key) == 0) return 0;
  return image.width > 0 && image.height > 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// BMP writer

namespace {

void put16(uint8_t*& p, uint32_t v) {
  *p++ = static_cast<uint8_t>(v);
  *p++ = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t*& p, uint32_t v) {
  put16(p, v & 0xFFFF);
  put16(p, v >> 16);
}

}  // namespace

int write_bmp(const BlitSurface& surface, const char* path) {
  return write_bmp_pixels(surface.pixels, surface.width, surface.height, path);
}

int write_bmp_pixels(const uint16_t* pixels, int32_t width, int32_t height, const char* path) {
  // An empty surface (0 wide or 0 high) is the 54 bytes of headers alone; a surface that has a
  // size but no pixels (a capture wholly off screen) has nothing to write.
  const bool empty = width == 0 || height == 0;
  if (width < 0 || height < 0 || (!empty && pixels == nullptr)) {
    std::printf("no picture to write: %s\n", path);
    return 0;
  }
  FILE* f = fopen_case(path, "wb");
  if (f == nullptr) f = std::fopen(path, "wb");
  if (f == nullptr) {
    std::printf("can't write to file: %s\n", path);
    std::printf("can't open out file %s\n", path);
    return 0;
  }
  uint32_t row_length = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  uint32_t pixel_bytes = row_length * static_cast<uint32_t>(height);

  uint8_t header[54];
  uint8_t* p = header;
  *p++ = 'B';
  *p++ = 'M';
  put32(p, 54 + pixel_bytes);
  put16(p, 0);
  put16(p, 0);
  put32(p, 54);
  put32(p, 40);
  put32(p, static_cast<uint32_t>(width));
  put32(p, static_cast<uint32_t>(height));
  put16(p, 1);
  put16(p, 24);
  put32(p, 0);  // no compression
  put32(p, 0);  // image size
  put32(p, 10000);
  put32(p, 10000);
  put32(p, 0);
  put32(p, 0);

  uint8_t* rows = empty ? nullptr : static_cast<uint8_t*>(std::calloc(pixel_bytes, 1));
  bool ok = empty || rows != nullptr;
  for (int32_t k = 0; ok && k < height; ++k) {
    const uint16_t* src = pixels + static_cast<size_t>(height - 1 - k) * width;
    uint8_t* dst = rows + static_cast<size_t>(k) * row_length;
    for (int32_t x = 0; x < width; ++x) {
      uint16_t px = src[x];
      *dst++ = static_cast<uint8_t>((px << 3) & 255);
      *dst++ = static_cast<uint8_t>((px >> 3) & 0xFC);
      *dst++ = static_cast<uint8_t>((px >> 8) & 0xF8);
    }
  }
  if (ok) {
    ok = std::fwrite(header, 1, sizeof header, f) == sizeof header &&
         (empty || std::fwrite(rows, 1, pixel_bytes, f) == pixel_bytes);
  }
  std::free(rows);
  if (std::fclose(f) != 0) ok = false;
  if (!ok) std::printf("can't write to file: %s\n", path);
  return ok ? 1 : 0;
}
