// Writers of both mesh variants from an OBJ model.
#include "mesh_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "mesh/mesh.h"

namespace tool {
namespace {

using Vec3 = std::array<float, 3>;

// Per position, the sum of the normals of the faces around it weighted by their areas,
// made unit length. Positions no face uses keep a zero normal.
std::vector<Vec3> smooth_normals(const ObjModel& model) {
  std::vector<std::array<double, 3>> sums(model.positions.size(), {0.0, 0.0, 0.0});
  for (const ObjFace& face : model.faces) {
    const std::array<double, 3> n = polygon_area_normal(face.count, [&](size_t c) {
      return model.positions[model.corners[face.first + c].position].data();
    });
    for (size_t c = 0; c < face.count; ++c) {
      std::array<double, 3>& sum = sums[model.corners[face.first + c].position];
      for (int k = 0; k < 3; ++k) sum[k] += n[k];
    }
  }
  std::vector<Vec3> normals(sums.size(), Vec3{0.0f, 0.0f, 0.0f});
  for (size_t i = 0; i < sums.size(); ++i) {
    const auto& s = sums[i];
    const double length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    if (!(length > 0.0) || !std::isfinite(length)) continue;
    for (int k = 0; k < 3; ++k) normals[i][k] = static_cast<float>(s[k] / length);
  }
  return normals;
}

Vec3 corner_normal(const ObjModel& model, const std::vector<Vec3>& smooth, const ObjCorner& c) {
  return c.normal >= 0 ? model.normals[static_cast<size_t>(c.normal)] : smooth[c.position];
}

// The table entry closest in direction.
uint8_t nearest_table_normal(const Vec3& n) {
  int best = 0;
  float best_dot = -2.0f;
  for (int i = 0; i < kMeshNormalCount; ++i) {
    const float dot =
        n[0] * kMeshNormals[i][0] + n[1] * kMeshNormals[i][1] + n[2] * kMeshNormals[i][2];
    if (dot > best_dot) {
      best_dot = dot;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

// Nine significant digits bring every float back unchanged.
void append_float(std::string& out, float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  out += text;
}

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void put_f32(std::vector<uint8_t>& out, float value) {
  uint32_t raw = 0;
  std::memcpy(&raw, &value, 4);
  put_u32(out, raw);
}

void put_f64(std::vector<uint8_t>& out, double value) {
  uint64_t raw = 0;
  std::memcpy(&raw, &value, 8);
  put_u32(out, static_cast<uint32_t>(raw));
  put_u32(out, static_cast<uint32_t>(raw >> 32));
}

// One axis of the quantization: offset and scale put byte 0 on the lowest value and byte 255 on
// the highest, so the whole byte range covers the model.
struct Axis {
  float offset = 0.0f;
  float scale = 1.0f;

  Axis(float low, float high) {
    if (high > low) {
      const double lowest = low, highest = high;
      scale = static_cast<float>((highest - lowest) / 255.0);
      offset = static_cast<float>(-lowest / static_cast<double>(scale));
    }
    if (!(high > low) || !(scale > 0.0f) || !std::isfinite(offset)) {
      // A flat axis (or one too narrow for a float step): byte 0 gives the lowest value exactly.
      scale = 1.0f;
      offset = -low;
    }
  }

  float decode(int byte) const { return (static_cast<float>(byte) - offset) * scale; }

  // The byte whose decoding, in the reader's own float arithmetic, lies closest to `value`.
  uint8_t quantize(float value) const {
    const double guess = std::round(static_cast<double>(value) / static_cast<double>(scale) +
                                    static_cast<double>(offset));
    const int centre = static_cast<int>(std::fmin(std::fmax(guess, 0.0), 255.0));
    int best = centre;
    for (int b = std::max(0, centre - 1); b <= std::min(255, centre + 1); ++b) {
      if (std::fabs(decode(b) - value) < std::fabs(decode(best) - value)) best = b;
    }
    return static_cast<uint8_t>(best);
  }
};

}  // namespace

std::string text_mesh_from_obj(const ObjModel& model) {
  const std::vector<Vec3> smooth = smooth_normals(model);
  // One text vertex per distinct (position, OBJ normal) pair, in order of first use; positions
  // without an OBJ normal keep their own number, so a model without normals keeps its vertices.
  std::vector<std::pair<uint32_t, int32_t>> vertices;
  std::map<std::pair<uint32_t, int32_t>, uint32_t> numbers;
  if (model.normals.empty()) {
    for (uint32_t i = 0; i < model.positions.size(); ++i) vertices.push_back({i, -1});
  }
  std::vector<uint32_t> corner_vertex(model.corners.size());
  for (size_t c = 0; c < model.corners.size(); ++c) {
    const ObjCorner& corner = model.corners[c];
    if (model.normals.empty()) {
      corner_vertex[c] = corner.position;
      continue;
    }
    const auto key = std::make_pair(corner.position, corner.normal);
    auto [it, added] = numbers.try_emplace(key, static_cast<uint32_t>(vertices.size()));
    if (added) vertices.push_back(key);
    corner_vertex[c] = it->second;
  }
  // Corners without a texture coordinate, in a model with some, get an extra (0, 0) pair.
  std::vector<std::array<float, 2>> uv = model.texture_coordinates;
  size_t blank_uv = 0;
  if (!uv.empty()) {
    bool missing = false;
    for (const ObjCorner& corner : model.corners) missing = missing || corner.texture < 0;
    if (missing) {
      blank_uv = uv.size();
      uv.push_back({0.0f, 0.0f});
    }
  }

  std::string out = "DDDA\n1.1\n# texture coordinates: u v\n";
  out += std::to_string(uv.size()) + "\n";
  for (const auto& pair : uv) {
    append_float(out, pair[0]);
    out += ' ';
    append_float(out, pair[1]);
    out += '\n';
  }
  out += "# polygons: red green blue, corners, then vertex and texture coordinate index pairs\n";
  out += std::to_string(model.faces.size()) + "\n";
  for (const ObjFace& face : model.faces) {
    out += "255 255 255 " + std::to_string(face.count);
    for (size_t c = face.first; c < face.first + face.count; ++c) {
      const int32_t texture = model.corners[c].texture;
      const size_t t = texture >= 0 ? static_cast<size_t>(texture) : blank_uv;
      out += ' ' + std::to_string(corner_vertex[c]) + ' ' + std::to_string(t);
    }
    out += '\n';
  }
  out += "# frames, each: vertices, then x y z nx ny nz a vertex\n1\n";
  out += std::to_string(vertices.size()) + "\n";
  for (const auto& [position, normal] : vertices) {
    const Vec3& p = model.positions[position];
    const Vec3& n = normal >= 0 ? model.normals[static_cast<size_t>(normal)] : smooth[position];
    for (int k = 0; k < 3; ++k) {
      append_float(out, p[k]);
      out += ' ';
    }
    for (int k = 0; k < 3; ++k) {
      append_float(out, n[k]);
      out += k < 2 ? ' ' : '\n';
    }
  }
  return out;
}

bool binary_mesh_from_obj(const ObjModel& model, std::vector<uint8_t>& bytes, std::string& error) {
  // The stream: three corners a triangle, each face fanned from its first corner.
  std::vector<const ObjCorner*> stream;
  for (const ObjFace& face : model.faces) {
    for (size_t c = 1; c + 1 < face.count; ++c) {
      stream.push_back(&model.corners[face.first]);
      stream.push_back(&model.corners[face.first + c]);
      stream.push_back(&model.corners[face.first + c + 1]);
    }
  }
  if (stream.size() > static_cast<size_t>(INT32_MAX) / sizeof(QuantizedVertex)) {
    error = "the model has more triangles than a binary mesh holds";
    return false;
  }
  const std::vector<Vec3> smooth = smooth_normals(model);
  Vec3 low = model.positions[stream.front()->position];
  Vec3 high = low;
  for (const ObjCorner* corner : stream) {
    for (int k = 0; k < 3; ++k) {
      low[k] = std::fmin(low[k], model.positions[corner->position][k]);
      high[k] = std::fmax(high[k], model.positions[corner->position][k]);
    }
  }
  const Axis axes[3] = {{low[0], high[0]}, {low[1], high[1]}, {low[2], high[2]}};

  const uint32_t count = static_cast<uint32_t>(stream.size());
  bytes.clear();
  bytes.reserve(28 + 4 + stream.size() * 16 + 28);
  put_u32(bytes, static_cast<uint32_t>(kMeshMagic));
  put_f64(bytes, kMeshBinaryVersion);
  put_u32(bytes, 1);      // frames
  put_u32(bytes, 1);      // palette entries
  put_u32(bytes, count);  // texture coordinates: one for every vertex of the frame
  put_u32(bytes, 0x00FFFFFFu);
  for (const ObjCorner* corner : stream) {
    // The reader turns v upside down, so it is stored that way.
    const bool has_uv = corner->texture >= 0;
    const auto& uv = has_uv ? model.texture_coordinates[static_cast<size_t>(corner->texture)]
                            : std::array<float, 2>{0.0f, 0.0f};
    put_f32(bytes, uv[0]);
    put_f32(bytes, -uv[1]);
  }
  put_u32(bytes, count);
  for (const Axis& axis : axes) put_f32(bytes, axis.offset);
  for (const Axis& axis : axes) put_f32(bytes, axis.scale);
  for (const ObjCorner* corner : stream) {
    const Vec3& p = model.positions[corner->position];
    for (int k = 0; k < 3; ++k) bytes.push_back(axes[k].quantize(p[k]));
    bytes.push_back(nearest_table_normal(corner_normal(model, smooth, *corner)));
    bytes.push_back(0);  // the palette's one colour
    bytes.insert(bytes.end(), {0, 0, 0});
  }
  return true;
}

}  // namespace tool
