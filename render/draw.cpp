// Drawing sprites and primitives into the back buffer. Every command converts its numbers and
// clips once against the viewport (points and lines against the screen); the loops below then
// run over rectangles that are known to lie inside the back buffer. With the blend level at 0,
// copies and fills go to the blitter; blending, scaling and turning are software loops that
// store through the video output's pixel function.
#include <cmath>
#include <cstring>
#include <vector>

#include "gl/gl.h"
#include "render/render.h"

namespace {

// Positions and sizes pass through a 32-bit float and are then truncated (saturating).
int32_t coord(Number v) {
  return to_signed(static_cast<Number>(static_cast<float>(v)));
}
int32_t coord(float v) {
  return to_signed(static_cast<Number>(v));
}

BlitSurface* slot_surface(Number slot) {
  OpenGLRainbows* r = renderer();
  return r != nullptr ? r->sprite(to_signed(slot)) : nullptr;
}

inline uint16_t* back_pixel(Gp2xVideo& v, int64_t x, int64_t y) {
  return v.back_virtual + y * v.width + x;
}

// Software copy of an already clipped rectangle; key pixels are skipped whether or not the
// surface has transparent pixels.
void blend_copy(Gp2xVideo& v, const BlitSurface& s, int32_t sx, int32_t sy, int32_t x, int32_t y,
                int32_t w, int32_t h) {
  PixelFunction store = v.pixel_function;
  for (int32_t row = 0; row < h; ++row) {
    const uint16_t* src = s.pixels + static_cast<int64_t>(sy + row) * s.width + sx;
    uint16_t* dst = back_pixel(v, x, y + row);
    for (int32_t col = 0; col < w; ++col) {
      if (src[col] != s.key) store(dst + col, src[col]);
    }
  }
}

// One pixel in screen coordinates, through the pixel function, if it lies on the screen.
inline void plot(Gp2xVideo& v, int64_t x, int64_t y, uint16_t colour) {
  if (x >= 0 && x < v.width && y >= 0 && y < v.height)
    v.pixel_function(back_pixel(v, x, y), colour);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Drawing state

void set_blend(int32_t level) {
  gp2x_video().set_blend_level(static_cast<int16_t>(level));
}

void OpenGLRainbows::set_viewport(int32_t x, int32_t y, int32_t w, int32_t h) {
  Gp2xVideo& v = gp2x_video();
  if (w <= 0 || h <= 0) {
    w = v.width;
    h = v.height;
  }
  viewport_x = x;
  viewport_y = y;
  viewport_width = w;
  viewport_height = h;
  int32_t ox = x < 0 ? 0 : x;
  int32_t oy = y < 0 ? 0 : y;
  v.clip_x = ox;
  v.clip_y = oy;
  // An origin at or past the screen edge leaves a size of 0 or less: everything is clipped.
  v.clip_width = static_cast<int64_t>(ox) + w > v.width ? v.width - ox : w;
  v.clip_height = static_cast<int64_t>(oy) + h > v.height ? v.height - oy : h;
}

// ---------------------------------------------------------------------------------------------
// Surfaces

void draw_surface(const BlitSurface& s, int32_t x, int32_t y) {
  if (s.pixels == nullptr) return;
  Gp2xVideo& v = gp2x_video();
  int64_t skip_x = x < 0 ? -static_cast<int64_t>(x) : 0;
  int64_t right = static_cast<int64_t>(x) + s.width > v.clip_width
                      ? static_cast<int64_t>(v.clip_width) - x
                      : s.width;
  int64_t skip_y = y < 0 ? -static_cast<int64_t>(y) : 0;
  int64_t bottom = static_cast<int64_t>(y) + s.height > v.clip_height
                       ? static_cast<int64_t>(v.clip_height) - y
                       : s.height;
  int64_t w = right - skip_x;
  int64_t h = bottom - skip_y;
  if (w <= 0 || h <= 0) return;
  int32_t sx = static_cast<int32_t>(skip_x), sy = static_cast<int32_t>(skip_y);
  int32_t dx = static_cast<int32_t>(v.clip_x + x + skip_x);
  int32_t dy = static_cast<int32_t>(v.clip_y + y + skip_y);
  if (v.blend_level == 0) {
    uint32_t phys = upper_physical(s.pixels);
    if (s.has_key)
      v.blit_copy_keyed(phys, sx, sy, s.width * 2, dx, dy, static_cast<int32_t>(w),
                        static_cast<int32_t>(h), s.key);
    else
      v.blit_copy(phys, sx, sy, s.width * 2, dx, dy, static_cast<int32_t>(w),
                  static_cast<int32_t>(h));
    return;
  }
  blend_copy(v, s, sx, sy, dx, dy, static_cast<int32_t>(w), static_cast<int32_t>(h));
}

void stretch_surface(const BlitSurface& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (s.pixels == nullptr) return;
  Gp2xVideo& v = gp2x_video();
  int64_t ax = x0 < x1 ? x0 : x1, bx = x0 < x1 ? x1 : x0;
  int64_t ay = y0 < y1 ? y0 : y1, by = y0 < y1 ? y1 : y0;
  int64_t dw = bx - ax, dh = by - ay;
  if (dh == 0) return;
  int64_t skip_x = ax < 0 ? -ax : 0;
  int64_t visible_w = ((bx < v.clip_width ? bx : v.clip_width) - ax) - skip_x;
  int64_t skip_y = ay < 0 ? -ay : 0;
  int64_t bottom = by > v.clip_height ? v.clip_height - ay : dh;
  if (visible_w <= 0 || bottom - skip_y <= 0) return;

  // 16.16 steps; a size that does not divide 65,536 can repeat a pixel and drop the last one.
  int64_t x_step = 65536 / dw;
  int64_t y_step = 65536 / dh;
  // The source column of each visible column is the same on every row: worked out once.
  static thread_local std::vector<int32_t> columns;
  columns.resize(static_cast<size_t>(visible_w));
  for (int64_t i = 0; i < visible_w; ++i)
    columns[i] = static_cast<int32_t>((x_step * (skip_x + i) * s.width) >> 16);
  const int32_t* column = columns.data();
  const bool plain = v.blend_level == 0;
  const bool opaque = plain && !s.has_key;
  const uint16_t key = s.key;
  PixelFunction store = v.pixel_function;
  int64_t previous_row = -1;
  const uint16_t* previous_dst = nullptr;
  for (int64_t r = skip_y; r < bottom; ++r) {
    const int64_t row = (y_step * r * s.height) >> 16;
    const uint16_t* src = s.pixels + row * s.width;
    uint16_t* dst = back_pixel(v, v.clip_x + ax + skip_x, v.clip_y + ay + r);
    if (opaque) {
      // A row drawn from the same source row as the one above is a copy of it.
      if (row == previous_row) {
        std::memcpy(dst, previous_dst, static_cast<size_t>(visible_w) * 2);
      } else {
        for (int64_t i = 0; i < visible_w; ++i) dst[i] = src[column[i]];
      }
      previous_row = row;
      previous_dst = dst;
    } else if (plain) {
      for (int64_t i = 0; i < visible_w; ++i) {
        const uint16_t p = src[column[i]];
        if (p != key) dst[i] = p;
      }
    } else {
      for (int64_t i = 0; i < visible_w; ++i) {
        const uint16_t p = src[column[i]];
        if (p != key) store(dst + i, p);
      }
    }
  }
}

// The turn's sine, a polynomial in float arithmetic: exact 0 at 0 and 360 degrees, exact 1 at 90.
float turn_sine(float a) {
  // A huge or infinite angle would never come down by steps of 360.
  if (!std::isfinite(a)) return 0.0f;
  if (std::fabs(a) > 3.6e6f) a = std::fmod(a, 360.0f);
  while (a > 360.0f) a -= 360.0f;
  while (a < 0.0f) a += 360.0f;
  if (a > 180.0f) a = 180.0f - a;
  float x = a / 57.296f;
  float y = 1.2732446f * x - 0.40528795f * x * std::fabs(x);
  return 0.225f * (y * std::fabs(y) - y) + y;
}

void turn_surface(BlitSurface& t, const BlitSurface& s, float angle) {
  t.reset();
  if (s.pixels == nullptr) return;
  int32_t longer = s.width > s.height ? s.width : s.height;
  int64_t side = static_cast<int64_t>(longer) * 142 / 100;
  if (side <= 0) return;
  uint64_t bytes = static_cast<uint64_t>(side) * static_cast<uint64_t>(side) * 2;
  if (bytes > 0xFFFFFFFFu) return;
  t.pixels = static_cast<uint16_t*>(UpperMalloc(static_cast<uint32_t>(bytes)));
  t.row_flags = static_cast<uint8_t*>(UpperMalloc(static_cast<uint32_t>(side)));
  if (t.pixels == nullptr || t.row_flags == nullptr) {
    t.reset();  // not drawn, without a message
    return;
  }
  t.width = t.height = static_cast<int32_t>(side);
  t.key = s.key;
  int64_t sn = static_cast<int64_t>(turn_sine(angle) * 65536.0f);
  int64_t cs = static_cast<int64_t>(turn_sine(angle + 90.0f) * 65536.0f);
  int64_t half = side / 2;
  for (int64_t j = 0; j < side; ++j) {
    uint8_t flag = 0;
    int64_t dj = j - half;
    for (int64_t i = 0; i < side; ++i) {
      int64_t di = i - half;
      int64_t u = ((di * cs) >> 16) - ((dj * sn) >> 16) + s.width / 2;
      int64_t w = ((di * sn) >> 16) + ((dj * cs) >> 16) + s.height / 2;
      uint16_t p = (u >= 0 && u < s.width && w >= 0 && w < s.height)
                       ? s.at(static_cast<int32_t>(u), static_cast<int32_t>(w))
                       : s.key;
      t.pixels[j * side + i] = p;
      if (p == s.key) flag = 1;
    }
    t.row_flags[j] = flag;
    if (flag) t.has_key = true;
  }
}

void fill_rect(int32_t x_in, int32_t y_in, int32_t w_in, int32_t h_in, uint16_t colour) {
  Gp2xVideo& v = gp2x_video();
  int64_t x = x_in, y = y_in, w = w_in, h = h_in;
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
  }
  int64_t X = v.clip_x + x, Y = v.clip_y + y;
  if (X + w > static_cast<int64_t>(v.clip_x) + v.clip_width) w = v.clip_x + v.clip_width - X;
  if (Y + h > static_cast<int64_t>(v.clip_y) + v.clip_height) h = v.clip_y + v.clip_height - Y;
  if (w <= 0 || h <= 0) return;
  if (v.blend_level == 0) {
    v.blit_fill(static_cast<int32_t>(X), static_cast<int32_t>(Y), static_cast<int32_t>(w),
                static_cast<int32_t>(h), colour);
    return;
  }
  PixelFunction store = v.pixel_function;
  for (int64_t r = 0; r < h; ++r) {
    uint16_t* dst = back_pixel(v, X, Y + r);
    for (int64_t c = 0; c < w; ++c) store(dst + c, colour);
  }
}

void OpenGLRainbows::draw_extra(int32_t n) {
  BlitSurface* s = extra(n);
  if (s == nullptr || s->pixels == nullptr) return;
  Gp2xVideo& v = gp2x_video();
  int32_t w = s->width < v.clip_width ? s->width : v.clip_width;
  int32_t h = s->height < v.clip_height ? s->height : v.clip_height;
  if (w <= 0 || h <= 0) return;
  if (v.blend_level == 0) {
    uint32_t phys = upper_physical(s->pixels);
    if (s->has_key)
      v.blit_copy_keyed(phys, 0, 0, s->width * 2, v.clip_x, v.clip_y, w, h, s->key);
    else
      v.blit_copy(phys, 0, 0, s->width * 2, v.clip_x, v.clip_y, w, h);
    return;
  }
  blend_copy(v, *s, 0, 0, v.clip_x, v.clip_y, w, h);
}

// ---------------------------------------------------------------------------------------------
// Commands

void CLIPAREA(Number x, Number y, Number w, Number h) {
  if (OpenGLRainbows* r = renderer())
    r->set_viewport(to_signed(x), to_signed(y), to_signed(w), to_signed(h));
}

void BLENDLEVEL(Number value) {
  OpenGLRainbows* r = renderer();
  float a = static_cast<float>(value);
  if (std::isnan(a)) a = 0.0f;
  // Beyond -1..1 the level is that of -1 or 1.
  if (a > 1.0f) a = 1.0f;
  if (a < -1.0f) a = -1.0f;
  float c = 1.0f;
  if (a == 0.0f) {
    set_blend(0);
  } else {
    int32_t level = static_cast<int16_t>(static_cast<int32_t>(a * 255.0f));
    if (a < 0.0f && level > -1) level = -1;
    if (a > 0.0f && level < 1) level = 1;
    set_blend(level);
    c = std::fabs(a);
  }
  if (r != nullptr) r->colour_level = c;
  glColor4f(c, c, c, c);
}

void PLACESPRITE(Number slot, Number x, Number y) {
  if (BlitSurface* s = slot_surface(slot)) draw_surface(*s, coord(x), coord(y));
}

void PLACESPRITESIZED(Number slot, Number x, Number y, Number w, Number h) {
  BlitSurface* s = slot_surface(slot);
  if (s == nullptr) return;
  float fx = static_cast<float>(x), fy = static_cast<float>(y);
  stretch_surface(*s, coord(fx), coord(fy), coord(fx + static_cast<float>(w)),
                  coord(fy + static_cast<float>(h)));
}

// Scaled about the sprite's centre, from its source size.
void PLACESPRITEZOOM(Number slot, Number x, Number y, Number zoom_x, Number zoom_y) {
  OpenGLRainbows* r = renderer();
  BlitSurface* s = slot_surface(slot);
  if (s == nullptr) return;
  int32_t n = to_signed(slot);
  Number sw = r->source_width[n], sh = r->source_height[n];
  Number w = sw * zoom_x, h = sh * zoom_y;
  Number nx = x - (w - sw) / 2, ny = y - (h - sh) / 2;
  float fx = static_cast<float>(nx), fy = static_cast<float>(ny);
  stretch_surface(*s, coord(fx), coord(fy), coord(fx + static_cast<float>(w)),
                  coord(fy + static_cast<float>(h)));
}

void PLACESPRITETURNED(Number slot, Number x, Number y, Number angle) {
  PLACESPRITETURNZOOM(slot, x, y, angle, 1.0);
}

// The turned square keeps its centre where the unturned sprite's centre would be; a zoom other
// than 1 stretches the square to |zoom| times its side about that same centre.
void PLACESPRITETURNZOOM(Number slot, Number x, Number y, Number angle, Number zoom) {
  BlitSurface* s = slot_surface(slot);
  if (s == nullptr || s->pixels == nullptr) return;
  BlitSurface t;
  turn_surface(t, *s, static_cast<float>(angle));
  if (t.pixels == nullptr) return;
  if (zoom == 1.0) {
    draw_surface(t, coord(x) - (t.width - s->width) / 2, coord(y) - (t.height - s->height) / 2);
    return;
  }
  Number z = std::fabs(zoom);
  Number w = t.width * z, h = t.height * z;
  Number nx = x - (w - s->width) / 2, ny = y - (h - s->height) / 2;
  float fx = static_cast<float>(nx), fy = static_cast<float>(ny);
  stretch_surface(t, coord(fx), coord(fy), coord(fx + static_cast<float>(w)),
                  coord(fy + static_cast<float>(h)));
}

void PLOTPOINT(Number x, Number y, Number colour) {
  Gp2xVideo& v = gp2x_video();
  plot(v, static_cast<int64_t>(v.clip_x) + coord(x), static_cast<int64_t>(v.clip_y) + coord(y),
       rgb565_from_colour(to_unsigned(colour)));
}

namespace {

// q, r with a * b = q * c + r and 0 <= r < c, for 0 <= a <= c < 2^61 and b >= 0: the product may
// pass 64 bits (a line from one end of the coordinate range to the other), so it is built one
// bit of b at a time with the remainder kept below c. No 128-bit type: 32-bit ARM has none.
struct QuotientRemainder {
  int64_t q, r;
};
QuotientRemainder multiply_divide(int64_t a, int64_t b, int64_t c) {
  int64_t q = 0, r = 0;
  for (int bit = 62; bit >= 0; --bit) {
    q *= 2;
    r *= 2;
    if (r >= c) q += 1, r -= c;
    if ((b >> bit) & 1) {
      r += a;
      if (r >= c) q += 1, r -= c;
    }
  }
  return {q, r};
}

// Bresenham along a major axis a (the one with the larger distance da > 0) and a minor axis b,
// from a0, b0 in steps sa, sb. Only the steps whose major coordinate lies on the screen are run:
// the state at the first of them comes from the closed form of the error term, so a line whose
// ends lie far off the screen costs no more than one across it. Before step i the error is
// e0 + 2 db i - 2 da m, where m = ceil((2 db i - da) / (2 da)) minor steps have been taken; it
// always lies in (2 db - 2 da, 2 db]. With db i = q da + r (0 <= r < da), m is q, or q + 1 when
// 2 r > da, and the error follows without any product of two coordinates.
void line_steps(Gp2xVideo& v, bool x_major, int64_t a0, int64_t b0, int64_t da, int64_t db,
                int64_t sa, int64_t sb, uint16_t colour) {
  const int64_t a_limit = x_major ? v.width : v.height;
  int64_t first = 0;
  if (sa > 0 && a0 < 0) first = -a0;
  if (sa < 0 && a0 >= a_limit) first = a0 - (a_limit - 1);
  if (first > da) return;
  const QuotientRemainder steps = multiply_divide(db, first, da);
  const bool past_half = 2 * steps.r > da;
  const int64_t m = steps.q + (past_half ? 1 : 0);
  int64_t a = a0 + sa * first;
  int64_t b = b0 + sb * m;
  int64_t e = 2 * db - da + 2 * steps.r - (past_half ? 2 * da : 0);
  for (int64_t i = first; i <= da; ++i) {
    if (a < 0 || a >= a_limit) break;  // past the screen along the major axis: nothing follows
    if (x_major)
      plot(v, a, b, colour);
    else
      plot(v, b, a, colour);
    if (e > 0) {
      b += sb;
      e += 2 * db - 2 * da;
    } else {
      e += 2 * db;
    }
    a += sa;
  }
}

}  // namespace

// Bresenham on the truncated ends, both included; each pixel clipped to the screen only.
void PLOTLINE(Number x1_value, Number y1_value, Number x2_value, Number y2_value, Number colour) {
  Gp2xVideo& v = gp2x_video();
  uint16_t p = rgb565_from_colour(to_unsigned(colour));
  int64_t x = static_cast<int64_t>(v.clip_x) + coord(x1_value);
  int64_t y = static_cast<int64_t>(v.clip_y) + coord(y1_value);
  int64_t x2 = static_cast<int64_t>(v.clip_x) + coord(x2_value);
  int64_t y2 = static_cast<int64_t>(v.clip_y) + coord(y2_value);
  int64_t dx = x2 > x ? x2 - x : x - x2;
  int64_t dy = y2 > y ? y2 - y : y - y2;
  if (dx == 0 && dy == 0) {
    plot(v, x, y, p);
    return;
  }
  int64_t sx = x2 > x ? 1 : (x2 < x ? -1 : 0);
  int64_t sy = y2 > y ? 1 : (y2 < y ? -1 : 0);
  if (dy < dx)
    line_steps(v, true, x, y, dx, dy, sx, sy, p);
  else
    line_steps(v, false, y, x, dy, dx, sy, sx, p);
}

void FILLBOX(Number x, Number y, Number w, Number h, Number colour) {
  float fx = static_cast<float>(x), fy = static_cast<float>(y);
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // A negative size extends left or up from x, y, including column x or row y.
  if (fw < 0.0f) {
    fx = fx + fw + 1.0f;
    fw = -fw;
  }
  if (fh < 0.0f) {
    fy = fy + fh + 1.0f;
    fh = -fh;
  }
  fill_rect(coord(fx), coord(fy), coord(fw), coord(fh), rgb565_from_colour(to_unsigned(colour)));
}

Number READPOINT(Number x_value, Number y_value) {
  Gp2xVideo& v = gp2x_video();
  int64_t x = static_cast<int64_t>(v.clip_x) + to_signed(x_value);
  int64_t y = static_cast<int64_t>(v.clip_y) + to_signed(y_value);
  if (x < 0 || x >= v.width || y < 0 || y >= v.height || v.back_virtual == nullptr) return 0.0;
  return colour_from_rgb565(*back_pixel(v, x, y));
}

// Overlap in non-transparent pixels of two placed sprites, in plain pixel positions.
Number SPRITESTOUCH(Number slot1, Number x1_value, Number y1_value, Number slot2, Number x2_value,
                    Number y2_value) {
  const BlitSurface* a = slot_surface(slot1);
  const BlitSurface* b = slot_surface(slot2);
  if (a == nullptr || b == nullptr || a->pixels == nullptr || b->pixels == nullptr) return 0.0;
  int64_t x1 = to_signed(x1_value), y1 = to_signed(y1_value);
  int64_t x2 = to_signed(x2_value), y2 = to_signed(y2_value);
  int64_t left = x1 > x2 ? x1 : x2;
  int64_t right = x1 + a->width < x2 + b->width ? x1 + a->width : x2 + b->width;
  int64_t top = y1 > y2 ? y1 : y2;
  int64_t bottom = y1 + a->height < y2 + b->height ? y1 + a->height : y2 + b->height;
  if (left >= right || top > bottom) return 0.0;
  for (int64_t col = left; col < right; ++col) {
    for (int64_t row = top; row < bottom; ++row) {
      if (a->at(static_cast<int32_t>(col - x1), static_cast<int32_t>(row - y1)) != a->key &&
          b->at(static_cast<int32_t>(col - x2), static_cast<int32_t>(row - y2)) != b->key)
        return 1.0;
    }
  }
  return 0.0;
}
