// Vertex records: colour conversion, decoding of quantized binary vertices, triangle building
// from a vertex stream, and the bounds of a mesh.
#include <algorithm>

#include "mesh/mesh.h"

// Both clear() and shrink_to_fit() are called, so the frames, palette and texture coordinates give
// their memory back too. The flags are reset so the mesh reads as not loaded, with no variant and
// version 0.
void Mesh::clear() {
  frames.clear();
  frames.shrink_to_fit();
  palette.clear();
  palette.shrink_to_fit();
  texture_coordinates.clear();
  texture_coordinates.shrink_to_fit();
  loaded = false;
  variant = MeshVariant::kNone;
  version = 0.0;
}

// A colour at or above kFirstMarkerColour is stored unchanged as the packed value and shows as
// white. Any other colour is split into red (low byte), green (next byte) and blue (third byte),
// each as 0..1. For example, 0x00FF00 gives green 1.0 and packed 253 * 256 = 64768.
void set_vertex_colour(VertexRecord& record, uint32_t colour) {
  if (colour >= kFirstMarkerColour) {
    record.packed_colour = static_cast<int32_t>(colour);
    record.colour[0] = record.colour[1] = record.colour[2] = 1.0f;
    return;
  }
  const float red = static_cast<float>(colour & 255) / 255.0f;
  const float green = static_cast<float>((colour >> 8) & 255) / 255.0f;
  const float blue = static_cast<float>((colour >> 16) & 255) / 255.0f;
  // Full intensity packs as 253, so a packed colour never reaches the marker range.
  record.packed_colour = static_cast<int32_t>(red * 253.0f) +
                         256 * static_cast<int32_t>(green * 253.0f) +
                         65536 * static_cast<int32_t>(blue * 253.0f);
  record.colour[0] = red;
  record.colour[1] = green;
  record.colour[2] = blue;
}

// A record whose packed colour equals one of the three marker values switches the triangle mode
// rather than being a vertex. set_vertex_colour stores palette colours in the marker range
// unchanged, and those are the only ones that can match.
bool is_mode_marker(const VertexRecord& record) {
  return record.packed_colour == kMarkerSeparate || record.packed_colour == kMarkerStrip ||
         record.packed_colour == kMarkerFan;
}

// Each position axis is (byte - offset) * scale, so byte 200 with offset 128 and scale 0.5 gives
// 36. The caller must keep index inside both frame.stored and mesh.texture_coordinates, and
// q.colour inside the palette; none of them is checked here.
VertexRecord decode_vertex(const Mesh& mesh, const MeshFrame& frame, size_t index) {
  const QuantizedVertex& q = frame.stored[index];
  VertexRecord r{};
  const uint8_t bytes[3] = {q.x, q.y, q.z};
  for (int k = 0; k < 3; ++k) {
    r.position[k] = (static_cast<float>(bytes[k]) - frame.offset[k]) * frame.scale[k];
    r.normal[k] = kMeshNormals[q.normal][k];
    r.direction2[k] = kMeshNormals[0][k];
    r.direction3[k] = kMeshNormals[0][k];
  }
  set_vertex_colour(r, mesh.palette[q.colour]);
  r.colour_index = q.colour;
  // The index counts every vertex of the frame, markers included; v is stored upside down.
  r.u = mesh.texture_coordinates[index].u;
  r.v = -mesh.texture_coordinates[index].v;
  return r;
}

// A frame that is not quantized returns a copy of its records. A quantized frame is decoded in
// stored order, so record i always matches stored vertex i.
std::vector<VertexRecord> frame_records(const Mesh& mesh, const MeshFrame& frame) {
  if (!frame.quantized) return frame.records;
  std::vector<VertexRecord> records(frame.stored.size());
  for (size_t i = 0; i < records.size(); ++i) records[i] = decode_vertex(mesh, frame, i);
  return records;
}

// Triangle corners are indices into the whole stream, markers included. A marker drops any
// vertices being held, so a triangle never spans a mode change. In separate mode, one or two
// vertices left over at the end or before a marker make no triangle.
std::vector<MeshTriangle> build_triangles(std::span<const VertexRecord> stream) {
  std::vector<MeshTriangle> triangles;
  int32_t mode = kMarkerSeparate;
  uint32_t corner[3] = {0, 0, 0};
  int held = 0;
  uint32_t strip_triangles = 0;  // triangles of the current strip, for its alternating turn
  for (size_t i = 0; i < stream.size(); ++i) {
    if (is_mode_marker(stream[i])) {
      mode = stream[i].packed_colour;
      held = 0;
      strip_triangles = 0;
      continue;
    }
    corner[held++] = static_cast<uint32_t>(i);
    if (held < 3) continue;
    triangles.push_back({{corner[0], corner[1], corner[2]}});
    if (mode == kMarkerSeparate) {
      held = 0;
    } else if (mode == kMarkerStrip) {
      // Alternate which corner makes way, so every triangle of the strip keeps its winding.
      ++strip_triangles;
      // For strip vertices 0..4, the triangles are (0,1,2), then corner 0 becomes 2 to give
      // (2,1,3), then corner 1 becomes 3 to give (2,3,4).
      corner[strip_triangles % 2 == 1 ? 0 : 1] = corner[2];
      held = 2;
    } else {
      // In fan mode corner 0 stays as the hub, so vertices 0..3 give (0,1,2) and (0,2,3).
      corner[1] = corner[2];
      held = 2;
    }
  }
  return triangles;
}

// box[0..2] gets the minimum and box[3..5] the maximum over every non-marker vertex of every
// frame. The first vertex sets both. With no vertex, the result is false and the box is all zeros.
bool mesh_bounds(const Mesh& mesh, float box[6]) {
  bool any = false;
  std::fill(box, box + 6, 0.0f);
  auto take = [&](const VertexRecord& r) {
    if (is_mode_marker(r)) return;
    for (int k = 0; k < 3; ++k) {
      box[k] = any ? std::min(box[k], r.position[k]) : r.position[k];
      box[k + 3] = any ? std::max(box[k + 3], r.position[k]) : r.position[k];
    }
    any = true;
  };
  for (const MeshFrame& frame : mesh.frames) {
    if (frame.quantized) {
      for (size_t i = 0; i < frame.stored.size(); ++i) take(decode_vertex(mesh, frame, i));
    } else {
      for (const VertexRecord& r : frame.records) take(r);
    }
  }
  return any;
}
