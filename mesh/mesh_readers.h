// The two readers behind load_mesh. Each fills a cleared mesh from the whole file's bytes and
// says why it refused; load_mesh prints the messages and clears the mesh again on a refusal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "mesh/mesh.h"

enum class MeshRefusal {
  kNone,
  kRead,          // "# read error"
  kMemory,        // "# malloc error"
  kWrongVersion,  // "Wrong .ddd version.", then "# read error"
};

struct MeshReadResult {
  MeshRefusal refusal = MeshRefusal::kNone;
  std::string why;  // one line for tools
};

MeshReadResult read_binary_mesh(std::span<const uint8_t> bytes, Mesh& mesh, bool decode);
MeshReadResult read_text_mesh(std::span<const uint8_t> bytes, Mesh& mesh);

// True when `count` records of `size` bytes, on top of `used` bytes already taken, stay within
// kMeshMemoryLimit; adds them to `used` when they do.
inline bool take_mesh_memory(size_t& used, uint64_t count, size_t size) {
  const uint64_t left = kMeshMemoryLimit - used;
  if (count > left / size) return false;
  used += static_cast<size_t>(count * size);
  return true;
}
