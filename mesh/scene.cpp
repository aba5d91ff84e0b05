// The arithmetic the 3D commands share: an object's placement and pose, the camera's view and
// its projection onto the viewport.
#include "mesh/scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "render/gp2x_video.h"
#include "render/render.h"

namespace scene {

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

// Rotation about one axis (0 x, 1 y, 2 z), counter-clockwise looking down the axis.
void axis_rotation(int axis, double degrees, double m[3][3]) {
  // Both are computed once; the degrees are converted to radians first.
  const double c = std::cos(degrees * kRadiansPerDegree), s = std::sin(degrees * kRadiansPerDegree);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = i == j ? 1.0 : 0.0;
  // a and b are the other two axes in cyclic order: for z that gives the x-y block [[c,-s],[s,c]],
  // for x the y-z block and for y the z-x block, so each axis has the same sense of turn.
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  m[a][a] = c;
  m[a][b] = -s;
  m[b][a] = s;
  m[b][b] = c;
}

void multiply(const double a[3][3], const double b[3][3], double out[3][3]) {
  // The product is built in r before copying out, so out may be the same array as a or b, as in
  // multiply(rz, m, m).
  double r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  std::copy(&r[0][0], &r[0][0] + 9, &out[0][0]);
}

Vec3 vec(const float p[3]) {
  return {p[0], p[1], p[2]};
}

}  // namespace

double length(const Vec3& a) {
  return std::sqrt(dot(a, a));
}

Vec3 normalised(const Vec3& a) {
  const double l = length(a);
  // A zero, NaN or infinite length would make the division meaningless, so the input comes back
  // unchanged.
  if (!(l > 0) || !std::isfinite(l)) return a;
  return scaled(a, 1.0 / l);
}

Vec3 Placement::apply(const Vec3& p) const {
  return {m[0][0] * p[0] + m[0][1] * p[1] + m[0][2] * p[2] + t[0],
          m[1][0] * p[0] + m[1][1] * p[1] + m[1][2] * p[2] + t[1],
          m[2][0] * p[0] + m[2][1] * p[1] + m[2][2] * p[2] + t[2]};
}

Vec3 Placement::turn(const Vec3& d) const {
  return {m[0][0] * d[0] + m[0][1] * d[1] + m[0][2] * d[2],
          m[1][0] * d[0] + m[1][1] * d[1] + m[1][2] * d[2],
          m[2][0] * d[0] + m[2][1] * d[1] + m[2][2] * d[2]};
}

Placement placement_of(const Object& object) {
  double rx[3][3], ry[3][3], rz[3][3], m[3][3];
  axis_rotation(0, object.turn[0], rx);
  axis_rotation(1, object.turn[1], ry);
  axis_rotation(2, object.turn[2], rz);
  // x first, then y, then z: the matrix nearest the point acts first.
  multiply(ry, rx, m);
  // m is now rz·ry·rx.
  multiply(rz, m, m);
  Placement p;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) p.m[i][j] = m[i][j] * object.scale;
  p.t = object.position;
  return p;
}

FrameChoice frame_choice(const Object& object) {
  FrameChoice c;
  const std::vector<MeshFrame>& frames = object.mesh.frames;
  if (frames.empty()) return c;
  const int last = static_cast<int>(frames.size()) - 1;
  // A non-finite frame counts as 0. With 3 frames, a frame of 1.25 gives first 1 and blend 0.25. A
  // frame of 5 clamps to 2, giving blend 0 and no blending.
  double f = std::isfinite(object.frame) ? object.frame : 0.0;
  f = std::clamp(f, 0.0, static_cast<double>(last));
  const int first = static_cast<int>(f);
  c.first = static_cast<size_t>(first);
  c.blend = f - first;
  // Blending needs the next pose to have the same stream; otherwise the frame shows as it is.
  c.blended = c.blend > 0 && first < last &&
              frames[c.first + 1].records.size() == frames[c.first].records.size();
  return c;
}

void pose_of(const Object& object, Pose& pose, bool with_normals) {
  const Mesh& mesh = object.mesh;
  pose.positions.clear();
  pose.normals.clear();
  pose.triangles = nullptr;
  pose.records = nullptr;
  // With no frames the pose stays empty and both pointers stay null.
  if (mesh.frames.empty()) return;
  const FrameChoice choice = frame_choice(object);
  const size_t first = choice.first;
  const double blend = choice.blend;
  const std::vector<VertexRecord>& a = mesh.frames[first].records;
  // When b is set, it has as many records as a (frame_choice checked this), so (*b)[i] is in
  // range.
  const std::vector<VertexRecord>* b = choice.blended ? &mesh.frames[first + 1].records : nullptr;
  const Placement place = placement_of(object);
  pose.positions.resize(a.size());
  if (with_normals) pose.normals.resize(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    Vec3 p = vec(a[i].position), n = vec(a[i].normal);
    if (b != nullptr) {
      // Linear interpolation: p + (b − p)·blend, so blend 0.25 moves a quarter of the way towards
      // the next frame.
      p = add(p, scaled(sub(vec((*b)[i].position), p), blend));
      n = add(n, scaled(sub(vec((*b)[i].normal), n), blend));
    }
    pose.positions[i] = place.apply(p);
    // Normals are normalised after turning, because both the placement's scale and the blending
    // change their length.
    if (with_normals) pose.normals[i] = normalised(place.turn(n));
  }
  // object.triangles needs an entry for frame `first`, and that frame's triangles index these
  // positions.
  pose.triangles = &object.triangles[first];
  pose.records = &a;
}

Vec3 View::to_camera(const Vec3& world) const {
  const Vec3 d = sub(world, eye);
  // The camera looks along −back, so a point in front of it gets a positive third component.
  return {dot(d, right), dot(d, up), -dot(d, back)};
}

View current_view(const Camera& camera) {
  View v;
  v.eye = camera.position;
  Vec3 forward = normalised(sub(camera.look_at, camera.position));
  // When the camera sits on look_at there is no direction, so it looks down −z.
  if (length(forward) == 0) forward = {0, 0, -1};
  Vec3 right = cross(forward, {0, 1, 0});
  // Looking straight up or down: the picture's top is then the far side, -z.
  if (length(right) < 1e-9) right = cross(forward, {0, 0, -1});
  v.right = normalised(right);
  // right and forward are perpendicular unit vectors, so their cross product is already of length
  // 1.
  v.up = cross(v.right, forward);
  v.back = scaled(forward, -1);
  // The 320×240 fallback applies only when there is no renderer. A viewport size of zero or below
  // falls back to the video size instead.
  int32_t x = 0, y = 0, w = 320, h = 240;
  if (OpenGLRainbows* r = renderer()) {
    x = r->viewport_x;
    y = r->viewport_y;
    w = r->viewport_width > 0 ? r->viewport_width : gp2x_video().width;
    h = r->viewport_height > 0 ? r->viewport_height : gp2x_video().height;
  }
  double field = std::isfinite(camera.field) ? camera.field : 60.0;
  field = std::clamp(field, 1.0, 179.0);
  // For example, h 240 and a 60° field give 120 / tan 30° ≈ 207.8 pixels per unit at distance 1.
  v.focal = h * 0.5 / std::tan(field * 0.5 * kRadiansPerDegree);
  v.origin_x = x;
  v.origin_y = y;
  v.centre_x = x + w * 0.5;
  v.centre_y = y + h * 0.5;
  return v;
}

}  // namespace scene

namespace scene {

namespace {

int32_t to_fixed(double v) {
  // 16.16 fixed point: 1.5 becomes 98304. kFixedExtent × 65536 is 2^30, which still fits in int32.
  return static_cast<int32_t>(std::lround(v * 65536.0));
}

}  // namespace

void make_fixed_records(Object& object) {
  object.fixed.clear();
  object.extent = 0;
  for (const MeshFrame& frame : object.mesh.frames) {
    for (const VertexRecord& r : frame.records) {
      for (float c : r.position) {
        const double a = std::fabs(static_cast<double>(c));
        // A non-finite coordinate sets extent above kFixedExtent, which keeps the object out of
        // fixed point.
        object.extent = std::isfinite(a) ? std::max(object.extent, a) : kFixedExtent * 2;
      }
    }
  }
  object.shared_of.clear();
  object.record_of.clear();
  // The negated test also refuses a NaN extent; in that case fixed, shared_of and record_of stay
  // empty.
  if (!(object.extent <= kFixedExtent)) return;
  std::vector<std::vector<FixedRecord>> whole;
  for (const MeshFrame& frame : object.mesh.frames) {
    std::vector<FixedRecord>& out = whole.emplace_back(frame.records.size());
    for (size_t i = 0; i < frame.records.size(); ++i) {
      const VertexRecord& r = frame.records[i];
      const Vec3 n = normalised(vec(r.normal));
      // A zero normal stays zero after normalising, fails the length test and is stored as 0
      // ("none").
      const bool unit = std::isfinite(n[0]) && std::fabs(length(n) - 1.0) < 1e-6;
      for (int k = 0; k < 3; ++k) {
        out[i].position[k] = to_fixed(r.position[k]);
        out[i].normal[k] = unit ? to_fixed(n[static_cast<size_t>(k)]) : 0;
        // The colour is clamped to 0..1, so each channel lands in 0..65536.
        out[i].colour[k] = to_fixed(std::clamp(static_cast<double>(r.colour[k]), 0.0, 1.0));
      }
    }
  }
  // Records are shared only where every frame has as many (otherwise each record is a corner of
  // its own, frames with fewer padded with empty ones no triangle of theirs reaches). The key is
  // the record in every frame, texture coordinates bit for bit.
  size_t records = whole.empty() ? 0 : whole[0].size();
  // records ends up as the largest frame's count; same_count records whether every frame matched
  // the first.
  bool same_count = true;
  for (const auto& frame : whole) {
    same_count = same_count && frame.size() == records;
    records = std::max(records, frame.size());
  }
  std::map<std::vector<int32_t>, uint32_t> seen;
  object.shared_of.resize(records);
  for (size_t i = 0; i < records; ++i) {
    std::vector<int32_t> key;
    if (same_count) {
      for (size_t f = 0; f < whole.size(); ++f) {
        const FixedRecord& r = whole[f][i];
        key.insert(key.end(), r.position, r.position + 3);
        key.insert(key.end(), r.normal, r.normal + 3);
        key.insert(key.end(), r.colour, r.colour + 3);
        int32_t uv[2];
        // u and v enter the key as their raw bits, so floats that compare equal but differ in
        // bits, such as 0 and −0, give different corners.
        std::memcpy(uv, &object.mesh.frames[f].records[i].u, sizeof uv);
        key.insert(key.end(), uv, uv + 2);
      }
    } else {
      // With unequal counts the key is the index itself, so no two records share a corner.
      key.push_back(static_cast<int32_t>(i));
    }
    const auto [at, added] =
        seen.emplace(std::move(key), static_cast<uint32_t>(object.record_of.size()));
    if (added) object.record_of.push_back(static_cast<uint32_t>(i));
    object.shared_of[i] = at->second;
  }
  for (const auto& frame : whole) {
    std::vector<FixedRecord>& out = object.fixed.emplace_back();
    out.reserve(object.record_of.size());
    // A frame shorter than record i gets an all-zero FixedRecord in that place.
    for (uint32_t i : object.record_of) out.push_back(i < frame.size() ? frame[i] : FixedRecord{});
  }
}

}  // namespace scene
