// Drawing primitives of the media generator. Every shape is clipped to the canvas pixel by
// pixel through Canvas::set, which keeps the loops plain; the pictures are small enough.
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace mediagen {

namespace {

// Mixes a lattice point and a seed into 32 bits; unsigned multiplication wraps modulo 2^32.
uint32_t hash3(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

// The low 16 bits are scaled to 0..1, so 0xffff gives exactly 1.0.
double lattice(int32_t x, int32_t y, uint32_t seed) {
  return (hash3(x, y, seed) & 0xffff) / 65535.0;
}

// Smoothstep maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at both ends, so the noise shows
// no creases along lattice lines.
double smooth(double t) {
  return t * t * (3.0 - 2.0 * t);
}

}  // namespace

// Value noise: the four surrounding lattice values are blended bilinearly with smoothed weights.
// At x = 2.5, fx = 2 and tx = smooth(0.5) = 0.5; at integer points the lattice value comes back
// exactly.
double noise2(double x, double y, uint32_t seed) {
  double fx = std::floor(x), fy = std::floor(y);
  int32_t ix = int32_t(fx), iy = int32_t(fy);
  double tx = smooth(x - fx), ty = smooth(y - fy);
  double a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
  double c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
  double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

// Two octaves with weights summing to 1, so the result stays in 0..1; the offsets and seed + 1
// decorrelate the second one.
double fbm2(double x, double y, uint32_t seed) {
  return 0.65 * noise2(x, y, seed) + 0.35 * noise2(x * 2.3 + 17.0, y * 2.3 + 5.0, seed + 1);
}

// A 4x4 ordered-dither threshold, (k + 0.5) / 16 for k from 0 to 15, so it runs from 1/32 to
// 31/32. The & 3 wraps negative coordinates too.
double bayer(int x, int y) {
  static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (m[y & 3][x & 3] + 0.5) / 16.0;
}

// Picks between two neighbouring ramp entries by dither. With 3 entries and t = 0.3: p = 0.6, i =
// 0, f = 0.6. At (0,0) the threshold is 1/32, giving ramp[1]; at (3,0) it is 10.5/16 = 0.656,
// giving ramp[0].
Rgba ramp_at(const Ramp& ramp, double t, int x, int y) {
  if (ramp.empty()) return kClear;
  t = std::clamp(t, 0.0, 1.0);
  double p = t * double(ramp.size() - 1);
  size_t i = size_t(p);
  // t = 1 lands exactly on the last index, and a one-entry ramp always takes this branch.
  if (i >= ramp.size() - 1) return ramp.back();
  double f = p - double(i);
  return f > bayer(x, y) ? ramp[i + 1] : ramp[i];
}

Shader solid(Rgba c) {
  return [c](int, int) { return c; };
}

// t is 0 at row y0 and 1 at row y1; rows outside that span are clamped to the end entries.
Shader vgrad(const Ramp& ramp, double y0, double y1) {
  return [ramp, y0, y1](int x, int y) { return ramp_at(ramp, (y - y0) / (y1 - y0), x, y); };
}

Shader hgrad(const Ramp& ramp, double x0, double x1) {
  return [ramp, x0, x1](int x, int y) { return ramp_at(ramp, (x - x0) / (x1 - x0), x, y); };
}

// Pixels are stored row-major at y * w + x, with the product taken in size_t.
Canvas::Canvas(int w, int h, Rgba fill) : w_(w), h_(h), px_(size_t(w) * size_t(h), fill) {}

void Canvas::fill(Rgba c) {
  std::fill(px_.begin(), px_.end(), c);
}

// A zero or negative width or height draws nothing; set clips whatever falls off the canvas.
void Canvas::rect(int x, int y, int w, int h, Rgba c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) set(i, j, c);
}

void Canvas::rect(int x, int y, int w, int h, const Shader& s) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) set(i, j, s(i, j));
}

// Corners are drawn twice, which is harmless for a solid colour.
void Canvas::frame(int x, int y, int w, int h, Rgba c) {
  hline(x, x + w - 1, y, c);
  hline(x, x + w - 1, y + h - 1, c);
  vline(x, y, y + h - 1, c);
  vline(x + w - 1, y, y + h - 1, c);
}

// Both endpoints are inclusive, and the swap accepts them in either order.
void Canvas::hline(int x0, int x1, int y, Rgba c) {
  if (x1 < x0) std::swap(x0, x1);
  for (int x = x0; x <= x1; ++x) set(x, y, c);
}

void Canvas::vline(int x, int y0, int y1, Rgba c) {
  if (y1 < y0) std::swap(y0, y1);
  for (int y = y0; y <= y1; ++y) set(x, y, c);
}

// Bresenham's line with one integer error term covers all eight directions and ends exactly on
// (x1, y1), which it also draws.
void Canvas::line(int x0, int y0, int x1, int y1, Rgba c) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Discs are stamped about twice per pixel of length, so they overlap without gaps; a zero-length
// segment still gets steps = 1 and stamps its point twice.
void Canvas::thick_line(double x0, double y0, double x1, double y1, double width, Rgba c) {
  double len = std::hypot(x1 - x0, y1 - y0);
  int steps = std::max(1, int(len * 2));
  double r = width * 0.5;
  for (int i = 0; i <= steps; ++i) {
    double t = double(i) / steps;
    ellipse(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, r, c);
  }
}

// The box is widened with floor and ceil, and a pixel is filled when its centre lies inside the
// ellipse; a zero or negative radius draws nothing.
void Canvas::ellipse(double cx, double cy, double rx, double ry, const Shader& s) {
  if (rx <= 0 || ry <= 0) return;
  int y0 = int(std::floor(cy - ry)), y1 = int(std::ceil(cy + ry));
  int x0 = int(std::floor(cx - rx)), x1 = int(std::ceil(cx + rx));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
      if (u * u + v * v <= 1.0) set(x, y, s(x, y));
    }
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, Rgba c) {
  ellipse(cx, cy, rx, ry, solid(c));
}

// Scanline fill sampled at each row's pixel centre, pairing sorted crossings by the even-odd rule.
// The half-open test counts a vertex shared by two edges once and skips horizontal edges, so b.y -
// a.y is never zero.
void Canvas::poly(const std::vector<Pt>& pts, const Shader& s) {
  if (pts.size() < 3) return;
  double miny = pts[0].y, maxy = pts[0].y;
  for (const Pt& p : pts) {
    miny = std::min(miny, p.y);
    maxy = std::max(maxy, p.y);
  }
  std::vector<double> xs;
  for (int y = int(std::floor(miny)); y <= int(std::ceil(maxy)); ++y) {
    double sy = y + 0.5;
    xs.clear();
    for (size_t i = 0; i < pts.size(); ++i) {
      const Pt& a = pts[i];
      const Pt& b = pts[(i + 1) % pts.size()];
      if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
        xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // This covers exactly the pixels whose centres x + 0.5 lie between the two crossings.
      int xa = int(std::ceil(xs[i] - 0.5)), xb = int(std::floor(xs[i + 1] - 0.5));
      for (int x = xa; x <= xb; ++x) set(x, y, s(x, y));
    }
  }
}

void Canvas::poly(const std::vector<Pt>& pts, Rgba c) {
  poly(pts, solid(c));
}

// Shades the ellipse as a sphere: z lifts the unit-disc point onto the surface, and d is its dot
// product with the light.
void Canvas::ball(double cx, double cy, double rx, double ry, const Ramp& ramp, double lift) {
  // Light from the upper left and a little in front; the rim falls into the darkest entry.
  const double lx = -0.55, ly = -0.6, lz = 0.58;
  ellipse(cx, cy, rx, ry, [&](int x, int y) {
    double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
    double z = std::sqrt(std::max(0.0, 1.0 - u * u - v * v));
    double d = u * lx + v * ly + z * lz;
    // At the centre d = lz = 0.58, so t = 0.15 + 0.493 + lift; at the rim z = 0.
    return ramp_at(ramp, 0.15 + 0.85 * d + lift, x, y);
  });
}

// n runs from -1 to 1 across the width, or across the height when horizontal. The light sits at
// -0.6 along that axis and 0.8 in front, so the centre gives d = 0.8 and t = 0.78 + lift.
void Canvas::cylinder(int x, int y, int w, int h, const Ramp& ramp, bool horizontal, double lift) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      double u = horizontal ? (j + 0.5 - y) / h : (i + 0.5 - x) / w;
      double n = 2.0 * u - 1.0;
      double z = std::sqrt(std::max(0.0, 1.0 - n * n));
      double d = -0.6 * n + 0.8 * z;
      set(i, j, ramp_at(ramp, 0.1 + 0.85 * d + lift, i, j));
    }
}

// Every source pixel goes through set, so the parts that fall off this canvas are clipped.
void Canvas::blit(const Canvas& src, int dx, int dy) {
  for (int y = 0; y < src.h_; ++y)
    for (int x = 0; x < src.w_; ++x) set(dx + x, dy + y, src.px_[size_t(y) * src.w_ + x]);
}

// Source column x lands at dx + w - 1 - x, which flips the copy left to right.
void Canvas::blit_mirrored(const Canvas& src, int dx, int dy) {
  for (int y = 0; y < src.h_; ++y)
    for (int x = 0; x < src.w_; ++x)
      set(dx + src.w_ - 1 - x, dy + y, src.px_[size_t(y) * src.w_ + x]);
}

// Works on a copy so pixels coloured in this pass never count as opaque neighbours; the result is
// a one-pixel border in the four main directions.
void Canvas::outline(Rgba c) {
  std::vector<Rgba> out = px_;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      if (get(x, y).a != 0) continue;
      if (get(x - 1, y).a || get(x + 1, y).a || get(x, y - 1).a || get(x, y + 1).a)
        out[size_t(y) * w_ + x] = c;
    }
  px_ = std::move(out);
}

Canvas Canvas::crop(int x, int y, int w, int h) const {
  Canvas out(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.px_[size_t(j) * w + i] = get(x + i, y + j);
  return out;
}

// Finds the bounding box of the pixels with non-zero alpha and widens it by margin on every side.
// A fully clear canvas gives a (2m + 1)-pixel square.
Canvas Canvas::trimmed(int margin) const {
  int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      if (px_[size_t(y) * w_ + x].a != 0) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return Canvas(2 * margin + 1, 2 * margin + 1);
  return crop(x0 - margin, y0 - margin, x1 - x0 + 1 + 2 * margin, y1 - y0 + 1 + 2 * margin);
}

// Glyphs are 5 columns by 8 rows, with bit 0x10 the leftmost column; each character advances 6 *
// scale pixels, leaving a one-column gap.
void Canvas::text(int x, int y, const std::string& s, Rgba c, int scale) {
  for (size_t k = 0; k < s.size(); ++k) {
    const uint8_t* rows = glyph_rows(static_cast<unsigned char>(s[k]));
    for (int r = 0; r < 8; ++r)
      for (int col = 0; col < 5; ++col)
        if (rows[r] & (0x10 >> col))
          rect(x + int(k) * 6 * scale + col * scale, y + r * scale, scale, scale, c);
  }
}

// The layer is one pixel larger on every side so the border fits; drawing at (1,1) and blitting at
// (-1,-1) puts the text itself at (x, y).
void Canvas::text_outlined(int x, int y, const std::string& s, Rgba c, Rgba border, int scale) {
  Canvas layer(text_width(s, scale) + 2, 8 * scale + 2);
  layer.text(1, 1, s, c, scale);
  layer.outline(border);
  blit(layer, x - 1, y - 1);
}

// Flakes below kind 6 are single pixels, white or snow3; kinds 6 to 8 are a three-pixel cluster;
// the last kind is a five-pixel plus.
void Canvas::snowfall(Rng& rng, int count, int x, int y, int w, int h) {
  for (int i = 0; i < count; ++i) {
    int fx = x + rng.range(0, w - 1), fy = y + rng.range(0, h - 1);
    int kind = rng.range(0, 9);
    if (kind < 6) {
      set(fx, fy, kind < 3 ? pal::white : pal::snow3);
    } else if (kind < 9) {
      set(fx, fy, pal::white);
      set(fx + 1, fy, pal::snow3);
      set(fx, fy + 1, pal::snow2);
    } else {
      set(fx, fy - 1, pal::snow3);
      set(fx - 1, fy, pal::snow3);
      set(fx, fy, pal::white);
      set(fx + 1, fy, pal::snow3);
      set(fx, fy + 1, pal::snow3);
    }
  }
}

}  // namespace mediagen
