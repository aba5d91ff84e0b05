// The triangle rasteriser under glDrawArrays: one triangle at a time into an RGB565 buffer.
//
// Corners are snapped to 1/256 of a pixel and every coverage test is exact integer arithmetic on
// that grid: a pixel is drawn when its centre lies inside the triangle, or on an edge that is a
// top edge (horizontal, the triangle below it) or a left edge. Two triangles sharing an edge
// thus share no pixel and leave none out, whichever way round either is given.
#pragma once

#include <cstdint>

#include "gl/gl.h"

namespace gl {

// A corner as the float entry points give it; made into a RasterCorner once, on entry.
struct RasterVertex {
  float x, y;      // buffer pixels, (0, 0) the top-left corner of the buffer
  float s, t;      // texture coordinates (1.0 = one texture width or height)
  float r, g, b;   // 0..1; values outside are clamped
  float z = 0.5f;  // depth, 0 nearest .. 1 farthest
  float q = 1.0f;  // 1 / w, for perspective-correct texture coordinates
};

// A corner in the rasteriser's own integers (gl::ProjectedCorner), what every triangle is
// drawn from.
using RasterCorner = ProjectedCorner;

struct RasterTarget {
  uint16_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  // Same size as the pixels; used when the state asks for the depth test.
  uint16_t* depth = nullptr;
  // When set, the columns and rows each depth-tested triangle may write are kept within this
  // box, left, top, right and bottom (the buffer's owner then clears only those pixels).
  int32_t* depth_box = nullptr;
  // Drawing is limited to columns clip_x0 .. clip_x1 - 1 and rows clip_y0 .. clip_y1 - 1
  // (within the buffer); clip_x1 < 0 means the whole buffer.
  int clip_x0 = 0, clip_y0 = 0, clip_x1 = -1, clip_y1 = -1;
};

// A texture image with power-of-two sides; null pixels = untextured (white).
struct RasterTexture {
  const uint16_t* pixels = nullptr;
  int log2_width = 0;
  int log2_height = 0;
};

struct RasterState {
  bool smooth = true;  // false: every pixel takes the colour of `provoking`
  bool dither = false;
  // A pixel is drawn only when its depth is less than the buffer's, which then takes it.
  bool depth_test = false;
  // Texture coordinates interpolated as s q, t q and q, divided at each pixel (colours and
  // depth stay linear on the screen).
  bool perspective = false;
  // With the depth test, a triangle hidden_by_depth finds hidden is passed by (the same pixels,
  // at a fraction of the cost); off only to check that claim.
  bool pass_hidden = true;
  // A small untextured depth-tested triangle takes a shorter path to the same pixels; off only
  // to check that claim.
  bool small_path = true;
};

// Coordinates beyond this many pixels from the origin (or not finite) drop the triangle: the
// edge tests then stay within 64-bit integers.
constexpr float kGuardBand = 2097152.0f;  // 2^21

constexpr int kSubpixelBits = 8;

// A triangle made ready for coverage: corners on the subpixel grid, turned clockwise on the
// screen, with each edge's fill-rule bias, and the rows it can touch within the target.
struct TriangleSetup {
  int32_t x[3], y[3];  // subpixel units, within the guard band (2^29): differences fit too
  int64_t area2 = 0;   // twice the area, > 0
  int64_t bias[3] = {};
  int corner[3] = {0, 1, 2};  // which given corner each of x, y is
  int first_row = 0;
  int last_row = -1;  // empty when last_row < first_row
  int width = 0;
};

// The corner on the grid: x and y snapped to the subpixel, colours and depth clamped to their
// ranges; false when x or y is outside the guard band or not finite.
bool raster_corner(const RasterVertex& v, RasterCorner& out);

// False when the triangle covers no pixel centre of a width x height target for certain
// (no area, off the target, outside the guard band).
bool setup_triangle(const RasterCorner& a, const RasterCorner& b, const RasterCorner& c, int width,
                    int height, TriangleSetup& out);
bool setup_triangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, int width,
                    int height, TriangleSetup& out);
// The covered pixels x0 .. x1 - 1 of row y (within the target); false when there are none.
bool row_span(const TriangleSetup& t, int y, int& x0, int& x1);

// The same spans row after row without a division per row: each edge's bound is kept as a
// quotient and remainder and stepped down the rows, or for a small triangle found by testing the
// pixels of its box (row_span is the reference it must equal).
class SpanWalker {
 public:
  SpanWalker(const TriangleSetup& t, int first_row);
  // The span of the current row, as row_span answers it.
  bool span(int& x0, int& x1) const;
  // On to the next row.
  void next();

 private:
  template <typename Int>
  struct Edge {
    int kind;    // 1: bounds the span on the left, -1: on the right, 0: horizontal
    Int q, r;    // bound = floor((c - bias) / d) as q, with remainder 0 <= r < d
    Int d;       // |dy| * 256
    Int qs, rs;  // the per-row step of (c - bias), dx * 256, divided the same way
  };
  template <typename Int>
  static void start(Edge<Int>& e, Int a, Int c_minus_bias, Int run);
  template <typename Int>
  static void step(Edge<Int>& e);
  // A triangle less than 32 pixels wide and 64 high is not divided at all: each row is searched
  // along the columns of its box, with the three edge functions stepped from pixel to pixel.
  // Most of a model's triangles are a few pixels across, where six divisions cost more than the
  // search; `e_` holds each function less its bias at the current row's first column.
  bool box_ = false;
  int32_t e_[3] = {}, column_step_[3] = {}, row_step_[3] = {};
  int32_t box_x0_ = 0, box_x1_ = -1;
  // A triangle less than 64 pixels wide and high is walked in 32-bit numbers (the console's
  // processor divides in software, and a 64-bit division costs several 32-bit ones), from an
  // origin at its left: `shift` is that origin's column.
  bool narrow_ = false;
  int32_t shift_ = 0;
  Edge<int32_t> narrow_edges_[3];
  Edge<int64_t> edges_[3];
  int64_t width_;
};

// Whether the depth test will refuse every pixel the triangle could cover: the depth buffer
// holds, everywhere in the triangle's box of pixel centres, a depth no farther than the
// triangle's nearest corner less two levels. A pixel is drawn only when nearer than the buffer,
// and the depth it is drawn at never falls below that bound where the depth plane is tame: the
// corners bound the plane inside the triangle, and rounding its start and truncating its steps
// lose far less than a level when its gradients stay below 2^33 (no product saturates, no step
// is clamped) and its values below the last levels (the 16.16 steps cannot wrap). So such a
// triangle is passed by unseen with the same pixels as drawing it, and a model's hidden faces
// (a two-sided object's far side) cost a look at the buffer instead of a set-up. draw_triangle
// asks it first when the depth test is on.
bool hidden_by_depth(const RasterTarget& target, const RasterCorner& a, const RasterCorner& b,
                     const RasterCorner& c);

// Draws one triangle. `provoking` (0..2) names the corner whose colour a flat triangle takes.
void draw_triangle(const RasterTarget& target, const RasterTexture& texture, RasterState state,
                   const RasterCorner& a, const RasterCorner& b, const RasterCorner& c,
                   int provoking);
void draw_triangle(const RasterTarget& target, const RasterTexture& texture, RasterState state,
                   const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                   int provoking);
// Draws `count` / 3 triangles given as indices into `corners`, three a triangle, each as
// draw_triangle draws it with its third corner provoking: a model's, whose corners the
// triangles share, with the state looked at once.
void draw_indexed(const RasterTarget& target, const RasterTexture& texture, RasterState state,
                  const RasterCorner* corners, const uint32_t* indices, int count);

}  // namespace gl
