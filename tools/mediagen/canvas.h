// A small pixel-art drawing library: an RGBA canvas with clipped primitives, ordered
// dithering along palette ramps, sphere and cylinder shading, outlines for readable
// silhouettes, snowfall and the game's 6 x 8 pixel font. Everything is deterministic: the
// only randomness comes from Rng, seeded by each picture.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "palette.h"

namespace mediagen {

// xorshift64*: small, fast and the same on every machine, so two builds give the same bytes.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
    if (s_ == 0) s_ = 1;
  }
  uint64_t next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 0x2545F4914F6CDD1Dull;
  }
  // Uniform in [0, 1).
  double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform integer in [lo, hi].
  int range(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
  double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

 private:
  uint64_t s_;
};

// Smooth value noise in [0, 1] on a lattice of the given cell size.
double noise2(double x, double y, uint32_t seed);
// Two octaves of value noise, for snow drifts, rock and wood grain.
double fbm2(double x, double y, uint32_t seed);

// The 4 x 4 Bayer threshold for a pixel, in (0, 1).
double bayer(int x, int y);
// Picks along a ramp at position t (0 = first colour, 1 = last), ordered-dithering between
// the two neighbouring entries so the steps of the ramp turn into an even texture.
Rgba ramp_at(const Ramp& ramp, double t, int x, int y);

// A shader gives the colour of a pixel of a filled shape; alpha 0 leaves the pixel alone.
using Shader = std::function<Rgba(int x, int y)>;
Shader solid(Rgba c);
// Dithered vertical gradient: t = 0 at y0, 1 at y1.
Shader vgrad(const Ramp& ramp, double y0, double y1);
Shader hgrad(const Ramp& ramp, double x0, double x1);

struct Pt {
  double x, y;
};

class Canvas {
 public:
  Canvas(int w, int h, Rgba fill = kClear);

  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<Rgba>& pixels() const { return px_; }

  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  void set(int x, int y, Rgba c) {
    if (inside(x, y) && c.a != 0) px_[size_t(y) * w_ + x] = c;
  }
  Rgba get(int x, int y) const { return inside(x, y) ? px_[size_t(y) * w_ + x] : kClear; }
  void clear_pixel(int x, int y) {
    if (inside(x, y)) px_[size_t(y) * w_ + x] = kClear;
  }

  void fill(Rgba c);
  void rect(int x, int y, int w, int h, Rgba c);
  void rect(int x, int y, int w, int h, const Shader& s);
  void frame(int x, int y, int w, int h, Rgba c);
  void hline(int x0, int x1, int y, Rgba c);
  void vline(int x, int y0, int y1, Rgba c);
  void line(int x0, int y0, int x1, int y1, Rgba c);
  // A line of round dots of the given diameter.
  void thick_line(double x0, double y0, double x1, double y1, double width, Rgba c);
  void ellipse(double cx, double cy, double rx, double ry, const Shader& s);
  void ellipse(double cx, double cy, double rx, double ry, Rgba c);
  void disc(double cx, double cy, double r, Rgba c) { ellipse(cx, cy, r, r, c); }
  // Polygon fill by pixel centres (even-odd).
  void poly(const std::vector<Pt>& pts, const Shader& s);
  void poly(const std::vector<Pt>& pts, Rgba c);
  // An ellipse shaded as a ball lit from the upper left; `lift` brightens it overall.
  void ball(double cx, double cy, double rx, double ry, const Ramp& ramp, double lift = 0.0);
  // A rectangle shaded as an upright cylinder (or a rounded log, when horizontal).
  void cylinder(int x, int y, int w, int h, const Ramp& ramp, bool horizontal = false,
                double lift = 0.0);

  // Draws `src` with its top-left corner at (dx, dy); transparent pixels are skipped.
  void blit(const Canvas& src, int dx, int dy);
  void blit_mirrored(const Canvas& src, int dx, int dy);
  // Colours every transparent pixel that touches an opaque one (4-neighbours) with `c`.
  void outline(Rgba c);
  // Cuts a rectangle out as a new canvas.
  Canvas crop(int x, int y, int w, int h) const;
  // The smallest canvas holding every non-transparent pixel, with `margin` clear pixels
  // around it: sprites stay transparent on all sides however their parts were placed.
  Canvas trimmed(int margin) const;

  // The game's pixel font: each font pixel becomes a scale x scale block.
  void text(int x, int y, const std::string& s, Rgba c, int scale = 1);
  // Text with a one-pixel ink border all around, for captions over busy pictures.
  void text_outlined(int x, int y, const std::string& s, Rgba c, Rgba border, int scale = 1);
  static int text_width(const std::string& s, int scale = 1) { return int(s.size()) * 6 * scale; }

  // Falling snow: small flakes, a few of them two pixels wide, in the rectangle.
  void snowfall(Rng& rng, int count, int x, int y, int w, int h);

 private:
  int w_, h_;
  std::vector<Rgba> px_;
};

// Glyph rows for the codes 32..126: row r of `c` as 5 bits, bit 4 the leftmost column.
// Other codes are blank.
const uint8_t* glyph_rows(int c);

}  // namespace mediagen
