// Triangle coverage on a 1/256-pixel grid and the span loops that colour it.
//
// Each row's span comes straight from the three edge functions: for an edge i -> j,
// E(P) = dx (Py - Yi) - dy (Px - Xi) is >= 0 on the inside of a clockwise triangle, and along a
// row it is linear in the pixel column, so the first and last covered column are one exact
// division each. Colours and texture coordinates are planes over the triangle, evaluated in
// double at the span's first pixel and stepped in fixed point along it.
#include "gl/raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gl {

namespace {

constexpr int64_t kSub = int64_t(1) << kSubpixelBits;
constexpr int64_t kHalf = kSub / 2;

int64_t floor_div(int64_t n, int64_t d) {  // d > 0
  int64_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}
int64_t ceil_div(int64_t n, int64_t d) {  // d > 0
  int64_t q = n / d;
  return (n % d != 0 && n > 0) ? q + 1 : q;
}

bool on_grid(float v) {
  return std::isfinite(v) && std::fabs(v) <= kGuardBand;
}

int64_t snap(float v) {
  return std::llround(static_cast<double>(v) * static_cast<double>(kSub));
}

// Pixel index p whose centre p * 256 + 128 is the first at or after the subpixel position v.
int64_t first_centre(int64_t v) {
  return ceil_div(v - kHalf, kSub);
}
int64_t last_centre(int64_t v) {
  return floor_div(v - kHalf, kSub);
}

// A colour channel 0..1 in 16-bit fixed point, stepped along a span.
constexpr int32_t kOne = 65536;

float unit(float v) {
  if (!(v > 0.0f)) return 0.0f;  // NaN too
  return v < 1.0f ? v : 1.0f;
}

// Ordered dither offsets in 16-bit fixed point: (k + 0.5) / 16 for the 4 x 4 Bayer matrix, so an
// exact RGB565 level stays exact and the mean over a tile is the unrounded value.
constexpr uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

int32_t clamp_fixed(double v) {
  if (!(v > -1073741824.0)) return -1073741824;  // NaN too
  if (v > 1073741824.0) return 1073741824;
  return static_cast<int32_t>(std::llround(v));
}

// Texture coordinates in 16.16 texels wrap modulo 2^32; with power-of-two sides up to 2^15 that
// is also modulo the texture, so the repeat survives the wrap.
uint32_t wrap_fixed(double v) {
  if (!std::isfinite(v)) return 0;
  double m = std::fmod(v, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<uint32_t>(static_cast<uint64_t>(m));
}

inline int32_t clamp_unit(int32_t c) {
  return c < 0 ? 0 : (c > kOne ? kOne : c);
}

struct SpanState {
  int32_t r, g, b, dr, dg, db;
  uint32_t u, v, du, dv;
  uint32_t z;  // depth in 16.16, 0 .. 65535.99
  int32_t dz;
  // Perspective: s q, t q (texels) and q at the first pixel and their steps.
  double sq, tq, q, dsq, dtq, dq;
};

struct SpanOptions {
  const RasterTexture* texture;
  uint16_t* depth;  // the span's first depth value; null without the depth test
  bool perspective;
};

template <bool kTextured, bool kDepth>
void fill_span(uint16_t* dst, int x, int count, const int32_t dither[4], SpanState s,
               const SpanOptions& o) {
  const RasterTexture& tex = *o.texture;
  const uint32_t wmask = (1u << tex.log2_width) - 1;
  const uint32_t hmask = (1u << tex.log2_height) - 1;
  for (int i = 0; i < count; ++i, ++x) {
    bool visible = true;
    if constexpr (kDepth) {
      const uint16_t z = static_cast<uint16_t>(s.z >> 16);
      visible = z < o.depth[i];
      if (visible) o.depth[i] = z;
      s.z = s.z + static_cast<uint32_t>(s.dz);
    }
    int32_t tr = 31, tg = 63, tb = 31;
    if constexpr (kTextured) {
      if (o.perspective) {
        if (visible && s.q > 0) {
          s.u = wrap_fixed(s.sq / s.q);
          s.v = wrap_fixed(s.tq / s.q);
        }
        s.sq += s.dsq;
        s.tq += s.dtq;
        s.q += s.dq;
      }
      const uint16_t t =
          tex.pixels[(((s.v >> 16) & hmask) << tex.log2_width) | ((s.u >> 16) & wmask)];
      tr = t >> 11;
      tg = (t >> 5) & 63;
      tb = t & 31;
      s.u += s.du;
      s.v += s.dv;
    }
    if (visible) {
      const int32_t d = dither[x & 3];
      const uint32_t red = static_cast<uint32_t>(tr * clamp_unit(s.r) + d) >> 16;
      const uint32_t green = static_cast<uint32_t>(tg * clamp_unit(s.g) + d) >> 16;
      const uint32_t blue = static_cast<uint32_t>(tb * clamp_unit(s.b) + d) >> 16;
      dst[i] = static_cast<uint16_t>(red << 11 | green << 5 | blue);
    }
    // Unsigned steps: a sliver's steep plane may run out of range past its one covered pixel.
    s.r = static_cast<int32_t>(static_cast<uint32_t>(s.r) + static_cast<uint32_t>(s.dr));
    s.g = static_cast<int32_t>(static_cast<uint32_t>(s.g) + static_cast<uint32_t>(s.dg));
    s.b = static_cast<int32_t>(static_cast<uint32_t>(s.b) + static_cast<uint32_t>(s.db));
  }
}

// A plane a(P) = a0 + gx (Px - X0) + gy (Py - Y0) over subpixel positions.
struct Plane {
  double a0 = 0, gx = 0, gy = 0;
  double at(const TriangleSetup& t, int64_t px, int64_t py) const {
    return a0 + gx * static_cast<double>(px - t.x[0]) + gy * static_cast<double>(py - t.y[0]);
  }
};

Plane plane(const TriangleSetup& t, double a0, double a1, double a2) {
  const double x1 = static_cast<double>(t.x[1] - t.x[0]), y1 = static_cast<double>(t.y[1] - t.y[0]);
  const double x2 = static_cast<double>(t.x[2] - t.x[0]), y2 = static_cast<double>(t.y[2] - t.y[0]);
  const double area = static_cast<double>(t.area2);
  Plane p;
  p.a0 = a0;
  p.gx = ((a1 - a0) * y2 - (a2 - a0) * y1) / area;
  p.gy = ((a2 - a0) * x1 - (a1 - a0) * x2) / area;
  return p;
}

}  // namespace

bool setup_triangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, int width,
                    int height, TriangleSetup& out) {
  const RasterVertex* v[3] = {&a, &b, &c};
  for (const RasterVertex* p : v) {
    if (!on_grid(p->x) || !on_grid(p->y)) return false;
  }
  if (width <= 0 || height <= 0) return false;
  for (int i = 0; i < 3; ++i) {
    out.x[i] = snap(v[i]->x);
    out.y[i] = snap(v[i]->y);
  }
  out.area2 =
      (out.x[1] - out.x[0]) * (out.y[2] - out.y[0]) - (out.x[2] - out.x[0]) * (out.y[1] - out.y[0]);
  if (out.area2 == 0) return false;
  out.corner[0] = 0;
  out.corner[1] = 1;
  out.corner[2] = 2;
  if (out.area2 < 0) {  // both facings are drawn: turn it clockwise
    std::swap(out.x[1], out.x[2]);
    std::swap(out.y[1], out.y[2]);
    std::swap(out.corner[1], out.corner[2]);
    out.area2 = -out.area2;
  }
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const int64_t dx = out.x[j] - out.x[i];
    const int64_t dy = out.y[j] - out.y[i];
    // With y down and the triangle clockwise, a left edge runs upwards and a top edge runs
    // to the right; centres exactly on any other edge belong to the neighbour.
    const bool top_left = dy < 0 || (dy == 0 && dx > 0);
    out.bias[i] = top_left ? 0 : 1;
  }
  int64_t min_x = out.x[0], max_x = out.x[0], min_y = out.y[0], max_y = out.y[0];
  for (int i = 1; i < 3; ++i) {
    min_x = std::min(min_x, out.x[i]);
    max_x = std::max(max_x, out.x[i]);
    min_y = std::min(min_y, out.y[i]);
    max_y = std::max(max_y, out.y[i]);
  }
  if (last_centre(max_x) < 0 || first_centre(min_x) > width - 1) return false;
  const int64_t first = std::max<int64_t>(first_centre(min_y), 0);
  const int64_t last = std::min<int64_t>(last_centre(max_y), height - 1);
  if (last < first) return false;
  out.first_row = static_cast<int>(first);
  out.last_row = static_cast<int>(last);
  out.width = width;
  return true;
}

bool row_span(const TriangleSetup& t, int y, int& x0, int& x1) {
  if (y < t.first_row || y > t.last_row) return false;
  const int64_t py = static_cast<int64_t>(y) * kSub + kHalf;
  int64_t lo = 0, hi = t.width - 1;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const int64_t dx = t.x[j] - t.x[i];
    const int64_t dy = t.y[j] - t.y[i];
    // E at column p is a p + c, with a = -dy * 256.
    const int64_t a = -dy * kSub;
    const int64_t c = dx * (py - t.y[i]) - dy * (kHalf - t.x[i]);
    if (a > 0) {
      lo = std::max(lo, ceil_div(t.bias[i] - c, a));
    } else if (a < 0) {
      hi = std::min(hi, floor_div(c - t.bias[i], -a));
    } else if (c < t.bias[i]) {
      return false;
    }
  }
  if (lo > hi) return false;
  x0 = static_cast<int>(lo);
  x1 = static_cast<int>(hi + 1);
  return true;
}

void draw_triangle(const RasterTarget& target, const RasterTexture& texture, RasterState state,
                   const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                   int provoking) {
  if (target.pixels == nullptr) return;
  TriangleSetup t;
  if (!setup_triangle(a, b, c, target.width, target.height, t)) return;
  const RasterVertex* given[3] = {&a, &b, &c};
  const RasterVertex* v[3] = {given[t.corner[0]], given[t.corner[1]], given[t.corner[2]]};

  // Colour planes in 16-bit fixed point; flat shading makes them constant.
  Plane colour[3];
  for (int ch = 0; ch < 3; ++ch) {
    auto channel = [ch](const RasterVertex* p) {
      return static_cast<double>(unit(ch == 0 ? p->r : ch == 1 ? p->g : p->b)) * kOne;
    };
    if (state.smooth) {
      colour[ch] = plane(t, channel(v[0]), channel(v[1]), channel(v[2]));
    } else {
      colour[ch].a0 = channel(given[provoking < 0 || provoking > 2 ? 2 : provoking]);
    }
  }
  const bool textured = texture.pixels != nullptr;
  const bool perspective = textured && state.perspective;
  const double sw = static_cast<double>(1 << texture.log2_width) * 65536.0;
  const double sh = static_cast<double>(1 << texture.log2_height) * 65536.0;
  auto finite = [](float f) { return std::isfinite(f) ? static_cast<double>(f) : 0.0; };
  Plane u, w, q;
  if (textured) {
    // Texel units in 16.16, so the sample is the integer part; with perspective, times q.
    double qs[3] = {1, 1, 1};
    if (perspective) {
      for (int k = 0; k < 3; ++k) qs[k] = finite(v[k]->q);
      q = plane(t, qs[0], qs[1], qs[2]);
    }
    u = plane(t, finite(v[0]->s) * sw * qs[0], finite(v[1]->s) * sw * qs[1],
              finite(v[2]->s) * sw * qs[2]);
    w = plane(t, finite(v[0]->t) * sh * qs[0], finite(v[1]->t) * sh * qs[1],
              finite(v[2]->t) * sh * qs[2]);
  }
  const bool depth = state.depth_test && target.depth != nullptr;
  Plane zp;
  if (depth) {
    // Depth in 16.16 of the buffer's 0 .. 65535, clamped at the corners.
    auto zf = [](const RasterVertex* p) {
      const double z = std::isfinite(p->z) ? static_cast<double>(p->z) : 1.0;
      return (z < 0 ? 0.0 : z > 1 ? 1.0 : z) * 65535.0 * 65536.0;
    };
    zp = plane(t, zf(v[0]), zf(v[1]), zf(v[2]));
  }

  SpanState s{};
  s.dr = clamp_fixed(colour[0].gx * kSub);
  s.dg = clamp_fixed(colour[1].gx * kSub);
  s.db = clamp_fixed(colour[2].gx * kSub);
  if (textured && !perspective) {
    s.du = wrap_fixed(u.gx * kSub);
    s.dv = wrap_fixed(w.gx * kSub);
  }
  if (perspective) {
    s.dsq = u.gx * kSub;
    s.dtq = w.gx * kSub;
    s.dq = q.gx * kSub;
  }
  if (depth) s.dz = clamp_fixed(zp.gx * kSub);
  int row0 = t.first_row, row1 = t.last_row;
  int col0 = 0, col1 = target.width;
  if (target.clip_x1 >= 0) {
    row0 = std::max(row0, target.clip_y0);
    row1 = std::min(row1, target.clip_y1 - 1);
    col0 = std::max(col0, target.clip_x0);
    col1 = std::min(col1, target.clip_x1);
  }
  SpanOptions options{&texture, nullptr, perspective};
  for (int y = row0; y <= row1; ++y) {
    int x0, x1;
    if (!row_span(t, y, x0, x1)) continue;
    x0 = std::max(x0, col0);
    x1 = std::min(x1, col1);
    if (x0 >= x1) continue;
    int32_t dither[4];
    for (int i = 0; i < 4; ++i)
      dither[i] = state.dither ? (2 * kBayer[y & 3][i] + 1) * 2048 : kOne / 2;
    const int64_t px = static_cast<int64_t>(x0) * kSub + kHalf;
    const int64_t py = static_cast<int64_t>(y) * kSub + kHalf;
    s.r = clamp_fixed(colour[0].at(t, px, py));
    s.g = clamp_fixed(colour[1].at(t, px, py));
    s.b = clamp_fixed(colour[2].at(t, px, py));
    const int64_t offset = static_cast<int64_t>(y) * target.width + x0;
    uint16_t* dst = target.pixels + offset;
    if (depth) {
      const double z = zp.at(t, px, py);
      s.z = static_cast<uint32_t>(z < 0 ? 0.0 : z > 4294967295.0 ? 4294967295.0 : z);
      options.depth = target.depth + offset;
    }
    if (textured) {
      if (perspective) {
        s.sq = u.at(t, px, py);
        s.tq = w.at(t, px, py);
        s.q = q.at(t, px, py);
        s.u = wrap_fixed(s.sq / s.q);
        s.v = wrap_fixed(s.tq / s.q);
      } else {
        s.u = wrap_fixed(u.at(t, px, py));
        s.v = wrap_fixed(w.at(t, px, py));
      }
      if (depth)
        fill_span<true, true>(dst, x0, x1 - x0, dither, s, options);
      else
        fill_span<true, false>(dst, x0, x1 - x0, dither, s, options);
    } else if (depth) {
      fill_span<false, true>(dst, x0, x1 - x0, dither, s, options);
    } else {
      fill_span<false, false>(dst, x0, x1 - x0, dither, s, options);
    }
  }
}

}  // namespace gl
