// load_mesh: reads the file, picks the variant by its first four bytes and prints the failure
// messages. The file is read whole first, so the readers know how much it can hold before they
// allocate for any count it gives.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "files/files.h"
#include "mesh/mesh.h"
#include "mesh/mesh_readers.h"

namespace {

// The file's bytes; false when they would pass the memory a mesh may take.
bool read_whole_file(FILE* file, std::vector<uint8_t>& bytes) {
  uint8_t chunk[16384];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    if (bytes.size() + got > kMeshMemoryLimit) return false;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return true;
}

void report(const char* message, const char* path) {
  std::printf("%s\n%s\n", message, path);
}

}  // namespace

int load_mesh(Mesh& mesh, const char* path, int decode, std::string* why) {
  mesh.clear();
  if (why) why->clear();
  std::unique_ptr<FILE, int (*)(FILE*)> file(fopen_case(path, "rb"), std::fclose);
  if (!file) {
    if (why) *why = "cannot open the file";
    return 0;
  }
  MeshReadResult result;
  try {
    std::vector<uint8_t> bytes;
    const bool whole = read_whole_file(file.get(), bytes);
    const bool read_failed = std::ferror(file.get()) != 0;
    file.reset();
    if (!whole) {
      result = {MeshRefusal::kMemory, "the file is larger than a mesh may be"};
    } else if (read_failed) {
      result = {MeshRefusal::kRead, "the file could not be read"};
    } else {
      uint8_t magic[4];
      const uint32_t expected = static_cast<uint32_t>(kMeshMagic);
      for (int i = 0; i < 4; ++i) magic[i] = static_cast<uint8_t>(expected >> (8 * i));
      if (bytes.size() >= 4 && std::memcmp(bytes.data(), magic, 4) == 0) {
        result = read_binary_mesh(bytes, mesh, decode != 0);
      } else {
        result = read_text_mesh(bytes, mesh);
      }
    }
  } catch (const std::bad_alloc&) {
    result = {MeshRefusal::kMemory, "memory for the mesh cannot be had"};
  }
  if (result.refusal == MeshRefusal::kNone) return 1;
  switch (result.refusal) {
    case MeshRefusal::kWrongVersion:
      report("Wrong .ddd version.", path);
      report("# read error", path);
      break;
    case MeshRefusal::kMemory:
      report("# malloc error", path);
      break;
    default:
      report("# read error", path);
      break;
  }
  mesh.clear();
  if (why) *why = result.why;
  return 0;
}
