// The object commands: loading and freeing objects, placing, turning and scaling them, their
// frame, texture, sides and shading.
#include <cmath>
#include <string>

#include "mesh/commands.h"
#include "mesh/scene.h"
#include "render/render.h"

namespace {

// Any object number in range, loaded or not (for loading into it).
std::unique_ptr<scene::Object>* slot_of(Number number) {
  scene::Scene* s = scene::current_scene();
  const int32_t n = to_signed(number);
  if (s == nullptr || n < 0 || n >= scene::kObjects) return nullptr;
  return &s->objects[static_cast<size_t>(n)];
}

// A finite value, or the fallback for NaN and the infinities.
double finite_or(Number v, double fallback) {
  return std::isfinite(v) ? v : fallback;
}

}  // namespace

Number OBJECTLOAD(Number object, TextArg name) {
  std::unique_ptr<scene::Object>* slot = slot_of(object);
  if (slot == nullptr) return 0.0;
  slot->reset();
  auto loaded = std::make_unique<scene::Object>();
  const std::string path(name.data, name.length);
  if (load_mesh(loaded->mesh, path.c_str(), 1) != 1 || loaded->mesh.frames.empty()) return 0.0;
  for (const MeshFrame& frame : loaded->mesh.frames)
    loaded->triangles.push_back(build_triangles(frame.records));
  scene::make_fixed_records(*loaded);
  *slot = std::move(loaded);
  return 1.0;
}

void OBJECTFREE(Number object) {
  if (std::unique_ptr<scene::Object>* slot = slot_of(object)) slot->reset();
}

void OBJECTPOSITION(Number object, Number x, Number y, Number z) {
  if (scene::Object* o = scene::object_at(object))
    o->position = {finite_or(x, 0), finite_or(y, 0), finite_or(z, 0)};
}

void OBJECTTURN(Number object, Number x_angle, Number y_angle, Number z_angle) {
  // Whole turns taken off first, so huge angles keep their precision in the sines.
  auto angle = [](Number a) { return std::fmod(finite_or(a, 0), 360.0); };
  if (scene::Object* o = scene::object_at(object))
    o->turn = {angle(x_angle), angle(y_angle), angle(z_angle)};
}

void OBJECTSCALE(Number object, Number factor) {
  if (scene::Object* o = scene::object_at(object)) o->scale = finite_or(factor, 1.0);
}

void OBJECTFRAME(Number object, Number frame) {
  if (scene::Object* o = scene::object_at(object)) o->frame = finite_or(frame, 0.0);
}

void OBJECTTEXTURE(Number object, Number slot) {
  const int32_t s = to_signed(slot);
  if (scene::Object* o = scene::object_at(object)) o->texture = s >= 0 && s < kSpriteSlots ? s : -1;
}

void OBJECTSIDES(Number object, Number sides) {
  if (scene::Object* o = scene::object_at(object)) o->sides = to_signed(sides) == 2 ? 2 : 1;
}

void OBJECTSHADING(Number object, Number smooth) {
  if (scene::Object* o = scene::object_at(object)) o->smooth = smooth != 0;
}
