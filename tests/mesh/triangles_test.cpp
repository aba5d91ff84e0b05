// Triangles from vertex streams: the three modes, how markers restart a triangle, and the white
// marker that is an ordinary corner.
#include <gtest/gtest.h>

#include <vector>

#include "mesh/mesh.h"

namespace {

// A stream from a list where the entries -1, -2, -3 and -4 are marker records and every other
// entry a plain white vertex.
std::vector<VertexRecord> stream_of(const std::vector<int>& entries) {
  std::vector<VertexRecord> stream;
  for (int entry : entries) {
    VertexRecord r{};
    set_vertex_colour(r, entry < 0 ? static_cast<uint32_t>(entry) : 0x00FFFFFFu);
    stream.push_back(r);
  }
  return stream;
}

struct StreamCase {
  const char* name;
  std::vector<int> stream;
  std::vector<std::array<uint32_t, 3>> triangles;  // positions in the stream
};

TEST(BuildTriangles, StreamsGiveTheirTriangles) {
  const StreamCase cases[] = {
      {"separate by default; a leftover pair is dropped",
       {0, 0, 0, 0, 0, 0, 0, 0},
       {{0, 1, 2}, {3, 4, 5}}},
      {"fan of 1 2 3 4", {-3, 0, 0, 0, 0}, {{1, 2, 3}, {1, 3, 4}}},
      {"strip of 1 2 3 4 5", {-2, 0, 0, 0, 0, 0}, {{1, 2, 3}, {3, 2, 4}, {3, 4, 5}}},
      {"a strip's turn starts again after a marker",
       {-2, 0, 0, 0, 0, -2, 0, 0, 0, 0},
       {{1, 2, 3}, {3, 2, 4}, {6, 7, 8}, {8, 7, 9}}},
      {"a marker drops the corners held", {-3, 0, 0, -1, 0, 0, 0}, {{4, 5, 6}}},
      {"two fans in a row", {-3, 0, 0, 0, -3, 0, 0, 0, 0}, {{1, 2, 3}, {5, 6, 7}, {5, 7, 8}}},
      {"the white marker is a corner", {-3, -4, 0, -4, 0}, {{1, 2, 3}, {1, 3, 4}}},
      {"markers alone", {-1, -2, -3}, {}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<MeshTriangle> got = build_triangles(stream_of(c.stream));
    ASSERT_EQ(got.size(), c.triangles.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].corner[0], c.triangles[i][0]) << "triangle " << i;
      EXPECT_EQ(got[i].corner[1], c.triangles[i][1]) << "triangle " << i;
      EXPECT_EQ(got[i].corner[2], c.triangles[i][2]) << "triangle " << i;
    }
  }
}

TEST(VertexColour, ColoursPackTo253AndMarkersStayWhole) {
  struct Case {
    uint32_t colour;
    int32_t packed;
    float red, green, blue;
  };
  const Case cases[] = {
      {0x000000FFu, 253, 1.0f, 0.0f, 0.0f},
      {0x00FFFFFFu, 253 + 253 * 256 + 253 * 65536, 1.0f, 1.0f, 1.0f},
      {0x00800000u, 126 * 65536, 0.0f, 0.0f, 128.0f / 255.0f},
      {0xFF000000u, 0, 0.0f, 0.0f, 0.0f},  // the top byte is not part of the colour
      {0xFFFFFFFFu, -1, 1.0f, 1.0f, 1.0f},
      {0xFFFFFFFCu, -4, 1.0f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    VertexRecord r{};
    set_vertex_colour(r, c.colour);
    EXPECT_EQ(r.packed_colour, c.packed);
    EXPECT_FLOAT_EQ(r.colour[0], c.red);
    EXPECT_FLOAT_EQ(r.colour[1], c.green);
    EXPECT_FLOAT_EQ(r.colour[2], c.blue);
  }
}

}  // namespace
