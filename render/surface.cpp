// BlitSurface: turning RGBA pictures and rectangles of the back buffer into RGB565 surfaces in
// upper memory, with the key colour already in place so that drawing is a straight copy.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/render.h"

void BlitSurface::reset() {
  width = 0;
  height = 0;
  if (pixels != nullptr) UpperFree(pixels);
  if (row_flags != nullptr) UpperFree(row_flags);
  pixels = nullptr;
  row_flags = nullptr;
  id = 0;
  has_key = false;
}

namespace {

// Takes pixels and row flags for a width x height surface from upper memory. On failure prints
// the loaders' message and leaves the surface reset.
bool allocate_surface(BlitSurface& s, int64_t width, int64_t height) {
  uint64_t pixel_bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 2;
  if (width >= 0 && height >= 0 && pixel_bytes <= 0xFFFFFFFFu) {
    s.pixels = static_cast<uint16_t*>(UpperMalloc(static_cast<uint32_t>(pixel_bytes)));
    s.row_flags = static_cast<uint8_t*>(UpperMalloc(static_cast<uint32_t>(height)));
  }
  if (s.pixels == nullptr || s.row_flags == nullptr) {
    std::printf("Out of memory\n");
    s.reset();
    return false;
  }
  return true;
}

}  // namespace

void surface_from_image(BlitSurface& surface, const RgbaImage& image, int32_t key) {
  surface_from_image(surface, image, key, 0, image.width - 1, 0, image.height - 1);
}

void surface_from_image(BlitSurface& surface, const RgbaImage& image, int32_t key, int32_t left,
                        int32_t right, int32_t top, int32_t bottom) {
  surface.key = rgb565_from_colour(static_cast<uint32_t>(key));
  surface.reset();
  if (right > image.width - 1) right = image.width - 1;
  if (bottom > image.height - 1) bottom = image.height - 1;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  int32_t w = right - left + 1;
  int32_t h = bottom - top + 1;
  if (w <= 0 || h <= 0 || image.bytes == nullptr) return;
  surface.width = w;
  surface.height = h;
  if (!allocate_surface(surface, w, h)) return;

  uint16_t* out = surface.pixels;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t flag = 0;
    const uint8_t* p = image.bytes + (static_cast<size_t>(top + y) * image.width + left) * 4;
    for (int32_t x = 0; x < w; ++x, p += 4) {
      if (p[3] == 0) flag = 1;
      *out++ = rgb565_of_rgba(p, surface.key);
    }
    surface.row_flags[y] = flag;
    if (flag) surface.has_key = true;
  }
}

void surface_from_screen(BlitSurface& surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                         int32_t key) {
  Gp2xVideo& video = gp2x_video();
  surface.reset();
  video.clean_data_cache();  // the back buffer may hold blitter output

  // The rectangle starts at x0, y0 whatever the order of the corners.
  int64_t w = static_cast<int64_t>(x0) - x1;
  int64_t h = static_cast<int64_t>(y0) - y1;
  if (w < 0) w = -w;
  if (h < 0) h = -h;
  surface.width = static_cast<int32_t>(w > INT32_MAX ? INT32_MAX : w);
  surface.height = static_cast<int32_t>(h > INT32_MAX ? INT32_MAX : h);
  int64_t cw = video.clip_width;
  int64_t ch = video.clip_height;
  if (x0 + w < 0 || x0 >= cw || y0 + h < 0 || y0 >= ch) return;  // wholly off: size, no pixels
  bool clipped = x0 < 0 || y0 < 0 || x0 + w > cw || y0 + h > ch;

  int32_t width = surface.width;
  int32_t height = surface.height;
  if (!allocate_surface(surface, w, h)) return;
  surface.width = width;
  surface.height = height;
  surface.key = rgb565_from_colour(static_cast<uint32_t>(key));
  size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (clipped) {
    for (size_t i = 0; i < count; ++i) surface.pixels[i] = surface.key;
  }
  std::memset(surface.row_flags, clipped ? 1 : 0, static_cast<size_t>(h));
  surface.has_key = clipped;

  int64_t left = x0 < 0 ? 0 : x0;
  int64_t right = x0 + w < cw ? x0 + w : cw;
  int64_t top = y0 < 0 ? 0 : y0;
  int64_t bottom = y0 + h < ch ? y0 + h : ch;
  for (int64_t y = top; y < bottom; ++y) {
    const uint16_t* src =
        video.back_virtual + (video.clip_y + y) * video.width + video.clip_x + left;
    uint16_t* dst = surface.pixels + (y - y0) * w + (left - x0);
    for (int64_t x = left; x < right; ++x) {
      uint16_t p = *src++;
      *dst++ = p;
      if (p == surface.key) {
        surface.row_flags[y - y0] = 1;
        surface.has_key = true;
      }
    }
  }
}
