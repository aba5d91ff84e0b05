// 3D objects: mesh files (.ddd) read into meshes, the triangles of a frame's vertex stream, and
// the 3D object store the engine start creates.
//
// A mesh is a list of frames (the poses of an animation), each a stream of per-corner vertex
// records. Two variants of the file share the extension:
// - binary: a magic number, then a palette, texture coordinates and frames whose vertices are
//   8 bytes each (position quantized per frame, a normal byte into the normal table, a palette
//   index). Binary frames stay quantized in memory unless the caller asks for decoding; they
//   are decoded when triangles are built.
// - text ("DDDA"): texture coordinates, polygons shared by every frame, and per frame a vertex
//   list; every polygon becomes a fan of decoded records.
// Inside a stream, records whose packed colour is a marker (-1, -2, -3) switch how the vertices
// after them form triangles: separate triangles, a strip or a fan.
//
// Files come from outside, so the loader refuses every index outside its list and every count
// the file cannot hold (before allocating for it) with "# read error", and meshes whose decoded
// records would pass kMeshMemoryLimit with "# malloc error".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class OpenGLRainbows;
namespace scene {
struct Scene;
}

// ---------------------------------------------------------------------------------------------
// File format constants
// ---------------------------------------------------------------------------------------------

constexpr int32_t kMeshMagic = 13021975;  // first four bytes of a binary mesh, little-endian
constexpr double kMeshBinaryVersion = 1.02;
// The highest text version read; from this version on every text vertex carries a normal.
constexpr float kMeshTextVersion = 1.1f;

// Colour values from 0xFFFFFFFC up are markers, copied unchanged into the packed colour.
constexpr uint32_t kFirstMarkerColour = 0xFFFFFFFCu;
constexpr int32_t kMarkerSeparate = -1;  // following vertices: separate triangles
constexpr int32_t kMarkerStrip = -2;     // following vertices: a triangle strip
constexpr int32_t kMarkerFan = -3;       // following vertices: a triangle fan
constexpr int32_t kMarkerWhite = -4;     // no meaning of its own: a white vertex

// The binary variant's normal table, indexed by a vertex's normal byte.
constexpr int kMeshNormalCount = 162;
extern const float kMeshNormals[kMeshNormalCount][3];

// Decoded records of one mesh (and the file's bytes while it is read) may take at most this
// much memory; beyond it the mesh is refused as memory that cannot be had. The console has 64 MB
// in all, half of it upper memory: 16 MiB is what a mesh may take beside the program.
constexpr size_t kMeshMemoryLimit = size_t{16} << 20;

// ---------------------------------------------------------------------------------------------
// Mesh contents
// ---------------------------------------------------------------------------------------------

// The engine's per-corner record: 22 four-byte words, in the order the drawing code reads them.
struct VertexRecord {
  float position[3];
  float normal[3];
  float u, v;
  float unused[3];        // not set by the loaders
  float direction2[3];    // binary variant only
  float direction3[3];    // binary variant only
  int32_t packed_colour;  // red + 256 * green + 65536 * blue, each 0..253; or a marker
  int32_t colour_index;   // binary variant only
  float colour[3];        // red, green, blue 0..1
};
static_assert(sizeof(VertexRecord) == 22 * 4);

// A binary vertex as stored: quantized x, y, z, the normal byte, the palette index, 3 unused.
struct QuantizedVertex {
  uint8_t x, y, z;
  uint8_t normal;
  uint8_t colour;
  uint8_t unused[3];
};
static_assert(sizeof(QuantizedVertex) == 8);

struct TexCoord {
  float u, v;
};

struct MeshFrame {
  // A binary frame kept as stored: position k of a vertex is (byte k - offset[k]) * scale[k].
  bool quantized = false;
  float offset[3] = {0, 0, 0};
  float scale[3] = {0, 0, 0};
  std::vector<QuantizedVertex> stored;
  // Decoded records: text frames, and binary frames loaded with the decode flag.
  std::vector<VertexRecord> records;

  size_t size() const { return quantized ? stored.size() : records.size(); }
};

enum class MeshVariant { kNone, kBinary, kText };

struct Mesh {
  std::vector<MeshFrame> frames;
  std::vector<uint32_t> palette;  // binary variant only
  std::vector<TexCoord> texture_coordinates;
  bool loaded = false;
  MeshVariant variant = MeshVariant::kNone;
  double version = 0.0;  // as the file gives it (a text version after its float conversion)

  void clear();
};

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------

// Clears the mesh and reads `path` (opened through fopen_case): the binary variant when the
// first four bytes are the magic number, else the text variant. `decode` != 0 decodes binary
// frames at once. Returns 1 on success, 0 on failure; a failure prints its messages on standard
// output, each followed by the file name on a line of its own, and leaves the mesh cleared. A
// file that cannot be opened prints nothing. When `why` is given it receives a one-line account
// of the failure for tools ("colour index 9 at or past the palette's 3 entries ...").
int load_mesh(Mesh& mesh, const char* path, int decode, std::string* why = nullptr);

// ---------------------------------------------------------------------------------------------
// Vertices and triangles
// ---------------------------------------------------------------------------------------------

// Colour value (0x00BBGGRR, or a marker) into the record's packed and float colour.
void set_vertex_colour(VertexRecord& record, uint32_t colour);
// True for the records that steer triangle building (-1, -2, -3); they carry no geometry.
bool is_mode_marker(const VertexRecord& record);

// Decodes vertex `index` of a quantized frame of `mesh` (whose lists the loader checked).
VertexRecord decode_vertex(const Mesh& mesh, const MeshFrame& frame, size_t index);
// The frame's whole vertex stream as decoded records.
std::vector<VertexRecord> frame_records(const Mesh& mesh, const MeshFrame& frame);

// A triangle as three positions in the vertex stream it was built from.
struct MeshTriangle {
  uint32_t corner[3];
};
// Triangles of a vertex stream; the stream starts in the separate-triangles mode.
std::vector<MeshTriangle> build_triangles(std::span<const VertexRecord> stream);

// A polygon's facing from the cross products of its edges, summed around it: a vector along its
// normal (counter-clockwise corners face it) whose length is twice the area, also for polygons
// that are a little bent. `corner(i)` gives the position (3 floats) of corner i.
template <class CornerPosition>
std::array<double, 3> polygon_area_normal(size_t count, CornerPosition corner) {
  std::array<double, 3> n{0.0, 0.0, 0.0};
  for (size_t c = 0; c < count; ++c) {
    const float* a = corner(c);
    const float* b = corner((c + 1) % count);
    const double ax = a[0], ay = a[1], az = a[2], bx = b[0], by = b[1], bz = b[2];
    n[0] += (ay - by) * (az + bz);
    n[1] += (az - bz) * (ax + bx);
    n[2] += (ax - bx) * (ay + by);
  }
  return n;
}

// The box around the positions of every frame's vertices (markers left out): x0 y0 z0 x1 y1 z1.
// False, and the box all zero, when the mesh has no such vertex.
bool mesh_bounds(const Mesh& mesh, float box[6]);

// ---------------------------------------------------------------------------------------------
// The 3D object store
// ---------------------------------------------------------------------------------------------

// The meshes loaded for drawing (the objects of the 3D commands, with the camera and the light),
// bound to the renderer that draws them.
class ObjectStore3D {
 public:
  explicit ObjectStore3D(OpenGLRainbows* renderer);
  ~ObjectStore3D();
  ObjectStore3D(const ObjectStore3D&) = delete;
  ObjectStore3D& operator=(const ObjectStore3D&) = delete;

  OpenGLRainbows* renderer() const { return renderer_; }
  scene::Scene& scene() { return *scene_; }

 private:
  OpenGLRainbows* renderer_;
  scene::Scene* scene_;
};

// The process-wide store: created by the engine start, released by the shutdown before the
// renderer goes (the store draws through it). Null outside that span.
ObjectStore3D* store3d();
void create_store3d(OpenGLRainbows* renderer);
// Releases the store if there is one; a second call does nothing.
void release_store3d();
