// Exact-as-doubles tests between rays, spheres and triangles, under the collision commands.
#pragma once

#include "mesh/scene.h"

namespace scene {

// Relative tolerance for points that lie on an edge or a face: rounding must not turn a touch
// into a miss.
constexpr double kTouchTolerance = 1e-9;

// Distance along the ray o + t d (d of length 1) to the triangle, both faces counting, edges
// and corners included; negative when it misses (a ray in the triangle's plane misses).
double ray_triangle(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c);
// The point of the triangle nearest p.
Vec3 closest_on_triangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);
// True when the two triangles share at least one point (touching at a corner counts).
bool triangles_touch(const Vec3 t[3], const Vec3 u[3]);

}  // namespace scene
