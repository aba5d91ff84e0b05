// Mesh files: any bytes are loaded or refused, never read outside a list; what loads gives
// triangles whose corners are vertices of their own stream.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "mesh/mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::write_input(data, size, "in.ddd");
  Mesh mesh;
  std::string why;
  const int decode = size % 2 == 0 ? 1 : 0;
  if (load_mesh(mesh, path.c_str(), decode, &why) == 0) {
    if (!mesh.frames.empty() || !mesh.palette.empty() || why.empty()) std::abort();
    return 0;
  }
  for (const MeshFrame& frame : mesh.frames) {
    const std::vector<VertexRecord> records = frame_records(mesh, frame);
    for (const MeshTriangle& triangle : build_triangles(records)) {
      for (uint32_t corner : triangle.corner) {
        if (corner >= records.size() || is_mode_marker(records[corner])) std::abort();
      }
    }
  }
  float box[6];
  mesh_bounds(mesh, box);
  return 0;
}
