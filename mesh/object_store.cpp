// The process-wide 3D object store and its accessor.
#include "mesh/mesh.h"

namespace {
ObjectStore3D* g_store = nullptr;
}  // namespace

ObjectStore3D* store3d() {
  return g_store;
}

void create_store3d(OpenGLRainbows* renderer) {
  release_store3d();
  g_store = new ObjectStore3D(renderer);
}

void release_store3d() {
  delete g_store;
  g_store = nullptr;
}
