// OBJECTDRAW: an object's triangles lit, projected onto the viewport and handed to the GL, which
// draws them depth-tested; and DEPTHCLEAR.
//
// The per-frame work is integer fixed point (the console has no floating point, and integers
// draw the same pixels on every processor): the matrices are made once a draw in double, then
// every corner is posed, turned into the camera's space, lit and projected in 16.16 and handed
// to the rasteriser on its subpixel grid. A triangle that reaches the near or the far plane, or
// far off the screen, takes the double path as four-coordinate corners the GL clips; so does
// every triangle of a mesh too large for 16.16.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gl/gl.h"
#include "gl/reciprocal.h"
#include "mesh/commands.h"
#include "mesh/scene.h"
#include "render/gp2x_video.h"
#include "render/offscreen.h"
#include "render/render.h"

namespace {

using scene::Vec3;

// One corner as the GL reads it: x, y, z, w, s, t, red, green, blue.
constexpr int kFloatsPerCorner = 9;
constexpr int32_t kOne = 65536;
// Camera-space coordinates stay within this many units, so that 16.16 holds them with room.
constexpr double kCameraExtent = 8192.0;
// The rasteriser's guard band in subpixels.
constexpr int64_t kGuardBand = int64_t(1) << 29;

// The light level of a surface facing `normal` (length 1, or 0 for none: ambient only).
double light_level(const scene::Light& light, const Vec3& towards_light, const Vec3& normal) {
  const double ambient = std::clamp(light.ambient, 0.0, 1.0);
  return ambient + (1.0 - ambient) * std::max(0.0, scene::dot(normal, towards_light));
}

// The lists of the last draw, kept so that each frame reuses their memory. Index 0 holds the
// triangles facing the camera, 1 those seen from behind.
struct DrawLists {
  std::vector<float> corners[2];  // the double path
  // The fixed path's corners: each shared corner of the pose projected and lit once for all the
  // triangles that meet there, as 2 i (lit from the front) and 2 i + 1 (from behind: a two-sided
  // object's far side); after them, the corners the general path made for its triangles. The
  // triangles are three indices each into these, so no corner is copied for each triangle.
  std::vector<gl::ProjectedCorner> pool;
  // Three indices a triangle, `count` of them used: sized for every triangle of the model at
  // the start of a draw and written without a check each.
  struct Indices {
    std::vector<uint32_t> index;
    size_t count = 0;
    void add(uint32_t a, uint32_t b, uint32_t c) {
      uint32_t* at = index.data() + count;
      at[0] = a;
      at[1] = b;
      at[2] = c;
      count += 3;
    }
  };
  Indices triangles[2];
  // Per shared corner: between the planes and within the guard band, with a normal.
  std::vector<uint8_t> drawable;
  // Per shared corner of the pose: camera space (x right, y up, distance in front) and normal,
  // 16.16.
  std::vector<int32_t> camera, normals;
};
DrawLists& lists() {
  static DrawLists l;
  return l;
}

int32_t fixed(double v) {
  return static_cast<int32_t>(std::lround(v * kOne));
}

// A corner for the double path from its camera-space position.
void push_double_corner(std::vector<float>& list, const scene::View& view, const Vec3& c, float s,
                        float t, const double colour[3]) {
  constexpr double n = scene::kNear, f = scene::kFar;
  const double d = c[2];
  const float corner[kFloatsPerCorner] = {static_cast<float>(view.centre_x * d + c[0] * view.focal),
                                          static_cast<float>(view.centre_y * d - c[1] * view.focal),
                                          static_cast<float>((d * (f + n) - 2 * f * n) / (f - n)),
                                          static_cast<float>(d),
                                          s,
                                          t,
                                          static_cast<float>(colour[0]),
                                          static_cast<float>(colour[1]),
                                          static_cast<float>(colour[2])};
  list.insert(list.end(), corner, corner + kFloatsPerCorner);
}

// The whole draw in double: meshes too large for 16.16.
void double_corners(const scene::Object& o, const scene::Scene& s, const scene::View& view,
                    const Vec3& towards_light, DrawLists& l) {
  scene::Pose pose;
  scene::pose_of(o, pose, true);
  if (pose.triangles == nullptr) return;
  const std::vector<VertexRecord>& records = *pose.records;
  for (const MeshTriangle& t : *pose.triangles) {
    const Vec3* p[3] = {&pose.positions[t.corner[0]], &pose.positions[t.corner[1]],
                        &pose.positions[t.corner[2]]};
    const Vec3 face = scene::cross(scene::sub(*p[1], *p[0]), scene::sub(*p[2], *p[0]));
    const bool front = scene::dot(face, scene::sub(view.eye, *p[0])) > 0;
    if (!front && o.sides == 1) continue;
    // Normals: the file's, or the face's where the file has none.
    Vec3 normal[3];
    Vec3 mean{0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      normal[k] = pose.normals[t.corner[k]];
      if (scene::length(normal[k]) == 0) normal[k] = scene::normalised(face);
      mean = scene::add(mean, normal[k]);
    }
    // Two-sided: the side seen is lit, whichever way the file turns the triangle.
    if (o.sides == 2) {
      const Vec3 centre = scene::scaled(scene::add(scene::add(*p[0], *p[1]), *p[2]), 1.0 / 3);
      if (scene::dot(mean, scene::sub(view.eye, centre)) < 0) {
        for (Vec3& v : normal) v = scene::scaled(v, -1);
        mean = scene::scaled(mean, -1);
      }
    }
    for (int k = 0; k < 3; ++k) {
      const double level =
          light_level(s.light, towards_light, o.smooth ? normal[k] : scene::normalised(mean));
      const VertexRecord& r = records[t.corner[k]];
      const double colour[3] = {static_cast<double>(r.colour[0]) * level,
                                static_cast<double>(r.colour[1]) * level,
                                static_cast<double>(r.colour[2]) * level};
      push_double_corner(l.corners[front ? 0 : 1], view, view.to_camera(*p[k]), r.u, r.v, colour);
    }
  }
}

// What the fixed path needs of a draw, made once in double.
struct FixedView {
  int32_t m[3][3];   // model to camera space, scale included
  int32_t t[3];      // the model's origin in camera space
  int32_t nm[3][3];  // normals to camera space: the turn alone
  int32_t light[3];  // towards the light in camera space, length 1
  int32_t ambient;   // 0 .. 65536
  int32_t near, far;
  int32_t focal;               // subpixels per unit at distance 1, below 2^22
  int64_t centre_x, centre_y;  // subpixels
  int32_t depth_far;           // depth = depth_far - depth_near / distance, in 1/256 levels
  int32_t depth_near;          // (both below 2^25: 32-bit factors)
  bool usable = false;
};

FixedView fixed_view(const scene::Object& o, const scene::View& view, const Vec3& towards_light,
                     const scene::Light& light) {
  FixedView v;
  const scene::Placement place = scene::placement_of(o);
  const Vec3 axes[3] = {view.right, view.up, scene::scaled(view.back, -1)};
  const double scale = std::fabs(o.scale);
  const Vec3 origin = scene::sub(place.t, view.eye);
  double largest = 0, reach = 0;
  for (int r = 0; r < 3; ++r) {
    const Vec3& a = axes[r];
    for (int c = 0; c < 3; ++c) {
      const double m = a[0] * place.m[0][c] + a[1] * place.m[1][c] + a[2] * place.m[2][c];
      largest = std::max(largest, std::fabs(m));
      v.m[r][c] = std::isfinite(m) && std::fabs(m) < kCameraExtent ? fixed(m) : 0;
      v.nm[r][c] = scale > 0 && std::isfinite(m / scale) ? fixed(m / scale) : 0;
    }
    const double t = scene::dot(a, origin);
    reach = std::max(reach, std::fabs(t));
    v.t[r] = std::isfinite(t) && std::fabs(t) < kCameraExtent ? fixed(t) : 0;
    v.light[r] = fixed(scene::dot(a, towards_light));
  }
  // Every camera-space coordinate stays within kCameraExtent.
  v.usable = !o.fixed.empty() && std::isfinite(largest) && std::isfinite(reach) &&
             3 * largest * o.extent + reach < kCameraExtent;
  v.ambient = fixed(std::clamp(light.ambient, 0.0, 1.0));
  v.near = fixed(scene::kNear);
  v.far = fixed(scene::kFar);
  const int64_t focal = std::llround(view.focal * 256.0);
  const bool focal_fits = focal > -(int64_t(1) << 22) && focal < (int64_t(1) << 22);
  v.focal = focal_fits ? static_cast<int32_t>(focal) : 0;
  v.centre_x = std::llround(view.centre_x * 256.0);
  v.centre_y = std::llround(view.centre_y * 256.0);
  const double depth = 65535.0 * 256.0 * scene::kFar / (scene::kFar - scene::kNear);
  v.depth_far = static_cast<int32_t>(std::lround(depth));
  v.depth_near = static_cast<int32_t>(std::lround(depth * scene::kNear));
  v.usable = v.usable && focal_fits && std::fabs(view.centre_x) < 65536 &&
             std::fabs(view.centre_y) < 65536;
  return v;
}

// Scales a vector to length 1 in 16.16, or zero; components up to 2^31.
void normalise(int64_t v[3]) {
  const uint64_t square = static_cast<uint64_t>(v[0] * v[0]) + static_cast<uint64_t>(v[1] * v[1]) +
                          static_cast<uint64_t>(v[2] * v[2]);
  uint64_t root = 0, rest = square;  // the integer square root, two bits at a time
  for (uint64_t bit = uint64_t(1) << 62; bit != 0; bit >>= 2) {
    if (rest >= root + bit) {
      rest -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  for (int k = 0; k < 3; ++k) v[k] = root == 0 ? 0 : v[k] * kOne / static_cast<int64_t>(root);
}

// The light level (0 .. 65536) of a surface whose normal's dot product with the light is
// `towards` (in 32.32: two 16.16 factors).
inline int32_t level_of(const FixedView& v, int64_t towards) {
  const auto d = static_cast<int32_t>(std::clamp<int64_t>(towards >> 16, 0, kOne));
  return v.ambient + static_cast<int32_t>((int64_t{kOne - v.ambient} * d) >> 16);
}

// The light level (0 .. 65536) of a surface facing `n` (16.16, length 1).
int32_t fixed_level(const FixedView& v, const int64_t n[3]) {
  return level_of(v, n[0] * v.light[0] + n[1] * v.light[1] + n[2] * v.light[2]);
}

// The pose in the camera's space: positions and normals of every record, 16.16.
void fixed_pose(const scene::Object& o, const FixedView& v, DrawLists& l) {
  const scene::FrameChoice choice = scene::frame_choice(o);
  const std::vector<scene::FixedRecord>& a = o.fixed[choice.first];
  const std::vector<scene::FixedRecord>* b = choice.blended ? &o.fixed[choice.first + 1] : nullptr;
  const int64_t blend = choice.blended ? fixed(choice.blend) : 0;
  l.camera.resize(a.size() * 3);
  l.normals.resize(a.size() * 3);
  // 32-bit factors, so that each product is one 32 x 32 -> 64 multiplication on the console.
  auto row = [](const int32_t m[3], const int32_t x[3]) {
    return static_cast<int32_t>(
        (int64_t{m[0]} * x[0] + int64_t{m[1]} * x[1] + int64_t{m[2]} * x[2]) >> 16);
  };
  if (b == nullptr) {
    const size_t count = a.size();
    const scene::FixedRecord* in = a.data();
    int32_t* out = l.camera.data();
    for (int r = 0; r < 3; ++r) {
      // One row of the matrix at a time: its four numbers stay in registers.
      const int32_t m0 = v.m[r][0], m1 = v.m[r][1], m2 = v.m[r][2], t = v.t[r];
      for (size_t i = 0; i < count; ++i) {
        const int32_t* p = in[i].position;
        out[i * 3 + r] = static_cast<int32_t>(
                             (int64_t{m0} * p[0] + int64_t{m1} * p[1] + int64_t{m2} * p[2]) >> 16) +
                         t;
      }
    }
    out = l.normals.data();
    for (int r = 0; r < 3; ++r) {
      const int32_t m0 = v.nm[r][0], m1 = v.nm[r][1], m2 = v.nm[r][2];
      for (size_t i = 0; i < count; ++i) {
        const int32_t* n = in[i].normal;
        out[i * 3 + r] = static_cast<int32_t>(
            (int64_t{m0} * n[0] + int64_t{m1} * n[1] + int64_t{m2} * n[2]) >> 16);
      }
    }
    return;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    int32_t p[3], n[3];
    int64_t blended[3];
    for (int k = 0; k < 3; ++k) {
      p[k] = a[i].position[k];
      n[k] = a[i].normal[k];
      p[k] += static_cast<int32_t>((int64_t{(*b)[i].position[k]} - p[k]) * blend >> 16);
      blended[k] = n[k] + ((int64_t{(*b)[i].normal[k]} - n[k]) * blend >> 16);
    }
    normalise(blended);
    for (int k = 0; k < 3; ++k) n[k] = static_cast<int32_t>(blended[k]);
    for (int r = 0; r < 3; ++r) {
      l.camera[i * 3 + r] = row(v.m[r], p) + v.t[r];
      l.normals[i * 3 + r] = row(v.nm[r], n);
    }
  }
}

// Projects a camera-space corner onto the subpixel grid; false when it lands outside the
// rasteriser's guard band. The distance is between the near and the far plane.
bool project(const FixedView& v, const int32_t* c, bool textured, gl::ProjectedCorner& out) {
  // 1 / distance in 8.24 (the distance is at least the near plane's 0.5: below 2^25).
  const int32_t reciprocal = gl::reciprocal_40(static_cast<uint32_t>(c[2]));
  const int64_t x = v.centre_x + ((((int64_t{c[0]} * reciprocal) >> 16) * v.focal) >> 24);
  const int64_t y = v.centre_y - ((((int64_t{c[1]} * reciprocal) >> 16) * v.focal) >> 24);
  if (x <= -kGuardBand || x >= kGuardBand || y <= -kGuardBand || y >= kGuardBand) return false;
  out.x = static_cast<int32_t>(x);
  out.y = static_cast<int32_t>(y);
  const int64_t z = v.depth_far - ((int64_t{v.depth_near} * reciprocal) >> 24);
  out.z = static_cast<int32_t>(std::clamp<int64_t>(z, 0, 65535 * 256));
  // 1 / w matters to textures alone; the float conversion is spared the others.
  out.q = textured ? static_cast<float>(reciprocal) * (1.0f / 16777216.0f) : 1.0f;
  return true;
}

// Every shared corner projected and lit from both sides, once a draw.
void light_shared(const scene::Object& o, const FixedView& v, DrawLists& l, bool textured) {
  const scene::FrameChoice choice = scene::frame_choice(o);
  const std::vector<scene::FixedRecord>& fixed_records = o.fixed[choice.first];
  const std::vector<VertexRecord>& records = o.mesh.frames[choice.first].records;
  const size_t count = fixed_records.size();
  l.pool.resize(2 * count);  // and the general path's corners of the last draw gone
  l.drawable.resize(count);
  for (size_t i = 0; i < count; ++i) {
    gl::ProjectedCorner& front = l.pool[2 * i];
    const int32_t* c = &l.camera[i * 3];
    const int32_t* n = &l.normals[i * 3];
    const bool drawable = c[2] >= v.near && c[2] <= v.far &&
                          (n[0] != 0 || n[1] != 0 || n[2] != 0) && project(v, c, textured, front);
    l.drawable[i] = drawable;
    if (!drawable) continue;
    if (textured) {
      front.s = records[o.record_of[i]].u;
      front.t = records[o.record_of[i]].v;
    } else {
      front.s = front.t = 0;
    }
    const int64_t towards =
        int64_t{n[0]} * v.light[0] + int64_t{n[1]} * v.light[1] + int64_t{n[2]} * v.light[2];
    // level_of from both sides: the side the light falls on is lit, the other has the ambient
    // level alone (the shifted-down dot product of the far side is below 0).
    int32_t lit_front = v.ambient, lit_back = v.ambient;
    if (towards > 0) {
      lit_front = level_of(v, towards);
    } else if (towards < 0) {
      lit_back = level_of(v, -towards);
    }
    const int32_t* colour = fixed_records[i].colour;
    gl::ProjectedCorner& back = l.pool[2 * i + 1];
    back = front;
    front.r = static_cast<int32_t>((int64_t{colour[0]} * lit_front) >> 16);
    back.r = static_cast<int32_t>((int64_t{colour[0]} * lit_back) >> 16);
    if (colour[1] == colour[0] && colour[2] == colour[0]) {  // grey: one product a side
      front.g = front.b = front.r;
      back.g = back.b = back.r;
    } else {
      front.g = static_cast<int32_t>((int64_t{colour[1]} * lit_front) >> 16);
      front.b = static_cast<int32_t>((int64_t{colour[2]} * lit_front) >> 16);
      back.g = static_cast<int32_t>((int64_t{colour[1]} * lit_back) >> 16);
      back.b = static_cast<int32_t>((int64_t{colour[2]} * lit_back) >> 16);
    }
  }
}

// The common case, a smooth triangle with every corner drawable: what fixed_corners' general
// path computes, from the corners' shared projection and light. kTwoSided: the object's sides.
template <bool kTwoSided>
[[gnu::always_inline]] inline void add_shared_triangle(DrawLists& l, const uint32_t shared[3]) {
  const gl::ProjectedCorner* p[3] = {&l.pool[2 * shared[0]], &l.pool[2 * shared[1]],
                                     &l.pool[2 * shared[2]]};
  // Corners within the guard band (2^29) differ by less than 2^30: 32-bit factors.
  const int64_t area = int64_t{p[1]->x - p[0]->x} * (p[2]->y - p[0]->y) -
                       int64_t{p[2]->x - p[0]->x} * (p[1]->y - p[0]->y);
  if (area == 0 || (area > 0 && !kTwoSided)) return;
  uint32_t behind = 0;
  if constexpr (kTwoSided) {
    // Sums of three normals (each below 2^17) and of three coordinates (each below 2^29)
    // fit 32 bits, so each product is one 32 x 32 -> 64 multiplication.
    const int32_t* c[3] = {&l.camera[shared[0] * 3], &l.camera[shared[1] * 3],
                           &l.camera[shared[2] * 3]};
    const int32_t* n[3] = {&l.normals[shared[0] * 3], &l.normals[shared[1] * 3],
                           &l.normals[shared[2] * 3]};
    int64_t towards = 0;
    for (int r = 0; r < 3; ++r) {
      const int32_t mean = n[0][r] + n[1][r] + n[2][r];
      towards -= int64_t{mean} * ((c[0][r] + c[1][r] + c[2][r]) >> 8);
    }
    behind = towards < 0 ? 1 : 0;
  }
  l.triangles[area < 0 ? 0 : 1].add(2 * shared[0] + behind, 2 * shared[1] + behind,
                                    2 * shared[2] + behind);
}

// The fixed path's corners; triangles it cannot take go to the double path.
void fixed_corners(const scene::Object& o, const scene::View& view, const FixedView& v,
                   DrawLists& l) {
  fixed_pose(o, v, l);
  const scene::FrameChoice choice = scene::frame_choice(o);
  const std::vector<MeshTriangle>& triangles = o.triangles[choice.first];
  const std::vector<VertexRecord>& records = o.mesh.frames[choice.first].records;
  const std::vector<scene::FixedRecord>& fixed_records = o.fixed[choice.first];
  const bool textured = o.texture >= 0;
  light_shared(o, v, l, textured);
  for (DrawLists::Indices& list : l.triangles) {
    if (list.index.size() < 3 * triangles.size()) list.index.resize(3 * triangles.size());
  }
  // Every corner drawable (the whole model between the planes and on the grid), smooth: every
  // triangle takes add_shared_triangle, without a look at its corners first.
  if (o.smooth && std::all_of(l.drawable.begin(), l.drawable.end(), [](uint8_t d) { return d; })) {
    for (const MeshTriangle& t : triangles) {
      const uint32_t shared[3] = {o.shared_of[t.corner[0]], o.shared_of[t.corner[1]],
                                  o.shared_of[t.corner[2]]};
      if (o.sides == 2)
        add_shared_triangle<true>(l, shared);
      else
        add_shared_triangle<false>(l, shared);
    }
    return;
  }
  for (const MeshTriangle& t : triangles) {
    const uint32_t shared[3] = {o.shared_of[t.corner[0]], o.shared_of[t.corner[1]],
                                o.shared_of[t.corner[2]]};
    if (o.smooth && l.drawable[shared[0]] && l.drawable[shared[1]] && l.drawable[shared[2]]) {
      if (o.sides == 2)
        add_shared_triangle<true>(l, shared);
      else
        add_shared_triangle<false>(l, shared);
      continue;
    }
    const int32_t* c[3];
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
      c[k] = &l.camera[shared[k] * 3];
      inside = inside && c[k][2] >= v.near && c[k][2] <= v.far;
    }
    gl::ProjectedCorner corner[3];
    for (int k = 0; k < 3 && inside; ++k) inside = project(v, c[k], textured, corner[k]);
    // Facing: counter-clockwise as seen on the screen is the front (a negative area with rows
    // counted down), for corners in front of the eye.
    int64_t area = 0;
    if (inside) {
      area = (static_cast<int64_t>(corner[1].x) - corner[0].x) * (corner[2].y - corner[0].y) -
             (static_cast<int64_t>(corner[2].x) - corner[0].x) * (corner[1].y - corner[0].y);
      if (area == 0) continue;  // covers no pixel
      if (area > 0 && o.sides == 1) continue;
    }
    // Normals: the file's, or the face's where the file has none.
    int64_t normal[3][3], mean[3] = {0, 0, 0};
    int64_t face[3] = {0, 0, 0};
    bool face_made = false;
    for (int k = 0; k < 3; ++k) {
      const int32_t* n = &l.normals[shared[k] * 3];
      if (n[0] == 0 && n[1] == 0 && n[2] == 0) {
        if (!face_made) {
          // In (x, y, distance) a right-handed cross product turns over: negated.
          int64_t e1[3], e2[3];
          for (int r = 0; r < 3; ++r) {
            e1[r] = (static_cast<int64_t>(c[1][r]) - c[0][r]) >> 8;
            e2[r] = (static_cast<int64_t>(c[2][r]) - c[0][r]) >> 8;
          }
          face[0] = -(e1[1] * e2[2] - e1[2] * e2[1]);
          face[1] = -(e1[2] * e2[0] - e1[0] * e2[2]);
          face[2] = -(e1[0] * e2[1] - e1[1] * e2[0]);
          while (std::abs(face[0]) >= (int64_t(1) << 30) ||
                 std::abs(face[1]) >= (int64_t(1) << 30) || std::abs(face[2]) >= (int64_t(1) << 30))
            for (int64_t& f : face) f /= 2;
          normalise(face);
          face_made = true;
        }
        for (int r = 0; r < 3; ++r) normal[k][r] = face[r];
      } else {
        for (int r = 0; r < 3; ++r) normal[k][r] = n[r];
      }
      for (int r = 0; r < 3; ++r) mean[r] += normal[k][r];
    }
    // Two-sided: the side seen is lit, whichever way the file turns the triangle (the eye is
    // the origin here).
    if (o.sides == 2) {
      int64_t towards = 0;
      for (int r = 0; r < 3; ++r)
        towards -= mean[r] * ((static_cast<int64_t>(c[0][r]) + c[1][r] + c[2][r]) >> 8);
      if (towards < 0) {
        for (auto& n : normal)
          for (int64_t& x : n) x = -x;
        for (int64_t& x : mean) x = -x;
      }
    }
    int32_t level[3];
    if (o.smooth) {
      for (int k = 0; k < 3; ++k) level[k] = fixed_level(v, normal[k]);
    } else {
      normalise(mean);
      level[0] = level[1] = level[2] = fixed_level(v, mean);
    }
    if (!inside) {
      // Reaching the near or far plane or far off the screen: the GL clips it in double.
      // Facing in right-handed camera space (x, y, -distance), the eye at the origin.
      Vec3 p[3];
      for (int k = 0; k < 3; ++k) p[k] = {c[k][0] / 65536.0, c[k][1] / 65536.0, -c[k][2] / 65536.0};
      const Vec3 f = scene::cross(scene::sub(p[1], p[0]), scene::sub(p[2], p[0]));
      const bool front = scene::dot(f, p[0]) < 0;
      if (!front && o.sides == 1) continue;
      for (int k = 0; k < 3; ++k) {
        const VertexRecord& r = records[t.corner[k]];
        const int32_t* colour16 = fixed_records[shared[k]].colour;
        const double l16 = level[k] / 65536.0;
        const double colour[3] = {colour16[0] / 65536.0 * l16, colour16[1] / 65536.0 * l16,
                                  colour16[2] / 65536.0 * l16};
        push_double_corner(l.corners[front ? 0 : 1], view, {p[k][0], p[k][1], -p[k][2]}, r.u, r.v,
                           colour);
      }
      continue;
    }
    uint32_t index[3];
    for (int k = 0; k < 3; ++k) {
      const scene::FixedRecord& fr = fixed_records[shared[k]];
      corner[k].r = static_cast<int32_t>((static_cast<int64_t>(fr.colour[0]) * level[k]) >> 16);
      corner[k].g = static_cast<int32_t>((static_cast<int64_t>(fr.colour[1]) * level[k]) >> 16);
      corner[k].b = static_cast<int32_t>((static_cast<int64_t>(fr.colour[2]) * level[k]) >> 16);
      if (textured) {
        corner[k].s = records[t.corner[k]].u;
        corner[k].t = records[t.corner[k]].v;
      } else {
        corner[k].s = corner[k].t = 0;
      }
      index[k] = static_cast<uint32_t>(l.pool.size());
      l.pool.push_back(corner[k]);
    }
    l.triangles[area < 0 ? 0 : 1].add(index[0], index[1], index[2]);
  }
}

void draw_double(const std::vector<float>& corners) {
  if (corners.empty()) return;
  const GLsizei stride = kFloatsPerCorner * sizeof(float);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(4, GL_FLOAT, stride, corners.data());
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, stride, corners.data() + 4);
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(3, GL_FLOAT, stride, corners.data() + 6);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size() / kFloatsPerCorner));
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
}

}  // namespace

void OBJECTDRAW(Number object) {
  scene::Object* o = scene::object_at(object);
  scene::Scene* s = scene::current_scene();
  if (o == nullptr || s == nullptr || gl::current_context() == nullptr) return;
  if (o->mesh.frames.empty()) return;
  const scene::View view = scene::current_view(s->camera);
  const Vec3 towards_light = scene::scaled(scene::normalised(s->light.direction), -1);
  DrawLists& l = lists();
  for (int side = 0; side < 2; ++side) {
    l.corners[side].clear();
    l.triangles[side].count = 0;
  }
  const FixedView fv = fixed_view(*o, view, towards_light, s->light);
  if (fv.usable)
    fixed_corners(*o, view, fv, l);
  else
    double_corners(*o, *s, view, towards_light, l);
  if (l.corners[0].empty() && l.corners[1].empty() && l.triangles[0].count == 0 &&
      l.triangles[1].count == 0)
    return;

  const Gp2xVideo& video = gp2x_video();
  glScissor(video.clip_x, video.clip_y, video.clip_width, video.clip_height);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_DITHER);
  glShadeModel(o->smooth ? GL_SMOOTH : GL_FLAT);
  OpenGLRainbows* r = renderer();
  const bool textured = o->texture >= 0 && r != nullptr;
  if (textured) {
    glBindTexture(GL_TEXTURE_2D, slot_texture(*r, o->texture));
    glEnable(GL_TEXTURE_2D);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  // Seen-from-behind faces last: where they meet a front face at the same depth (the outline
  // of a two-sided object), the front face, drawn first, keeps the pixel.
  for (int side = 0; side < 2; ++side) {
    gl::draw_projected_indexed(l.pool.data(), l.triangles[side].index.data(),
                               static_cast<int>(l.triangles[side].count), true);
    draw_double(l.corners[side]);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  // As the polygon commands leave it.
  glShadeModel(GL_FLAT);
  glEnable(GL_TEXTURE_2D);
}

void DEPTHCLEAR() {
  gl::clear_depth(gl::current_context());
}
