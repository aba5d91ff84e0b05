// The binary variant: little-endian header, palette, texture coordinates and quantized frames.
// Every count is checked against the bytes left before anything is allocated for it, and every
// index a vertex holds against its list, so decoding later never reads outside a list.
#include <cstdio>
#include <cstring>
#include <string>

#include "mesh/mesh.h"
#include "mesh/mesh_readers.h"

namespace {

// Each frame header is 28 bytes, the least a frame can take in the file, so it is the size the
// frame count is checked against before anything is reserved.
constexpr size_t kFrameHeaderBytes = 4 + 6 * 4;  // vertex count, offset, scale

// Reads from the front of a byte span without going past its end; each read answers false and
// leaves the position unchanged when too few bytes are left.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t left() const { return bytes_.size() - at_; }

  // Little-endian: the bytes 01 02 03 04 give 0x04030201.
  bool u32(uint32_t& out) {
    if (left() < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) out |= static_cast<uint32_t>(bytes_[at_ + i]) << (8 * i);
    at_ += 4;
    return true;
  }
  bool i32(int32_t& out) {
    uint32_t raw = 0;
    if (!u32(raw)) return false;
    out = static_cast<int32_t>(raw);
    return true;
  }
  // The four bytes are copied as bits into the float, not converted as a number.
  bool f32(float& out) {
    uint32_t raw = 0;
    if (!u32(raw)) return false;
    std::memcpy(&out, &raw, 4);
    return true;
  }
  // The low word comes first in the file, so the eight bytes are little-endian too.
  bool f64(double& out) {
    uint32_t low = 0, high = 0;
    if (!u32(low) || !u32(high)) return false;
    const uint64_t raw = (static_cast<uint64_t>(high) << 32) | low;
    std::memcpy(&out, &raw, 8);
    return true;
  }
  // A count of zero copies nothing, so an empty destination with no data pointer is never touched.
  bool take(void* out, size_t count) {
    if (left() < count) return false;
    if (count > 0) std::memcpy(out, bytes_.data() + at_, count);
    at_ += count;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

MeshReadResult read_error(std::string why) {
  return {MeshRefusal::kRead, std::move(why)};
}

MeshReadResult memory_error(std::string why) {
  return {MeshRefusal::kMemory, std::move(why)};
}

// A count from the file: not negative, and `count` items of `size` bytes fit in what is left.
bool count_fits(int32_t count, size_t size, const ByteReader& in) {
  // Dividing what is left instead of multiplying the count keeps the test free of overflow: with
  // 10 bytes left and size 4, 2 items fit and a count of 3 is refused.
  return count >= 0 && static_cast<uint64_t>(count) <= in.left() / size;
}

std::string where(size_t frame, size_t vertex) {
  return " (frame " + std::to_string(frame) + ", vertex " + std::to_string(vertex) + ")";
}

}  // namespace

MeshReadResult read_binary_mesh(std::span<const uint8_t> bytes, Mesh& mesh, bool decode) {
  ByteReader in(bytes);
  int32_t magic = 0;
  // The magic word is read but never tested; only the version decides whether the file is taken.
  in.i32(magic);
  double version = 0.0;
  if (!in.f64(version)) return read_error("the file ends inside its header");
  // The comparison is exact, so the version in the file must match kMeshBinaryVersion bit for bit.
  if (version != kMeshBinaryVersion) {
    char text[64];
    std::snprintf(text, sizeof text, "version %.17g, not 1.02", version);
    return {MeshRefusal::kWrongVersion, text};
  }
  int32_t frame_count = 0, palette_count = 0, texture_count = 0;
  if (!in.i32(frame_count) || !in.i32(palette_count) || !in.i32(texture_count)) {
    return read_error("the file ends inside its header");
  }
  if (frame_count < 0 || palette_count < 0 || texture_count < 0) {
    return read_error("a negative count in the header");
  }
  if (!count_fits(palette_count, 4, in)) {
    return read_error("palette of " + std::to_string(palette_count) +
                      " entries is longer than the file");
  }
  mesh.variant = MeshVariant::kBinary;
  mesh.version = version;
  mesh.palette.resize(static_cast<size_t>(palette_count));
  // The count check above makes every palette read succeed, so their results need no test.
  for (uint32_t& colour : mesh.palette) in.u32(colour);
  if (!count_fits(texture_count, 8, in)) {
    return read_error(std::to_string(texture_count) +
                      " texture coordinates are more than the file holds");
  }
  mesh.texture_coordinates.resize(static_cast<size_t>(texture_count));
  // Each pair is 8 bytes, two floats, which is the size the count was checked with.
  for (TexCoord& pair : mesh.texture_coordinates) {
    in.f32(pair.u);
    in.f32(pair.v);
  }
  // This only bounds the count by the smallest possible frame: with 100 bytes left, 100 / 28 is 3,
  // so 4 frames are refused.
  if (!count_fits(frame_count, kFrameHeaderBytes, in)) {
    return read_error(std::to_string(frame_count) + " frames are more than the file holds");
  }
  mesh.frames.reserve(static_cast<size_t>(frame_count));
  size_t decoded_bytes = 0;
  for (size_t f = 0; f < static_cast<size_t>(frame_count); ++f) {
    MeshFrame frame;
    frame.quantized = true;
    int32_t vertex_count = 0;
    const std::string at_frame = " (frame " + std::to_string(f) + ")";
    bool header = in.i32(vertex_count);
    // The chained && stops reading at the first failed read, and a single test then covers the
    // whole header.
    for (float& offset : frame.offset) header = header && in.f32(offset);
    for (float& scale : frame.scale) header = header && in.f32(scale);
    if (!header) return read_error("the file ends inside a frame header" + at_frame);
    if (vertex_count < 0) return read_error("a negative vertex count" + at_frame);
    if (!count_fits(vertex_count, sizeof(QuantizedVertex), in)) {
      return read_error("the file ends inside the vertices" + at_frame);
    }
    // A vertex takes the texture coordinate pair of its own position in the frame.
    if (vertex_count > texture_count) {
      return read_error(std::to_string(vertex_count) + " vertices but only " +
                        std::to_string(texture_count) + " texture coordinates" + at_frame);
    }
    frame.stored.resize(static_cast<size_t>(vertex_count));
    // The vertex count was checked against the bytes left, so this copy always gets its full
    // length.
    in.take(frame.stored.data(), frame.stored.size() * sizeof(QuantizedVertex));
    for (size_t i = 0; i < frame.stored.size(); ++i) {
      const QuantizedVertex& q = frame.stored[i];
      if (q.normal >= kMeshNormalCount) {
        return read_error("normal " + std::to_string(q.normal) + " is past the 162 of the table" +
                          where(f, i));
      }
      if (q.colour >= mesh.palette.size()) {
        return read_error("colour index " + std::to_string(q.colour) +
                          " at or past the palette's " + std::to_string(mesh.palette.size()) +
                          " entries" + where(f, i));
      }
    }
    // decoded_bytes is declared outside the frame loop, so every frame's memory check is handed
    // the same running value.
    if (decode) {
      if (!take_mesh_memory(decoded_bytes, frame.stored.size(), sizeof(VertexRecord))) {
        return memory_error("the decoded frames would take more memory than a mesh may");
      }
      frame.records = frame_records(mesh, frame);
      // Once decoded, the quantized copy is released and the flag cleared, so a decoded frame
      // keeps only its records.
      frame.stored.clear();
      frame.stored.shrink_to_fit();
      frame.quantized = false;
    }
    mesh.frames.push_back(std::move(frame));
  }
  // Reached only when every frame has passed its checks; any refusal above returns without setting
  // loaded.
  mesh.loaded = true;
  return {};
}
