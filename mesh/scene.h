// The 3D scene behind the commands: the objects in the store, the camera and the light, and the
// arithmetic they share (an object's placed corners, the camera's view, the projection onto
// the viewport). Inside the mesh layer only; programs use mesh/commands.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "mesh/mesh.h"
#include "runtime/core/number.h"

namespace scene {

using Vec3 = std::array<double, 3>;

inline Vec3 sub(const Vec3& a, const Vec3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline Vec3 add(const Vec3& a, const Vec3& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
inline Vec3 scaled(const Vec3& a, double f) {
  return {a[0] * f, a[1] * f, a[2] * f};
}
inline double dot(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const Vec3& a);
// The vector at length 1; the zero vector (and one not finite) stays as it is.
Vec3 normalised(const Vec3& a);

constexpr int kObjects = 1024;

// A vertex record in 16.16 fixed point, what the drawing reads every frame so that it needs no
// floating point: the position, the normal at length 1 (zero for none) and the colour
// (0 .. 65536 a channel).
struct FixedRecord {
  int32_t position[3];
  int32_t normal[3];
  int32_t colour[3];
};
// Coordinates up to this (in units) are kept in fixed point; a mesh reaching farther is drawn
// in double.
constexpr double kFixedExtent = 16384.0;

// One object: a mesh with its triangles and where the program put it.
struct Object {
  Mesh mesh;
  // Per frame, the triangles of its vertex stream (positions into the frame's records).
  std::vector<std::vector<MeshTriangle>> triangles;
  Vec3 position{0, 0, 0};
  Vec3 turn{0, 0, 0};  // degrees about x, then y, then z
  double scale = 1.0;
  double frame = 0.0;
  int32_t texture = -1;  // sprite slot, -1 = none
  int sides = 1;
  bool smooth = true;
  // Per frame, its corners in fixed point (made at load by make_fixed_records); empty when a
  // coordinate is beyond kFixedExtent. `extent` is the largest coordinate of any frame. Records
  // equal in every frame (position, normal, colour, texture coordinates) share one corner, so
  // that a point of the model is posed and projected once however many triangles meet there:
  // record i is corner shared_of[i], and corner k's first record is record_of[k].
  std::vector<std::vector<FixedRecord>> fixed;
  std::vector<uint32_t> shared_of, record_of;
  double extent = 0;
};

void make_fixed_records(Object& object);

// Rotation and scale then translation: world = m p + t.
struct Placement {
  double m[3][3];
  Vec3 t;
  Vec3 apply(const Vec3& p) const;
  // Directions (normals): the rotation alone, no translation.
  Vec3 turn(const Vec3& d) const;
};
Placement placement_of(const Object& object);

// The object's current pose in world space: one position and normal per record of its frame
// (markers included, at the origin), blended with the next frame by the fractional part.
// Answers the frame whose triangles index them.
struct Pose {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  const std::vector<MeshTriangle>* triangles = nullptr;
  const std::vector<VertexRecord>* records = nullptr;  // for colours and texture coordinates
};
void pose_of(const Object& object, Pose& pose, bool with_normals);
// The frame a pose shows, and whether (and how far) it blends with the next.
struct FrameChoice {
  size_t first = 0;
  double blend = 0;
  bool blended = false;
};
FrameChoice frame_choice(const Object& object);

struct Camera {
  Vec3 position{0, 0, 10};
  Vec3 look_at{0, 0, 0};
  double field = 60.0;  // vertical, degrees
};

struct Light {
  Vec3 direction{1, -1, -1};  // the way the light travels
  double ambient = 0.3;
};

// The camera's frame and projection onto the current viewport.
struct View {
  Vec3 eye, right, up, back;          // back: from the scene towards the camera
  double focal = 1;                   // pixels per unit at distance 1
  double centre_x = 0, centre_y = 0;  // the viewport's centre, screen pixels
  double origin_x = 0, origin_y = 0;  // the viewport's top-left corner, screen pixels
  // Camera-space x, y, and the distance in front of the camera (negative behind).
  Vec3 to_camera(const Vec3& world) const;
};
View current_view(const Camera& camera);

// Nearest and farthest distances drawn.
constexpr double kNear = 0.5;
constexpr double kFar = 1000.0;

// The store's state: objects, camera and light.
struct Scene {
  std::array<std::unique_ptr<Object>, kObjects> objects;
  Camera camera;
  Light light;
};
// The 3D store's scene; null while there is no store (before the engine start, after its end).
Scene* current_scene();
// The object with that number if it holds a mesh, else null.
Object* object_at(Number number);

}  // namespace scene
