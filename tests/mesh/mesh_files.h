// Small mesh files for the loader tests: a builder for the binary variant that can also write
// counts that disagree with what follows them, and a temporary folder that is removed after
// the test.
#pragma once

#include <stdlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "support/temp_folder.h"

namespace mesh_test {

using Bytes = std::vector<uint8_t>;

struct BinaryFrame {
  std::array<float, 3> offset{0.0f, 0.0f, 0.0f};
  std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
  std::vector<std::array<uint8_t, 8>> vertices;  // x y z normal colour, 3 unused
  std::optional<int32_t> vertex_count;           // written instead of the true count
};

struct BinaryMesh {
  double version = kMeshBinaryVersion;
  std::vector<uint32_t> palette;
  std::vector<std::array<float, 2>> texture_coordinates;
  std::vector<BinaryFrame> frames;
  std::optional<int32_t> frame_count, palette_count, texture_count;  // written instead

  Bytes bytes() const {
    Bytes out;
    auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto f32 = [&](float f) {
      uint32_t raw;
      std::memcpy(&raw, &f, 4);
      u32(raw);
    };
    u32(static_cast<uint32_t>(kMeshMagic));
    uint64_t raw;
    std::memcpy(&raw, &version, 8);
    u32(static_cast<uint32_t>(raw));
    u32(static_cast<uint32_t>(raw >> 32));
    u32(static_cast<uint32_t>(frame_count.value_or(static_cast<int32_t>(frames.size()))));
    u32(static_cast<uint32_t>(palette_count.value_or(static_cast<int32_t>(palette.size()))));
    u32(static_cast<uint32_t>(
        texture_count.value_or(static_cast<int32_t>(texture_coordinates.size()))));
    for (uint32_t colour : palette) u32(colour);
    for (const auto& uv : texture_coordinates) {
      f32(uv[0]);
      f32(uv[1]);
    }
    for (const BinaryFrame& frame : frames) {
      u32(static_cast<uint32_t>(
          frame.vertex_count.value_or(static_cast<int32_t>(frame.vertices.size()))));
      for (float f : frame.offset) f32(f);
      for (float f : frame.scale) f32(f);
      for (const auto& v : frame.vertices) out.insert(out.end(), v.begin(), v.end());
    }
    return out;
  }
};

// A temporary folder for one test, with the mesh files it writes.
class TempFolder : public test_support::TempFolder {
 public:
  TempFolder() : test_support::TempFolder("quorvex-mesh") {}

  std::string write(const std::string& name, const Bytes& bytes) const {
    const std::string path = file(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string write(const std::string& name, const std::string& text) const {
    return write(name, Bytes(text.begin(), text.end()));
  }
};

}  // namespace mesh_test
