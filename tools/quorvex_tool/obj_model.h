// Wavefront OBJ models as modelling programs export them, for `quorvex-tool mesh convert`:
// positions, texture coordinates, normals and faces with any number of corners. Everything
// else an OBJ may hold (groups, materials, smoothing groups, lines) is skipped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tool {

struct ObjCorner {
  uint32_t position;
  int32_t texture;  // -1: none
  int32_t normal;   // -1: none
};

struct ObjFace {
  size_t first;  // into the corner list
  size_t count;  // three or more
};

struct ObjModel {
  std::vector<std::array<float, 3>> positions;
  std::vector<std::array<float, 2>> texture_coordinates;
  std::vector<std::array<float, 3>> normals;
  std::vector<ObjCorner> corners;
  std::vector<ObjFace> faces;
};

// An OBJ file larger than this is refused (a model for the console is far smaller).
constexpr size_t kMaxObjBytes = 16u << 20;

// Reads an OBJ file; false with `error` naming the line and the fault when it cannot.
bool read_obj(const std::string& path, ObjModel& model, std::string& error);

}  // namespace tool
