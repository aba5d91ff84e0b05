// The collision commands: a ray, a sphere and another object against an object's triangles as
// placed (position, turn, scale and frame), and the box around it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "mesh/commands.h"
#include "mesh/geometry.h"
#include "mesh/scene.h"

namespace {

using scene::Vec3;

struct Box {
  // An empty box's low and high stay meaningless until take is first called.
  Vec3 low{0, 0, 0}, high{0, 0, 0};
  bool empty = true;
  void take(const Vec3& p) {
    for (int k = 0; k < 3; ++k) {
      // The first point sets both corners; later points only widen them.
      low[k] = empty ? p[k] : std::min(low[k], p[k]);
      high[k] = empty ? p[k] : std::max(high[k], p[k]);
    }
    empty = false;
  }
  // Boxes that only touch overlap; the slack keeps a rounding from parting them.
  bool overlaps(const Box& o) const {
    if (empty || o.empty) return false;
    for (int k = 0; k < 3; ++k) {
      // The slack grows with the largest coordinate involved, with 1 as its least scale, so boxes
      // at large coordinates get proportionally more room.
      const double slack = 1e-9 * std::max({1.0, std::fabs(low[k]), std::fabs(high[k]),
                                            std::fabs(o.low[k]), std::fabs(o.high[k])});
      if (high[k] + slack < o.low[k] || o.high[k] + slack < low[k]) return false;
    }
    return true;
  }
};

// The object's triangles in world space, with each one's box.
struct Placed {
  // triangles and boxes share indices: boxes[i] bounds triangles[i].
  std::vector<std::array<Vec3, 3>> triangles;
  std::vector<Box> boxes;
  Box box;
};

bool placed(Number number, Placed& out) {
  scene::Object* o = scene::object_at(number);
  if (o == nullptr) return false;
  scene::Pose pose;
  scene::pose_of(*o, pose, false);
  if (pose.triangles == nullptr) return false;
  // A pose with no triangle list refuses the object, while one with an empty list gives an empty
  // box.
  out.triangles.reserve(pose.triangles->size());
  for (const MeshTriangle& t : *pose.triangles) {
    std::array<Vec3, 3> tri = {pose.positions[t.corner[0]], pose.positions[t.corner[1]],
                               pose.positions[t.corner[2]]};
    Box b;
    for (const Vec3& p : tri) b.take(p);
    out.box.take(b.low);
    out.box.take(b.high);
    out.triangles.push_back(tri);
    out.boxes.push_back(b);
  }
  return true;
}

}  // namespace

Number OBJECTRAYHIT(Number object, Number x, Number y, Number z, Number dx, Number dy, Number dz) {
  Placed p;
  const Vec3 d = scene::normalised({dx, dy, dz});
  // A zero or non-finite direction fails the unit-length test and answers -1 before the object is
  // placed.
  if (!(scene::length(d) > 0.5) || !placed(object, p)) return -1.0;
  const Vec3 o{x, y, z};
  double nearest = -1;
  for (const auto& t : p.triangles) {
    // Since d is of unit length, each hit is a distance along the ray; the smallest non-negative
    // one wins, and -1 means none.
    const double hit = scene::ray_triangle(o, d, t[0], t[1], t[2]);
    if (hit >= 0 && (nearest < 0 || hit < nearest)) nearest = hit;
  }
  return nearest;
}

Number OBJECTSPHEREHIT(Number object, Number x, Number y, Number z, Number radius) {
  Placed p;
  // A negative or NaN radius answers 0.
  if (!(radius >= 0) || !placed(object, p)) return 0.0;
  const Vec3 c{x, y, z};
  Box reach;
  // The sphere's box lets triangles whose boxes lie clear of it be skipped before the
  // closest-point test.
  reach.take({x - radius, y - radius, z - radius});
  reach.take({x + radius, y + radius, z + radius});
  const double slack = 1e-9 * std::max(1.0, radius);
  for (size_t i = 0; i < p.triangles.size(); ++i) {
    if (!reach.overlaps(p.boxes[i])) continue;
    const auto& t = p.triangles[i];
    const Vec3 near = scene::closest_on_triangle(c, t[0], t[1], t[2]);
    if (scene::length(scene::sub(near, c)) <= radius + slack) return 1.0;
  }
  return 0.0;
}

Number OBJECTSTOUCH(Number object1, Number object2) {
  Placed a, b;
  if (!placed(object1, a) || !placed(object2, b)) return 0.0;
  // The test is narrowed in three steps: the whole boxes, then each triangle of the first against
  // the whole second box, then triangle pairs whose boxes overlap.
  if (!a.box.overlaps(b.box)) return 0.0;
  for (size_t i = 0; i < a.triangles.size(); ++i) {
    if (!a.boxes[i].overlaps(b.box)) continue;
    for (size_t j = 0; j < b.triangles.size(); ++j) {
      if (!a.boxes[i].overlaps(b.boxes[j])) continue;
      if (scene::triangles_touch(a.triangles[i].data(), b.triangles[j].data())) return 1.0;
    }
  }
  return 0.0;
}

Number OBJECTBOUNDS(Number object, Number& x1, Number& y1, Number& z1, Number& x2, Number& y2,
                    Number& z2) {
  Placed p;
  // An object with no triangles has an empty box and answers 0, with the outputs left unchanged.
  if (!placed(object, p) || p.box.empty) return 0.0;
  x1 = p.box.low[0];
  y1 = p.box.low[1];
  z1 = p.box.low[2];
  x2 = p.box.high[0];
  y2 = p.box.high[1];
  z2 = p.box.high[2];
  return 1.0;
}
