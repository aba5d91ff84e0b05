// Ray, sphere and triangle tests in doubles. Tolerances are relative to the sizes involved, so
// that a corner lying on a face, or a ray through an edge, counts as the touch it is.
#include "mesh/geometry.h"

#include <algorithm>
#include <cmath>

namespace scene {

namespace {

double largest_part(const Vec3& v) {
  return std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
}

// Segment p -> q against the triangle, both ends and every edge included. A segment parallel
// to the triangle's plane misses here; the callers cover lying in the plane another way.
bool segment_triangle(const Vec3& p, const Vec3& q, const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 d = sub(q, p);
  const Vec3 e1 = sub(b, a), e2 = sub(c, a);
  const Vec3 h = cross(d, e2);
  const double det = dot(e1, h);
  const double size = length(d) * length(e1) * length(e2);
  if (!(std::fabs(det) > kTouchTolerance * size)) return false;
  const double inv = 1.0 / det;
  const Vec3 s = sub(p, a);
  const double u = dot(s, h) * inv;
  if (u < -kTouchTolerance || u > 1 + kTouchTolerance) return false;
  const Vec3 g = cross(s, e1);
  const double v = dot(d, g) * inv;
  if (v < -kTouchTolerance || u + v > 1 + kTouchTolerance) return false;
  const double t = dot(e2, g) * inv;
  return t >= -kTouchTolerance && t <= 1 + kTouchTolerance;
}

// 2D helpers for triangles in one plane, dropped onto the two axes other than `drop`.
struct P2 {
  double x, y;
};
P2 flat(const Vec3& v, int drop) {
  return {v[(drop + 1) % 3], v[(drop + 2) % 3]};
}
double orient(P2 a, P2 b, P2 c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}
bool segments_meet(P2 a, P2 b, P2 c, P2 d, double eps) {
  const double o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a),
               o4 = orient(c, d, b);
  if (((o1 > eps && o2 < -eps) || (o1 < -eps && o2 > eps)) &&
      ((o3 > eps && o4 < -eps) || (o3 < -eps && o4 > eps)))
    return true;
  // Touching or overlapping along a line: a point of one on the other.
  auto on = [eps](P2 p, P2 q, P2 r, double o) {
    return std::fabs(o) <= eps && std::min(p.x, q.x) - eps <= r.x &&
           r.x <= std::max(p.x, q.x) + eps && std::min(p.y, q.y) - eps <= r.y &&
           r.y <= std::max(p.y, q.y) + eps;
  };
  return on(a, b, c, o1) || on(a, b, d, o2) || on(c, d, a, o3) || on(c, d, b, o4);
}
bool inside_2d(P2 p, const P2 t[3], double eps) {
  const double a = orient(t[0], t[1], p), b = orient(t[1], t[2], p), c = orient(t[2], t[0], p);
  return (a >= -eps && b >= -eps && c >= -eps) || (a <= eps && b <= eps && c <= eps);
}

bool coplanar_touch(const Vec3 t[3], const Vec3 u[3], const Vec3& normal, double scale) {
  int drop = 0;
  for (int k = 1; k < 3; ++k)
    if (std::fabs(normal[k]) > std::fabs(normal[drop])) drop = k;
  const P2 a[3] = {flat(t[0], drop), flat(t[1], drop), flat(t[2], drop)};
  const P2 b[3] = {flat(u[0], drop), flat(u[1], drop), flat(u[2], drop)};
  const double eps = kTouchTolerance * scale * scale;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (segments_meet(a[i], a[(i + 1) % 3], b[j], b[(j + 1) % 3], eps)) return true;
  return inside_2d(a[0], b, eps) || inside_2d(b[0], a, eps);
}

}  // namespace

double ray_triangle(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 e1 = sub(b, a), e2 = sub(c, a);
  const Vec3 h = cross(d, e2);
  const double det = dot(e1, h);
  if (!(std::fabs(det) > kTouchTolerance * length(e1) * length(e2))) return -1;
  const double inv = 1.0 / det;
  const Vec3 s = sub(o, a);
  const double u = dot(s, h) * inv;
  if (u < -kTouchTolerance || u > 1 + kTouchTolerance) return -1;
  const Vec3 g = cross(s, e1);
  const double v = dot(d, g) * inv;
  if (v < -kTouchTolerance || u + v > 1 + kTouchTolerance) return -1;
  const double t = dot(e2, g) * inv;
  if (t < 0) {
    // A start on the surface itself, within rounding, is a hit at distance 0.
    return t > -kTouchTolerance * std::max(1.0, largest_part(s)) ? 0.0 : -1;
  }
  return t;
}

Vec3 closest_on_triangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  // By the region of the triangle's plane p falls in: a corner, an edge, or the inside.
  const Vec3 ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
  const double d1 = dot(ab, ap), d2 = dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const Vec3 bp = sub(p, b);
  const double d3 = dot(ab, bp), d4 = dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return add(a, scaled(ab, d1 / (d1 - d3)));
  const Vec3 cp = sub(p, c);
  const double d5 = dot(ab, cp), d6 = dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return add(a, scaled(ac, d2 / (d2 - d6)));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return add(b, scaled(sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
  const double denom = va + vb + vc;
  if (!(denom != 0)) return a;  // no area: any corner is as near as the rounding allows
  const double v = vb / denom, w = vc / denom;
  return add(a, add(scaled(ab, v), scaled(ac, w)));
}

bool triangles_touch(const Vec3 t[3], const Vec3 u[3]) {
  const Vec3 n = cross(sub(t[1], t[0]), sub(t[2], t[0]));
  double scale = 0;
  for (int k = 0; k < 3; ++k)
    scale = std::max({scale, length(sub(t[(k + 1) % 3], t[k])), length(sub(u[(k + 1) % 3], u[k]))});
  if (!(scale > 0)) return false;
  const double nl = length(n);
  bool coplanar = nl > 0;
  for (int k = 0; k < 3 && coplanar; ++k)
    coplanar = std::fabs(dot(n, sub(u[k], t[0]))) <= kTouchTolerance * nl * scale;
  if (coplanar) return coplanar_touch(t, u, n, scale);
  // Otherwise where they meet is a segment (or a point) whose ends lie on edges of one or the
  // other: an edge of one meets the other.
  for (int k = 0; k < 3; ++k) {
    if (segment_triangle(t[k], t[(k + 1) % 3], u[0], u[1], u[2])) return true;
    if (segment_triangle(u[k], u[(k + 1) % 3], t[0], t[1], t[2])) return true;
  }
  return false;
}

}  // namespace scene
