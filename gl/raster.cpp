// Triangle coverage on a 1/256-pixel grid and the span loops that colour it.
//
// Each row's span comes straight from the three edge functions: for an edge i -> j,
// E(P) = dx (Py - Yi) - dy (Px - Xi) is >= 0 on the inside of a clockwise triangle, and along a
// row it is linear in the pixel column, so the first and last covered column are one exact
// division each (a small triangle's are found by testing the centres of its box instead, which
// costs less than a division on the console). Colours and depth are planes over the triangle in
// integer fixed point (the console has no floating point, and integers draw the same pixels on
// every processor), evaluated at the span's first pixel and stepped along it. Texture coordinates
// are still planes in double.
#include "gl/raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "gl/reciprocal.h"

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
// The farthest depth of a corner: the buffer's 65535 in 1/256 levels.
constexpr float kFarthest = 65535.0f * 256.0f;

float unit(float v) {
  if (!(v > 0.0f)) return 0.0f;  // NaN too
  return v < 1.0f ? v : 1.0f;
}

// Ordered dither offsets in 16-bit fixed point: (k + 0.5) / 16 for the 4 x 4 Bayer matrix, so an
// exact RGB565 level stays exact and the mean over a tile is the unrounded value.
constexpr uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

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

// Widens the target's record of the pixels depth-tested drawing may have written.
inline void note_depth_box(const RasterTarget& target, int32_t col0, int32_t row0, int32_t col1,
                           int32_t row1) {
  int32_t* box = target.depth_box;
  if (box == nullptr) return;
  if (col0 < box[0]) box[0] = col0;
  if (row0 < box[1]) box[1] = row0;
  if (col1 > box[2]) box[2] = col1;
  if (row1 > box[3]) box[3] = row1;
}

// The fill rule's bias of an edge running dx, dy (subpixels, rows down) in a clockwise
// triangle: a left edge runs upwards and a top edge runs to the right, and centres exactly on
// them are the triangle's (0); centres on any other edge belong to the neighbour (1).
inline int32_t fill_bias(int32_t dx, int32_t dy) {
  return dy < 0 || (dy == 0 && dx > 0) ? 0 : 1;
}

// A small triangle's coverage without a division: the three edge functions of the clockwise
// triangle x, y (subpixels), less their biases, at the centre px, py, and their steps a column
// and a row. Within a box under 2^14 subpixels each way every function stays within 2^30.
inline void box_edges(const int32_t x[3], const int32_t y[3], int32_t px, int32_t py, int32_t e[3],
                      int32_t column_step[3], int32_t row_step[3]) {
  for (int i = 0; i < 3; ++i) {
    const int j = i == 2 ? 0 : i + 1;
    const int32_t dx = x[j] - x[i], dy = y[j] - y[i];
    e[i] = dx * (py - y[i]) - dy * (px - x[i]) - fill_bias(dx, dy);
    column_step[i] = -dy * static_cast<int32_t>(kSub);
    row_step[i] = dx * static_cast<int32_t>(kSub);
  }
}

// The covered run [x0, x1) of one row of a box of columns col0 .. col1, from box_edges'
// functions at col0; false when none. A centre is covered when none of the three functions has
// its sign bit set, and the run is one (a triangle is convex). The columns left are counted
// down, so each column costs one test.
[[gnu::always_inline]] inline bool box_span(int32_t e0, int32_t e1, int32_t e2,
                                            const int32_t column_step[3], int32_t col0,
                                            int32_t col1, int32_t& x0, int32_t& x1) {
  int32_t left = col1 - col0 + 1;
  bool found = (e0 | e1 | e2) >= 0;
  while (!found && --left > 0) {
    e0 += column_step[0];
    e1 += column_step[1];
    e2 += column_step[2];
    found = (e0 | e1 | e2) >= 0;
  }
  if (!found) return false;
  x0 = col1 + 1 - left;
  while (--left > 0) {
    e0 += column_step[0];
    e1 += column_step[1];
    e2 += column_step[2];
    if ((e0 | e1 | e2) < 0) break;
  }
  x1 = col1 + 1 - left;
  return true;
}

// The least and the greatest of three, compared in registers (std::min over a list walks it).
inline int32_t min_of(int32_t a, int32_t b, int32_t c) {
  return std::min(a, std::min(b, c));
}
inline int32_t max_of(int32_t a, int32_t b, int32_t c) {
  return std::max(a, std::max(b, c));
}

struct SpanState {
  int32_t r, g, b, dr, dg, db;
  uint32_t z;  // depth in 16.16, 0 .. 65535.99
  int32_t dz;
};

// Texture coordinates at a span's first pixel and their steps, apart from the colours and depth
// so that an untextured span copies and clears none of them.
struct TextureSpan {
  uint32_t u, v, du, dv;
  // Perspective: s q, t q (texels) and q at the first pixel and their steps.
  double sq, tq, q, dsq, dtq, dq;
};

struct SpanOptions {
  const RasterTexture* texture;
  uint16_t* depth;  // the span's first depth value; null without the depth test
  bool perspective;
  TextureSpan* coordinates;  // textured spans only
};

// A span's pixels. kGrey: the three colour planes are one (untextured), so one value is clamped
// a pixel. kDither false: the dither is the even 1/2 of no dither, a constant. Made inline where
// the caller's registers leave it room (the small triangle's loop); fill_span below is the same
// kept out of line.
template <bool kTextured, bool kDepth, bool kGrey = false, bool kDither = true>
[[gnu::always_inline]] inline void span_pixels(uint16_t* dst, int x, int count,
                                               const int32_t dither[4], const SpanState& start,
                                               const SpanOptions& o) {
  SpanState s = start;
  TextureSpan c{};
  if constexpr (kTextured) c = *o.coordinates;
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
        if (visible && c.q > 0) {
          c.u = wrap_fixed(c.sq / c.q);
          c.v = wrap_fixed(c.tq / c.q);
        }
        c.sq += c.dsq;
        c.tq += c.dtq;
        c.q += c.dq;
      }
      const uint16_t t =
          tex.pixels[(((c.v >> 16) & hmask) << tex.log2_width) | ((c.u >> 16) & wmask)];
      tr = t >> 11;
      tg = (t >> 5) & 63;
      tb = t & 31;
      c.u += c.du;
      c.v += c.dv;
    }
    if (visible) {
      const int32_t d = kDither ? dither[x & 3] : kOne / 2;
      const int32_t r = clamp_unit(s.r);
      const int32_t g = kGrey ? r : clamp_unit(s.g), b = kGrey ? r : clamp_unit(s.b);
      const uint32_t red = static_cast<uint32_t>(tr * r + d) >> 16;
      const uint32_t green = static_cast<uint32_t>(tg * g + d) >> 16;
      const uint32_t blue = static_cast<uint32_t>(tb * b + d) >> 16;
      dst[i] = static_cast<uint16_t>(red << 11 | green << 5 | blue);
    }
    // Unsigned steps: a sliver's steep plane may run out of range past its one covered pixel.
    s.r = static_cast<int32_t>(static_cast<uint32_t>(s.r) + static_cast<uint32_t>(s.dr));
    s.g = static_cast<int32_t>(static_cast<uint32_t>(s.g) + static_cast<uint32_t>(s.dg));
    s.b = static_cast<int32_t>(static_cast<uint32_t>(s.b) + static_cast<uint32_t>(s.db));
  }
}

// The span loops are kept out of the triangle's set-up (not inlined): on the console's processor
// the set-up's many 64-bit values would otherwise crowd the loop's registers onto the stack.
template <bool kTextured, bool kDepth, bool kGrey = false>
[[gnu::noinline]] void fill_span(uint16_t* dst, int x, int count, const int32_t dither[4],
                                 const SpanState& start, const SpanOptions& o) {
  span_pixels<kTextured, kDepth, kGrey>(dst, x, count, dither, start, o);
}

// An untextured span of one colour: its four dithered pixels (by column modulo 4) repeat, so
// each pixel is a store (and the depth test).
template <bool kDepth>
[[gnu::noinline]] void fill_flat_span(uint16_t* dst, int x, int count, const uint16_t pixel[4],
                                      const SpanState& start, const SpanOptions& o) {
  uint32_t z = start.z;
  // The four pixels in the order the span meets them, turned one on at each pixel.
  uint16_t p0 = pixel[x & 3], p1 = pixel[(x + 1) & 3], p2 = pixel[(x + 2) & 3],
           p3 = pixel[(x + 3) & 3];
  int i = 0;
  if constexpr (!kDepth) {
    for (; i + 4 <= count; i += 4) {
      dst[i] = p0;
      dst[i + 1] = p1;
      dst[i + 2] = p2;
      dst[i + 3] = p3;
    }
  }
  for (; i < count; ++i) {
    const uint16_t p = p0;
    p0 = p1;
    p1 = p2;
    p2 = p3;
    p3 = p;
    if constexpr (kDepth) {
      const uint16_t level = static_cast<uint16_t>(z >> 16);
      z += static_cast<uint32_t>(start.dz);
      if (!(level < o.depth[i])) continue;
      o.depth[i] = level;
    }
    dst[i] = p;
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

// The same in integers, for values of up to 2^24 units (colours in 1/65536, depth in 1/256 of
// a buffer level): the gradients per subpixel carry kGradientBits fraction bits. On the
// screen's scale every product fits 64 bits; a giant or sliver triangle that would overflow
// has its values saturated instead, as the double planes were clamped.
constexpr int kGradientBits = 20;
constexpr int64_t kGradientLimit = int64_t(1) << 40;  // whole units per subpixel
constexpr int64_t kSaturated = int64_t(1) << 60;

// a * b, or +-kSaturated where that would not fit.
int64_t saturating_product(int64_t a, int64_t b) {
  int64_t p;
  if (!__builtin_mul_overflow(a, b, &p) && p < kSaturated && p > -kSaturated) return p;
  return (a > 0) == (b > 0) ? kSaturated : -kSaturated;
}

struct FixedPlane {
  int64_t a0 = 0, gx = 0, gy = 0;
  // The value at a subpixel position, in units of 2^-extra (extra <= 8), rounded.
  int64_t at(const TriangleSetup& t, int64_t px, int64_t py, int extra) const {
    if (gx == 0 && gy == 0) return a0 * (int64_t(1) << extra);
    const int64_t sum = saturating_product(gx, px - t.x[0]) + saturating_product(gy, py - t.y[0]);
    const int shift = kGradientBits - extra;
    return a0 * (int64_t(1) << extra) + ((sum + (int64_t(1) << (shift - 1))) >> shift);
  }
  // The step from one pixel to the next along a row, in units of 2^-extra.
  int64_t step(int extra) const { return gx >> (kGradientBits - kSubpixelBits - extra); }
};

// A plane's value at the first pixel of each span, as FixedPlane::at gives it, without its two
// saturating products a span: the sum gx (px - X0) + gy (py - Y0) with the rows' share stepped
// down the rows. With both gradients below 2^29 and every coordinate within the guard band
// (2^29) each factor fits 32 bits and no product reaches 2^59, so the console makes each in one
// 32 x 32 -> 64 multiplication and nothing saturates; steeper planes (slivers) ask
// FixedPlane::at. kExtra: the value in units of 2^-kExtra.
template <int kExtra>
class SpanStart {
 public:
  // Unused (`used` false), it is left unset.
  SpanStart(const FixedPlane& p, const TriangleSetup& t, int32_t first_py, bool used)
      : plane_(&p), setup_(&t) {
    if (!used) return;
    constexpr int64_t kSteep = int64_t(1) << 29;
    stepped_ = p.gx < kSteep && p.gx > -kSteep && p.gy < kSteep && p.gy > -kSteep;
    if (!stepped_) return;
    start_ = p.a0 * (int64_t(1) << kExtra);
    gx_ = static_cast<int32_t>(p.gx);
    x0_ = t.x[0];
    const auto gy = static_cast<int32_t>(p.gy);
    row_ = int64_t{gy} * (first_py - t.y[0]) + (int64_t(1) << (kShift - 1));
    row_step_ = int64_t{gy} * static_cast<int32_t>(kSub);
  }
  // The value at column px of the current row (py its centre).
  int64_t at(int32_t px, int32_t py) const {
    if (!stepped_) return plane_->at(*setup_, px, py, kExtra);
    return stepped_at(px);
  }
  // The same for a plane known to be stepped().
  int64_t stepped_at(int32_t px) const {
    return start_ + ((int64_t{gx_} * (px - x0_) + row_) >> kShift);
  }
  void next_row() { row_ += row_step_; }
  // Whether the plane is tame enough to be stepped (see above).
  bool stepped() const { return stepped_; }

 private:
  static constexpr int kShift = kGradientBits - kExtra;
  const FixedPlane* plane_;
  const TriangleSetup* setup_;
  bool stepped_ = false;
  int32_t gx_ = 0, x0_ = 0;
  int64_t start_ = 0, row_ = 0, row_step_ = 0;
};

// 1 / d for d > 0 as inverse * 2^-(30 + bits): d brought to 32 significant bits, so that one
// division a triangle serves every gradient of it.
struct Reciprocal {
  uint32_t inverse = 0;  // 2^30 .. 2^31
  int bits = 1;          // d < 2^bits
};

Reciprocal reciprocal_of(int64_t d) {
  Reciprocal r;
  const auto u = static_cast<uint64_t>(d);
  // In two 32-bit halves: the console's processor counts leading zeros of one word at a time.
  const auto high = static_cast<uint32_t>(u >> 32);
  r.bits = high != 0 ? 64 - __builtin_clz(high) : 32 - __builtin_clz(static_cast<uint32_t>(u));
  const uint64_t normal = r.bits > 32 ? u >> (r.bits - 32) : u << (32 - r.bits);
  r.inverse = quarter_reciprocal(static_cast<uint32_t>(normal));
  return r;
}

// n * 2^kGradientBits / d, rounded towards zero, within +-kGradientLimit whole units, for
// |n| < 2^57: the product with the inverse in two 32-bit halves, so no 128-bit type is needed.
int64_t gradient(int64_t n, const Reciprocal& d) {
  const bool negative = n < 0;
  const uint64_t m = negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  // Each a 32 x 32 -> 64 multiplication, one instruction on the console.
  const uint64_t lo = uint64_t{static_cast<uint32_t>(m)} * d.inverse;        // < 2^63
  const uint64_t hi = uint64_t{static_cast<uint32_t>(m >> 32)} * d.inverse;  // < 2^56
  const int shift = 10 + d.bits;                                             // 11 .. 73
  const uint64_t limit = static_cast<uint64_t>(kGradientLimit) << kGradientBits;
  uint64_t g;
  if (shift >= 32) {
    g = (hi + (lo >> 32)) >> (shift - 32);
  } else if (hi >= (limit >> (32 - shift))) {
    g = limit;
  } else {
    g = (hi << (32 - shift)) + (lo >> shift);
  }
  g = std::min(g, limit);
  return negative ? -static_cast<int64_t>(g) : static_cast<int64_t>(g);
}

FixedPlane fixed_plane(const TriangleSetup& t, const Reciprocal& area, int64_t a0, int64_t a1,
                       int64_t a2) {
  FixedPlane p;
  p.a0 = a0;
  if (a0 == a1 && a0 == a2) return p;  // flat
  const int64_t x1 = t.x[1] - t.x[0], y1 = t.y[1] - t.y[0];
  const int64_t x2 = t.x[2] - t.x[0], y2 = t.y[2] - t.y[0];
  p.gx = gradient((a1 - a0) * y2 - (a2 - a0) * y1, area);
  p.gy = gradient((a2 - a0) * x1 - (a1 - a0) * x2, area);
  return p;
}

// fixed_plane for values from 0 to 2^25 (colours, depth) over a triangle under 2^14 subpixels
// each way (the small path's): each value's difference fits 32 bits, each numerator 41 bits, so
// the products are single multiplications and a numerator below 2^32 takes one more, with no
// call. The same planes as fixed_plane.
[[gnu::always_inline]] inline int64_t small_gradient(int64_t n, const Reciprocal& d) {
  const uint64_t m = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  if ((m >> 32) != 0) return gradient(n, d);
  // gradient's sum with its upper product 0: the shift (11 .. 39 for areas up to 2^28) leaves
  // the quotient far below the limit.
  const uint64_t g = (uint64_t{static_cast<uint32_t>(m)} * d.inverse) >> (10 + d.bits);
  return n < 0 ? -static_cast<int64_t>(g) : static_cast<int64_t>(g);
}
[[gnu::always_inline]] inline FixedPlane small_plane(const TriangleSetup& t, const Reciprocal& area,
                                                     int32_t a0, int32_t a1, int32_t a2) {
  FixedPlane p;
  p.a0 = a0;
  if (a0 == a1 && a0 == a2) return p;  // flat
  const int32_t x1 = t.x[1] - t.x[0], y1 = t.y[1] - t.y[0];
  const int32_t x2 = t.x[2] - t.x[0], y2 = t.y[2] - t.y[0];
  const int32_t d1 = a1 - a0, d2 = a2 - a0;
  p.gx = small_gradient(int64_t{d1} * y2 - int64_t{d2} * y1, area);
  p.gy = small_gradient(int64_t{d2} * x1 - int64_t{d1} * x2, area);
  return p;
}

int32_t clamp_int(int64_t v) {
  if (v < -1073741824) return -1073741824;
  if (v > 1073741824) return 1073741824;
  return static_cast<int32_t>(v);
}

}  // namespace

bool raster_corner(const RasterVertex& v, RasterCorner& out) {
  if (!on_grid(v.x) || !on_grid(v.y)) return false;
  out.x = static_cast<int32_t>(snap(v.x));
  out.y = static_cast<int32_t>(snap(v.y));
  out.r = static_cast<int32_t>(unit(v.r) * kOne + 0.5f);
  out.g = static_cast<int32_t>(unit(v.g) * kOne + 0.5f);
  out.b = static_cast<int32_t>(unit(v.b) * kOne + 0.5f);
  const float z = std::isfinite(v.z) ? v.z : 1.0f;
  out.z = static_cast<int32_t>((z < 0 ? 0.0f : z > 1 ? 1.0f : z) * kFarthest + 0.5f);
  out.s = v.s;
  out.t = v.t;
  out.q = v.q;
  return true;
}

bool setup_triangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, int width,
                    int height, TriangleSetup& out) {
  RasterCorner ca, cb, cc;
  return raster_corner(a, ca) && raster_corner(b, cb) && raster_corner(c, cc) &&
         setup_triangle(ca, cb, cc, width, height, out);
}

bool setup_triangle(const RasterCorner& a, const RasterCorner& b, const RasterCorner& c, int width,
                    int height, TriangleSetup& out) {
  const RasterCorner* v[3] = {&a, &b, &c};
  if (width <= 0 || height <= 0) return false;
  constexpr int32_t kBand = static_cast<int32_t>(kGuardBand) << kSubpixelBits;
  for (const RasterCorner* p : v) {
    if (p->x > kBand || p->x < -kBand || p->y > kBand || p->y < -kBand) return false;
  }
  for (int i = 0; i < 3; ++i) {
    out.x[i] = v[i]->x;
    out.y[i] = v[i]->y;
  }
  out.area2 = int64_t{out.x[1] - out.x[0]} * (out.y[2] - out.y[0]) -
              int64_t{out.x[2] - out.x[0]} * (out.y[1] - out.y[0]);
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
    const int32_t dx = out.x[j] - out.x[i];
    const int32_t dy = out.y[j] - out.y[i];
    out.bias[i] = fill_bias(dx, dy);
  }
  int32_t min_x = out.x[0], max_x = out.x[0], min_y = out.y[0], max_y = out.y[0];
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

namespace {

struct EdgeLine {
  int64_t a, c, dx;
};

// Edge i (corner i to the next) on the row whose pixel centres lie at py: its function at column
// p is a p + c, with a = -dy * 256; dx is the edge's run, which steps c from row to row.
EdgeLine edge_line(const TriangleSetup& t, int i, int64_t py) {
  const int j = (i + 1) % 3;
  const int64_t dx = t.x[j] - t.x[i];
  const int64_t dy = t.y[j] - t.y[i];
  return {-dy * kSub, dx * (py - t.y[i]) - dy * (kHalf - t.x[i]), dx};
}

}  // namespace

bool row_span(const TriangleSetup& t, int y, int& x0, int& x1) {
  if (y < t.first_row || y > t.last_row) return false;
  const int64_t py = static_cast<int64_t>(y) * kSub + kHalf;
  int64_t lo = 0, hi = t.width - 1;
  for (int i = 0; i < 3; ++i) {
    const auto [a, c, dx] = edge_line(t, i, py);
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

template <typename Int>
void SpanWalker::start(Edge<Int>& e, Int a, Int c_minus_bias, Int run) {
  e.kind = a > 0 ? 1 : a < 0 ? -1 : 0;
  // A horizontal edge keeps c - bias itself (the divisor 1).
  e.d = a != 0 ? (a > 0 ? a : -a) : 1;
  e.q = c_minus_bias / e.d;
  e.r = c_minus_bias - e.q * e.d;
  if (e.r < 0) {
    --e.q;
    e.r += e.d;
  }
  e.qs = run / e.d;
  e.rs = run - e.qs * e.d;
  if (e.rs < 0) {
    --e.qs;
    e.rs += e.d;
  }
}

template <typename Int>
void SpanWalker::step(Edge<Int>& e) {
  e.q += e.qs;
  e.r += e.rs;
  if (e.r >= e.d) {
    e.r -= e.d;
    ++e.q;
  }
}

SpanWalker::SpanWalker(const TriangleSetup& t, int first_row) : width_(t.width) {
  const int64_t py = static_cast<int64_t>(first_row) * kSub + kHalf;
  const int32_t min_x = min_of(t.x[0], t.x[1], t.x[2]), max_x = max_of(t.x[0], t.x[1], t.x[2]);
  const int32_t min_y = min_of(t.y[0], t.y[1], t.y[2]), max_y = max_of(t.y[0], t.y[1], t.y[2]);
  // Below 2^14 subpixels across and down, every edge function from an origin at a whole column
  // left of the triangle stays within 2^30: 2 (2^14 + 256)^2.
  constexpr int32_t kNarrow = int32_t(1) << 14;
  const bool rows_near = py - min_y >= -kSub && py - max_y <= kSub;
  box_ = max_x - min_x < kNarrow / 2 && max_y - min_y < kNarrow && rows_near;
  if (box_) {
    // The columns whose centres lie within the triangle's box, on the target. Every centre in
    // the box, and the rows stepped to while it is drawn, are within 2^14 + 256 subpixels of each
    // corner, so the functions stay within 2^30 as above.
    box_x0_ = std::max((min_x - static_cast<int32_t>(kHalf) + 255) >> kSubpixelBits, 0);
    box_x1_ = std::min((max_x - static_cast<int32_t>(kHalf)) >> kSubpixelBits,
                       static_cast<int32_t>(width_) - 1);
    box_edges(t.x, t.y, box_x0_ * static_cast<int32_t>(kSub) + static_cast<int32_t>(kHalf),
              static_cast<int32_t>(py), e_, column_step_, row_step_);
    return;
  }
  narrow_ = max_x - min_x < kNarrow && max_y - min_y < kNarrow && rows_near;
  if (narrow_) {
    // The origin's column: moving x by a whole column moves each bound by one column, exactly.
    shift_ = min_x >> kSubpixelBits;
    const int32_t origin = shift_ * static_cast<int32_t>(kSub);
    // The row's centre from the triangle's top, within a row of it either way.
    const auto row = static_cast<int32_t>(py - min_y);
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      const int32_t dx = t.x[j] - t.x[i], dy = t.y[j] - t.y[i];
      // Edge i on the row py, as edge_line has it, from the origin's column.
      const int32_t c =
          dx * (row - (t.y[i] - min_y)) - dy * (static_cast<int32_t>(kHalf) - (t.x[i] - origin));
      start<int32_t>(narrow_edges_[i], -dy * static_cast<int32_t>(kSub),
                     c - static_cast<int32_t>(t.bias[i]), dx * static_cast<int32_t>(kSub));
    }
    return;
  }
  for (int i = 0; i < 3; ++i) {
    const auto [a, c, dx] = edge_line(t, i, py);
    start<int64_t>(edges_[i], a, c - t.bias[i], dx * kSub);
  }
}

bool SpanWalker::span(int& x0, int& x1) const {
  if (box_) {
    if (box_x0_ > box_x1_) return false;
    int32_t from = 0, to = 0;
    if (!box_span(e_[0], e_[1], e_[2], column_step_, box_x0_, box_x1_, from, to)) return false;
    x0 = from;
    x1 = to;
    return true;
  }
  if (narrow_) {
    // The same bounds in 32 bits, the columns counted from the origin's.
    int32_t lo = 0, hi = static_cast<int32_t>(width_) - 1;
    for (const Edge<int32_t>& e : narrow_edges_) {
      if (e.kind > 0) {
        lo = std::max(lo, shift_ - e.q);
      } else if (e.kind < 0) {
        hi = std::min(hi, e.q + shift_);
      } else if (e.q < 0) {
        return false;
      }
    }
    if (lo > hi) return false;
    x0 = lo;
    x1 = hi + 1;
    return true;
  }
  int64_t lo = 0, hi = width_ - 1;
  for (const Edge<int64_t>& e : edges_) {
    // Left bound: the first column p with a p + c >= bias, -floor((c - bias) / a).
    if (e.kind > 0) {
      lo = std::max(lo, -e.q);
    } else if (e.kind < 0) {
      hi = std::min(hi, e.q);
    } else if (e.q < 0) {
      return false;
    }
  }
  if (lo > hi) return false;
  x0 = static_cast<int>(lo);
  x1 = static_cast<int>(hi + 1);
  return true;
}

void SpanWalker::next() {
  if (box_) {
    for (int i = 0; i < 3; ++i) e_[i] += row_step_[i];
  } else if (narrow_) {
    for (Edge<int32_t>& e : narrow_edges_) step(e);
  } else {
    for (Edge<int64_t>& e : edges_) step(e);
  }
}

void draw_triangle(const RasterTarget& target, const RasterTexture& texture, RasterState state,
                   const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                   int provoking) {
  RasterCorner ca, cb, cc;
  if (raster_corner(a, ca) && raster_corner(b, cb) && raster_corner(c, cc))
    draw_triangle(target, texture, state, ca, cb, cc, provoking);
}

namespace {

// The pixel centres within a triangle's bounds (subpixels), the target and its clip rectangle;
// empty when col0 > col1 or row0 > row1. Bounds within the guard band keep the sums in 32 bits.
struct CentreBox {
  int32_t col0, col1, row0, row1;
};
[[gnu::always_inline]] inline CentreBox centre_box(const RasterTarget& target, int32_t min_x,
                                                   int32_t max_x, int32_t min_y, int32_t max_y) {
  const bool clipped = target.clip_x1 >= 0;
  constexpr auto half = static_cast<int32_t>(kHalf);
  CentreBox box;
  box.col0 =
      std::max((min_x - half + 255) >> kSubpixelBits, clipped ? std::max(target.clip_x0, 0) : 0);
  box.col1 = std::min((max_x - half) >> kSubpixelBits,
                      (clipped ? std::min(target.clip_x1, target.width) : target.width) - 1);
  box.row0 =
      std::max((min_y - half + 255) >> kSubpixelBits, clipped ? std::max(target.clip_y0, 0) : 0);
  box.row1 = std::min((max_y - half) >> kSubpixelBits,
                      (clipped ? std::min(target.clip_y1, target.height) : target.height) - 1);
  return box;
}

// hidden_by_depth's answer from its parts: the depths of the corners, the box of centres, the
// larger side of the bounds (below 2^16 subpixels) and twice the area.
[[gnu::always_inline]] inline bool hidden_in_box(const RasterTarget& target, const CentreBox& box,
                                                 int32_t nearest, int32_t farthest, int32_t extent,
                                                 int64_t area2) {
  const int32_t level = nearest / 256 - 2;
  if (nearest < 0 || level < 0 || farthest > 65533 * 256) return false;
  const auto limit = static_cast<uint16_t>(level > 65535 ? 65535 : level);
  for (int32_t y = box.row0; y <= box.row1; ++y) {
    const uint16_t* at = target.depth + static_cast<ptrdiff_t>(y) * target.width + box.col0;
    const uint16_t* end = at + (box.col1 - box.col0 + 1);
    for (; at < end; ++at) {
      if (*at > limit) return false;
    }
  }
  // Each gradient is at most 2 (depth range) (extent) 2^20 / area2 (the gradient's fraction
  // bits): below 2^33 when this holds.
  if (area2 < 0) area2 = -area2;
  return area2 != 0 && (int64_t{farthest} - nearest) * extent <= (area2 << 12);
}

}  // namespace

bool hidden_by_depth(const RasterTarget& target, const RasterCorner& a, const RasterCorner& b,
                     const RasterCorner& c) {
  const int32_t min_x = min_of(a.x, b.x, c.x), max_x = max_of(a.x, b.x, c.x);
  const int32_t min_y = min_of(a.y, b.y, c.y), max_y = max_of(a.y, b.y, c.y);
  // Outside the guard band the set-up drops the triangle anyway; inside it, the sums below fit.
  constexpr int32_t kBand = static_cast<int32_t>(kGuardBand) << kSubpixelBits;
  if (min_x < -kBand || max_x > kBand || min_y < -kBand || max_y > kBand) return false;
  constexpr int32_t kWide = int32_t(1) << 16;  // subpixels: 256 pixels
  const int32_t width = max_x - min_x, height = max_y - min_y;
  if (width >= kWide || height >= kWide) return false;
  const int64_t area2 =
      (int64_t{b.x} - a.x) * (int64_t{c.y} - a.y) - (int64_t{c.x} - a.x) * (int64_t{b.y} - a.y);
  return hidden_in_box(target, centre_box(target, min_x, max_x, min_y, max_y),
                       min_of(a.z, b.z, c.z), max_of(a.z, b.z, c.z), std::max(width, height),
                       area2);
}

namespace {

// The common triangle of a lit model, a few pixels across: untextured, smooth, depth-tested,
// without dither, under 32 pixels wide and 64 high. It draws what fill_triangle draws (the same
// planes, started at the same pixels and stepped the same way) for a fraction of the cost on the
// console: the set-up in 32-bit numbers, and the spans found by testing the centres of the
// triangle's box inline, from edge functions stepped a pixel and a row at a time. False, having
// drawn nothing, for any other triangle, which fill_triangle then draws.
template <bool kGrey>
[[gnu::noinline]] bool draw_small(const RasterTarget& target, const RasterCorner& a,
                                  const RasterCorner& b, const RasterCorner& c, bool pass_hidden) {
  const int32_t min_x = min_of(a.x, b.x, c.x), max_x = max_of(a.x, b.x, c.x);
  const int32_t min_y = min_of(a.y, b.y, c.y), max_y = max_of(a.y, b.y, c.y);
  constexpr int32_t kBand = static_cast<int32_t>(kGuardBand) << kSubpixelBits;
  // Within the guard band the differences below fit; under 2^13 subpixels across and 2^14 down
  // every edge function at the centres of the box stays within 2^29, and twice the area within
  // 2^28.
  if (min_x < -kBand || max_x > kBand || min_y < -kBand || max_y > kBand ||
      max_x - min_x >= (int32_t(1) << 13) || max_y - min_y >= (int32_t(1) << 14))
    return false;
  // Colours and depths of the usual ranges, colours 0 to 2^25 and depths below 2^24 (a lit
  // model's, and any the float entry points give): small_plane's, and no value then needs
  // clamping but a depth a little below 0.
  uint32_t colours = static_cast<uint32_t>(a.r | b.r | c.r);
  if constexpr (!kGrey) colours |= static_cast<uint32_t>(a.g | b.g | c.g | a.b | b.b | c.b);
  if (colours >= (uint32_t(1) << 25) || static_cast<uint32_t>(a.z | b.z | c.z) >= (1u << 24))
    return false;
  const int32_t area2 = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (area2 == 0) return true;  // covers no pixel centre
  const CentreBox box = centre_box(target, min_x, max_x, min_y, max_y);
  const int32_t col0 = box.col0, col1 = box.col1, row0 = box.row0, row1 = box.row1;
  if (col0 > col1 || row0 > row1) return true;
  // hidden_by_depth from the bounds and the box made here.
  if (pass_hidden && hidden_in_box(target, box, min_of(a.z, b.z, c.z), max_of(a.z, b.z, c.z),
                                   std::max(max_x - min_x, max_y - min_y), area2))
    return true;
  note_depth_box(target, col0, row0, col1, row1);
  TriangleSetup t;
  const RasterCorner* v[3] = {&a, &b, &c};
  if (area2 < 0) std::swap(v[1], v[2]);  // clockwise on the screen
  t.area2 = area2 < 0 ? -area2 : area2;
  for (int i = 0; i < 3; ++i) {
    t.x[i] = v[i]->x;
    t.y[i] = v[i]->y;
  }

  const Reciprocal area = reciprocal_of(t.area2);
  auto plane = [&](int32_t a0, int32_t a1, int32_t a2) { return small_plane(t, area, a0, a1, a2); };
  const FixedPlane red = plane(v[0]->r, v[1]->r, v[2]->r);
  FixedPlane green, blue;
  if constexpr (!kGrey) {
    green = plane(v[0]->g, v[1]->g, v[2]->g);
    blue = plane(v[0]->b, v[1]->b, v[2]->b);
  }
  const FixedPlane zp = plane(v[0]->z, v[1]->z, v[2]->z);
  const int32_t first_py = row0 * static_cast<int32_t>(kSub) + static_cast<int32_t>(kHalf);
  SpanStart<0> red_start(red, t, first_py, true), green_start(green, t, first_py, !kGrey),
      blue_start(blue, t, first_py, !kGrey);
  SpanStart<8> depth_start(zp, t, first_py, true);
  // A sliver's steep planes are left to fill_triangle, which saturates them.
  if (!red_start.stepped() || !depth_start.stepped() ||
      (!kGrey && (!green_start.stepped() || !blue_start.stepped())))
    return false;

  // The edge functions at the centre of the box's first column on the first row.
  int32_t e[3], column_step[3], row_step[3];
  box_edges(t.x, t.y, col0 * static_cast<int32_t>(kSub) + static_cast<int32_t>(kHalf), first_py, e,
            column_step, row_step);
  SpanState s;
  s.dr = clamp_int(red.step(0));
  s.dg = kGrey ? s.dr : clamp_int(green.step(0));
  s.db = kGrey ? s.dr : clamp_int(blue.step(0));
  s.dz = clamp_int(zp.step(8));
  SpanOptions options{nullptr, nullptr, false, nullptr};
  const RasterTexture untextured;
  options.texture = &untextured;
  for (int32_t y = row0;; ++y) {
    int32_t x0, x;
    if (box_span(e[0], e[1], e[2], column_step, col0, col1, x0, x)) {
      const int32_t px = x0 * static_cast<int32_t>(kSub) + static_cast<int32_t>(kHalf);
      // A covered centre's values lie between the corners' but for the truncated gradients'
      // error (below 2^-20 a subpixel: 9 units of 2^-8 here at most): far inside clamp_int's
      // range for colours of the usual range, and depths below 2^32 (only the lower clamp can
      // act).
      s.r = static_cast<int32_t>(red_start.stepped_at(px));
      s.g = kGrey ? s.r : static_cast<int32_t>(green_start.stepped_at(px));
      s.b = kGrey ? s.r : static_cast<int32_t>(blue_start.stepped_at(px));
      const int64_t z = depth_start.stepped_at(px);
      s.z = z < 0 ? 0 : static_cast<uint32_t>(z);
      const ptrdiff_t offset = static_cast<ptrdiff_t>(y) * target.width + x0;
      options.depth = target.depth + offset;
      span_pixels<false, true, kGrey, false>(target.pixels + offset, x0, x - x0, nullptr, s,
                                             options);
    }
    if (y == row1) return true;
    for (int i = 0; i < 3; ++i) e[i] += row_step[i];
    red_start.next_row();
    if constexpr (!kGrey) {
      green_start.next_row();
      blue_start.next_row();
    }
    depth_start.next_row();
  }
}

// A set-up triangle's pixels. Made twice, with texture coordinates and without: an untextured
// triangle (a lit model) then makes, copies and steps none of them.
template <bool kTextured>
void fill_triangle(const RasterTarget& target, const RasterTexture& texture, RasterState state,
                   const TriangleSetup& t, const RasterCorner* const given[3], int provoking) {
  const RasterCorner* v[3] = {given[t.corner[0]], given[t.corner[1]], given[t.corner[2]]};

  // The area's reciprocal serves the gradients alone: a triangle of one colour without the depth
  // test has none to make (the reciprocal costs two divisions on the console).
  const bool depth = state.depth_test && target.depth != nullptr;
  auto same = [](const RasterCorner* p, const RasterCorner* q) {
    return p->r == q->r && p->g == q->g && p->b == q->b;
  };
  const bool needs_area = depth || (state.smooth && !(same(v[0], v[1]) && same(v[0], v[2])));
  const Reciprocal area = needs_area ? reciprocal_of(t.area2) : Reciprocal{};
  // Colour planes in 16-bit fixed point; flat shading makes them constant.
  FixedPlane colour[3];
  // Grey corners (a white model, lit) give three equal planes: made and stepped once.
  const bool grey = state.smooth && v[0]->r == v[0]->g && v[0]->g == v[0]->b &&
                    v[1]->r == v[1]->g && v[1]->g == v[1]->b && v[2]->r == v[2]->g &&
                    v[2]->g == v[2]->b;
  for (int ch = 0; ch < 3; ++ch) {
    auto channel = [ch](const RasterCorner* p) {
      return static_cast<int64_t>(ch == 0 ? p->r : ch == 1 ? p->g : p->b);
    };
    if (grey && ch > 0) {
      colour[ch] = colour[0];
    } else if (state.smooth) {
      colour[ch] = fixed_plane(t, area, channel(v[0]), channel(v[1]), channel(v[2]));
    } else {
      colour[ch].a0 = channel(given[provoking < 0 || provoking > 2 ? 2 : provoking]);
    }
  }
  const bool perspective = kTextured && state.perspective;
  auto finite = [](float f) { return std::isfinite(f) ? static_cast<double>(f) : 0.0; };
  Plane u, w, q;
  if constexpr (kTextured) {
    // Only here: without a floating-point unit each of these is a library call.
    const double sw = static_cast<double>(1 << texture.log2_width) * 65536.0;
    const double sh = static_cast<double>(1 << texture.log2_height) * 65536.0;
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
  FixedPlane zp;
  if (depth) {
    // Depth in 1/256 of the buffer's levels 0 .. 65535, stepped in 16.16.
    zp = fixed_plane(t, area, v[0]->z, v[1]->z, v[2]->z);
  }

  SpanState s{};
  s.dr = clamp_int(colour[0].step(0));
  s.dg = clamp_int(colour[1].step(0));
  s.db = clamp_int(colour[2].step(0));
  TextureSpan coordinates;
  if constexpr (kTextured) {
    coordinates = TextureSpan{};
    if (perspective) {
      coordinates.dsq = u.gx * kSub;
      coordinates.dtq = w.gx * kSub;
      coordinates.dq = q.gx * kSub;
    } else {
      coordinates.du = wrap_fixed(u.gx * kSub);
      coordinates.dv = wrap_fixed(w.gx * kSub);
    }
  }
  if (depth) s.dz = clamp_int(zp.step(8));
  int row0 = t.first_row, row1 = t.last_row;
  int col0 = 0, col1 = target.width;
  if (target.clip_x1 >= 0) {
    row0 = std::max(row0, target.clip_y0);
    row1 = std::min(row1, target.clip_y1 - 1);
    col0 = std::max(col0, target.clip_x0);
    col1 = std::min(col1, target.clip_x1);
  }
  SpanOptions options{&texture, nullptr, perspective, &coordinates};
  const bool flat = s.dr == 0 && s.dg == 0 && s.db == 0;
  if (row0 > row1) return;
  if (depth) {
    // The columns of the triangle's centres, within the clipped ones.
    constexpr auto half = static_cast<int32_t>(kHalf);
    const int32_t left = (min_of(t.x[0], t.x[1], t.x[2]) - half + 255) >> kSubpixelBits;
    const int32_t right = (max_of(t.x[0], t.x[1], t.x[2]) - half) >> kSubpixelBits;
    note_depth_box(target, std::max(col0, left), row0, std::min(col1 - 1, right), row1);
  }
  const int32_t first_py = row0 * static_cast<int32_t>(kSub) + static_cast<int32_t>(kHalf);
  // One colour over the whole triangle (flat shading, or equal corners): its pixels are made
  // once, or once for each dither row, instead of from the planes at every span.
  const bool one_colour = !kTextured && colour[0].gx == 0 && colour[0].gy == 0 &&
                          colour[1].gx == 0 && colour[1].gy == 0 && colour[2].gx == 0 &&
                          colour[2].gy == 0;
  // A span's four dithered pixels; for one colour, made once for each of the four dither rows
  // (patterns[4] without the dither) and kept.
  uint16_t patterns[5][4];
  unsigned made = 0;  // bit k: patterns[k] made
  auto make_pixels = [&](const int32_t dither[4], uint16_t pixel[4]) {
    for (int i = 0; i < 4; ++i) {
      const auto red = static_cast<uint32_t>(31 * clamp_unit(s.r) + dither[i]) >> 16;
      const auto green = static_cast<uint32_t>(63 * clamp_unit(s.g) + dither[i]) >> 16;
      const auto blue = static_cast<uint32_t>(31 * clamp_unit(s.b) + dither[i]) >> 16;
      pixel[i] = static_cast<uint16_t>(red << 11 | green << 5 | blue);
    }
  };
  if (one_colour) {
    s.r = clamp_int(colour[0].a0);
    s.g = clamp_int(colour[1].a0);
    s.b = clamp_int(colour[2].a0);
  }
  const bool per_channel = !one_colour && !grey;
  SpanStart<0> red_start(colour[0], t, first_py, !one_colour),
      green_start(colour[1], t, first_py, per_channel),
      blue_start(colour[2], t, first_py, per_channel);
  SpanStart<8> depth_start(zp, t, first_py, depth);
  int32_t dither[4] = {kOne / 2, kOne / 2, kOne / 2, kOne / 2};
  SpanWalker walker(t, row0);
  for (int y = row0; y <= row1; ++y, walker.next()) {
    if (y != row0) {
      if (!one_colour) red_start.next_row();
      if (per_channel) {
        green_start.next_row();
        blue_start.next_row();
      }
      if (depth) depth_start.next_row();
    }
    int x0, x1;
    if (!walker.span(x0, x1)) continue;
    x0 = std::max(x0, col0);
    x1 = std::min(x1, col1);
    if (x0 >= x1) continue;
    if (state.dither && !(one_colour && (made & (1u << (y & 3))) != 0)) {
      for (int i = 0; i < 4; ++i) dither[i] = (2 * kBayer[y & 3][i] + 1) * 2048;
    }
    const int32_t px = x0 * static_cast<int32_t>(kSub) + static_cast<int32_t>(kHalf);
    const int32_t py = y * static_cast<int32_t>(kSub) + static_cast<int32_t>(kHalf);
    if (!one_colour) s.r = s.g = s.b = clamp_int(red_start.at(px, py));
    if (per_channel) {
      s.g = clamp_int(green_start.at(px, py));
      s.b = clamp_int(blue_start.at(px, py));
    }
    const ptrdiff_t offset = static_cast<ptrdiff_t>(y) * target.width + x0;
    uint16_t* dst = target.pixels + offset;
    if (depth) {
      const int64_t z = depth_start.at(px, py);
      s.z = static_cast<uint32_t>(z < 0 ? 0 : z > 0xFFFFFFFF ? 0xFFFFFFFF : z);
      options.depth = target.depth + offset;
    }
    if constexpr (kTextured) {
      if (perspective) {
        coordinates.sq = u.at(t, px, py);
        coordinates.tq = w.at(t, px, py);
        coordinates.q = q.at(t, px, py);
        coordinates.u = wrap_fixed(coordinates.sq / coordinates.q);
        coordinates.v = wrap_fixed(coordinates.tq / coordinates.q);
      } else {
        coordinates.u = wrap_fixed(u.at(t, px, py));
        coordinates.v = wrap_fixed(w.at(t, px, py));
      }
      if (depth)
        fill_span<true, true>(dst, x0, x1 - x0, dither, s, options);
      else
        fill_span<true, false>(dst, x0, x1 - x0, dither, s, options);
    } else if (flat) {
      const int row = state.dither ? (y & 3) : 4;
      uint16_t* pixel = patterns[row];
      if (!one_colour || (made & (1u << row)) == 0) {
        make_pixels(dither, pixel);
        made |= 1u << row;
      }
      if (depth)
        fill_flat_span<true>(dst, x0, x1 - x0, pixel, s, options);
      else
        fill_flat_span<false>(dst, x0, x1 - x0, pixel, s, options);
    } else if (depth && grey) {
      fill_span<false, true, true>(dst, x0, x1 - x0, dither, s, options);
    } else if (depth) {
      fill_span<false, true>(dst, x0, x1 - x0, dither, s, options);
    } else {
      fill_span<false, false>(dst, x0, x1 - x0, dither, s, options);
    }
  }
}

// Every triangle the small path does not take. Out of line, so that draw_triangle's own entry
// and exit stay those of a small function for the many triangles that take the small path.
[[gnu::noinline]] void draw_general(const RasterTarget& target, const RasterTexture& texture,
                                    RasterState state, const RasterCorner& a, const RasterCorner& b,
                                    const RasterCorner& c, int provoking) {
  if (state.depth_test && target.depth != nullptr && state.pass_hidden &&
      hidden_by_depth(target, a, b, c))
    return;
  TriangleSetup t;
  if (!setup_triangle(a, b, c, target.width, target.height, t)) return;
  const RasterCorner* given[3] = {&a, &b, &c};
  if (texture.pixels != nullptr)
    fill_triangle<true>(target, texture, state, t, given, provoking);
  else
    fill_triangle<false>(target, texture, state, t, given, provoking);
}

// Whether the state lets a triangle take the small path.
bool small_path_state(const RasterTarget& target, const RasterTexture& texture,
                      const RasterState& state) {
  return texture.pixels == nullptr && state.smooth && !state.dither && state.depth_test &&
         target.depth != nullptr && state.small_path;
}

// The small path for a triangle whose state allows it; false when it does not take the triangle.
inline bool draw_small_any(const RasterTarget& target, const RasterState& state,
                           const RasterCorner& a, const RasterCorner& b, const RasterCorner& c) {
  // The small path asks hidden_by_depth itself, from the bounds it makes anyway.
  const bool grey =
      a.r == a.g && a.g == a.b && b.r == b.g && b.g == b.b && c.r == c.g && c.g == c.b;
  return grey ? draw_small<true>(target, a, b, c, state.pass_hidden)
              : draw_small<false>(target, a, b, c, state.pass_hidden);
}

}  // namespace

void draw_triangle(const RasterTarget& target, const RasterTexture& texture, RasterState state,
                   const RasterCorner& a, const RasterCorner& b, const RasterCorner& c,
                   int provoking) {
  if (target.pixels == nullptr) return;
  if (small_path_state(target, texture, state) && draw_small_any(target, state, a, b, c)) return;
  draw_general(target, texture, state, a, b, c, provoking);
}

void draw_indexed(const RasterTarget& target, const RasterTexture& texture, RasterState state,
                  const RasterCorner* corners, const uint32_t* indices, int count) {
  if (target.pixels == nullptr) return;
  const bool small = small_path_state(target, texture, state);
  for (int i = 0; i + 2 < count; i += 3) {
    const RasterCorner& a = corners[indices[i]];
    const RasterCorner& b = corners[indices[i + 1]];
    const RasterCorner& c = corners[indices[i + 2]];
    if (small && draw_small_any(target, state, a, b, c)) continue;
    draw_general(target, texture, state, a, b, c, 2);
  }
}

}  // namespace gl
