// The process-wide 3D object store and its accessor.
#include "mesh/mesh.h"
#include "mesh/scene.h"

namespace {
// Set only by create_store3d and cleared by release_store3d, so it is null before the first create
// and after a release.
ObjectStore3D* g_store = nullptr;
}  // namespace

ObjectStore3D::ObjectStore3D(OpenGLRainbows* renderer)
    : renderer_(renderer), scene_(new scene::Scene) {}

ObjectStore3D::~ObjectStore3D() {
  delete scene_;
}

ObjectStore3D* store3d() {
  return g_store;
}

void create_store3d(OpenGLRainbows* renderer) {
  // Releasing first means a second create deletes the earlier store and its scene before replacing
  // the pointer.
  release_store3d();
  g_store = new ObjectStore3D(renderer);
}

void release_store3d() {
  delete g_store;
  g_store = nullptr;
}

namespace scene {

Scene* current_scene() {
  return g_store != nullptr ? &g_store->scene() : nullptr;
}

Object* object_at(Number number) {
  Scene* s = current_scene();
  const int32_t n = to_signed(number);
  // Null when there is no store; any n below 0, or at kObjects or above, falls outside the objects
  // array.
  if (s == nullptr || n < 0 || n >= kObjects) return nullptr;
  Object* o = s->objects[static_cast<size_t>(n)].get();
  // An empty slot and an object whose mesh is not loaded both answer null, just as an out-of-range
  // number does.
  return o != nullptr && o->mesh.loaded ? o : nullptr;
}

}  // namespace scene
