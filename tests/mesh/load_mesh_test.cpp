// load_mesh on small files of both variants: what the file's rules give, and how damaged files
// are refused (messages, a cleared mesh, nothing read outside a list).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh_files.h"

namespace {

using mesh_test::BinaryFrame;
using mesh_test::BinaryMesh;
using mesh_test::Bytes;
using mesh_test::TempFolder;

// result starts at -1, so a check never sees 0 or 1 unless load_mesh actually ran; out is
// everything load_mesh printed, and why is the reason it reports through its last argument.
struct LoadRun {
  int result = -1;
  std::string out;
  std::string why;
};

// Stdout is captured only around the load_mesh call, so the printed messages can be compared
// exactly. decode is passed through unchanged; in the edge cases, 1 is the value that leaves
// frames unquantized.
LoadRun load(Mesh& mesh, const std::string& path, int decode = 0) {
  LoadRun run;
  testing::internal::CaptureStdout();
  run.result = load_mesh(mesh, path.c_str(), decode, &run.why);
  run.out = testing::internal::GetCapturedStdout();
  return run;
}

// EXPECT_FLOAT_EQ allows a few units in the last place, so decoded values such as 63.5 need not
// match bit for bit.
void expect_position(const VertexRecord& r, float x, float y, float z) {
  EXPECT_FLOAT_EQ(r.position[0], x);
  EXPECT_FLOAT_EQ(r.position[1], y);
  EXPECT_FLOAT_EQ(r.position[2], z);
}

// Copies the characters as raw bytes with no terminator, so a file written from it ends exactly
// where the string does.
Bytes text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// One binary frame of two vertices, offset 128 and scale 0.5 on every axis; palette entry 0 is
// pure red in the file's 0x00BBGGRR order.
BinaryMesh two_vertices() {
  // The decode check expects (byte - 128) * 0.5 on each axis: 255 gives 63.5, 0 gives -64 and 128
  // gives 0.
  BinaryMesh m;
  m.palette = {0x000000FFu};
  m.texture_coordinates = {{0.25f, 0.5f}, {1.0f, -2.0f}};
  BinaryFrame frame;
  frame.offset = {128.0f, 128.0f, 128.0f};
  frame.scale = {0.5f, 0.5f, 0.5f};
  // The fourth byte is the normal index (5 for the first vertex, checked against kMeshNormals[5])
  // and the fifth is the palette index, 0 here.
  frame.vertices = {{128, 128, 128, 5, 0, 0, 0, 0}, {255, 0, 128, 0, 0, 0, 0, 0}};
  m.frames = {frame};
  return m;
}

// A binary stream: a marker record (palette entry 0 = `marker`) and then `count` white vertices.
BinaryMesh marked_stream(uint32_t marker, int count) {
  // The returned mesh has one frame. Record 0 takes palette entry 0 and so is the marker; records
  // 1..count take entry 1, white.
  BinaryMesh m;
  m.palette = {marker, 0x00FFFFFFu};
  BinaryFrame frame;
  frame.vertices.push_back({0, 0, 0, 0, 0, 0, 0, 0});
  for (int i = 1; i <= count; ++i) {
    // x = i keeps the vertices apart, and i is cast to a byte, so count must stay under 256.
    frame.vertices.push_back({static_cast<uint8_t>(i), 0, 0, 0, 1, 0, 0, 0});
  }
  // There is one pair per vertex, because the loader refuses a file with more vertices than
  // texture coordinates.
  m.texture_coordinates.assign(frame.vertices.size(), {0.0f, 0.0f});
  m.frames = {frame};
  return m;
}

// A triangle of three vertices and a square of four, two frames, both text versions.
const char* const kSquareV10 =
    "DDDA 1.0\n"
    "0\n"
    "1 255 0 0 4  0 0  1 0  2 0  3 0\n"
    "2\n"
    "4  0 0 0  2 0 0  2 2 0  0 2 0\n"
    "4  0 0 1  2 0 1  2 2 1  0 2 1\n";
// Each corner carries three numbers after x y z that version 1.0 lacks. The positions match
// kSquareV10.
const char* const kSquareV11 =
    "DDDA 1.1\n"
    "0\n"
    "1 255 0 0 4  0 0  1 0  2 0  3 0\n"
    "2\n"
    "4  0 0 0 0 0 1  2 0 0 0 0 1  2 2 0 0 0 1  0 2 0 0 0 1\n"
    "4  0 0 1 0 0 1  2 0 1 0 0 1  2 2 1 0 0 1  0 2 1 0 0 1\n";

// Record 0 of each frame is the polygon's marker, and the four corners follow at 1..4. Frame f
// lies at z = f.
void expect_square_positions(const Mesh& mesh) {
  ASSERT_EQ(mesh.frames.size(), 2u);
  for (size_t f = 0; f < 2; ++f) {
    const std::vector<VertexRecord>& r = mesh.frames[f].records;
    ASSERT_EQ(r.size(), 5u);
    const float z = static_cast<float>(f);
    expect_position(r[1], 0, 0, z);
    expect_position(r[2], 2, 0, z);
    expect_position(r[3], 2, 2, z);
    expect_position(r[4], 0, 2, z);
  }
}

// file is written to disk as is. check may be null, and then only the result and output are
// compared.
struct EdgeCase {
  const char* name;
  Bytes file;
  int decode;
  int result;
  std::string out;  // "{F}" stands for the file name
  std::function<void(const Mesh&)> check;
};

// Each "{F}" is replaced by the temporary file's path, because the loader prints the path after
// each message.
std::string with_name(std::string text, const std::string& name) {
  for (size_t at; (at = text.find("{F}")) != std::string::npos;) text.replace(at, 3, name);
  return text;
}

TEST(LoadMesh, EdgeCases) {
  BinaryMesh near_version = two_vertices();
  // A version only slightly off is still refused, with two messages, each followed by the path.
  near_version.version = 1.0200001;
  // frame_records gives decoded records whether the frame was stored quantized or not, so one
  // check serves both decode settings.
  const auto decodes = [](const Mesh& mesh) {
    ASSERT_EQ(mesh.frames.size(), 1u);
    EXPECT_TRUE(mesh.loaded);
    EXPECT_EQ(mesh.variant, MeshVariant::kBinary);
    const std::vector<VertexRecord> r = frame_records(mesh, mesh.frames[0]);
    ASSERT_EQ(r.size(), 2u);
    expect_position(r[0], 0, 0, 0);
    expect_position(r[1], 63.5f, -64.0f, 0.0f);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(r[0].normal[k], kMeshNormals[5][k]);
      EXPECT_EQ(r[0].direction2[k], kMeshNormals[0][k]);
      EXPECT_EQ(r[0].direction3[k], kMeshNormals[0][k]);
    }
    // The i-th texture coordinate pair, v turned upside down.
    EXPECT_FLOAT_EQ(r[0].u, 0.25f);
    EXPECT_FLOAT_EQ(r[0].v, -0.5f);
    EXPECT_FLOAT_EQ(r[1].v, 2.0f);
    // Pure red: 1.0 as a float, 253 packed.
    EXPECT_EQ(r[1].packed_colour, 253);
    EXPECT_EQ(r[1].colour_index, 0);
    EXPECT_FLOAT_EQ(r[1].colour[0], 1.0f);
    EXPECT_FLOAT_EQ(r[1].colour[1], 0.0f);
    EXPECT_FLOAT_EQ(r[1].colour[2], 0.0f);
  };
  // The expected triangles list record positions in frame 0, where position 0 is the marker
  // record.
  const auto triangles_are = [](std::vector<std::array<uint32_t, 3>> expected) {
    return [expected](const Mesh& mesh) {
      ASSERT_FALSE(mesh.frames.empty());
      const std::vector<MeshTriangle> got = build_triangles(frame_records(mesh, mesh.frames[0]));
      ASSERT_EQ(got.size(), expected.size());
      for (size_t i = 0; i < got.size(); ++i) {
        for (int k = 0; k < 3; ++k) EXPECT_EQ(got[i].corner[k], expected[i][k]) << i;
      }
    };
  };

  const EdgeCase cases[] = {
      {"binary version 1.0200001 is refused", near_version.bytes(), 0, 0,
       "Wrong .ddd version.\n{F}\n# read error\n{F}\n", nullptr},
      {"binary vertices decode when triangles are built", two_vertices().bytes(), 0, 1, "",
       decodes},
      {"binary vertices decode at load with the flag", two_vertices().bytes(), 1, 1, "",
       [&](const Mesh& mesh) {
         // With the flag set, the frame is decoded at load and gives the same values as decoding
         // later.
         ASSERT_EQ(mesh.frames.size(), 1u);
         EXPECT_FALSE(mesh.frames[0].quantized);
         decodes(mesh);
       }},
      {"binary fan of 1 2 3 4", marked_stream(0xFFFFFFFDu, 4).bytes(), 0, 1, "",
       triangles_are({{1, 2, 3}, {1, 3, 4}})},
      {"binary strip of 1 2 3 4 5", marked_stream(0xFFFFFFFEu, 5).bytes(), 0, 1, "",
       triangles_are({{1, 2, 3}, {3, 2, 4}, {3, 4, 5}})},
      {"text 1.0 positions", text(kSquareV10), 0, 1, "", expect_square_positions},
      {"text 1.1 gives the same positions", text(kSquareV11), 0, 1, "", expect_square_positions},
      {"a four-corner text polygon is a fan of two triangles", text(kSquareV11), 0, 1, "",
       [&](const Mesh& mesh) {
         // The four corners give the fan {1,2,3},{1,3,4}. Corner colour 255 0 0 packs to 253, as
         // binary red does.
         triangles_are({{1, 2, 3}, {1, 3, 4}})(mesh);
         const VertexRecord& marker = mesh.frames[0].records[0];
         EXPECT_EQ(marker.packed_colour, kMarkerFan);
         EXPECT_FLOAT_EQ(marker.colour[0], 1.0f);
         EXPECT_EQ(mesh.frames[0].records[1].packed_colour, 253);
       }},
      {"text 1.0 corners take their polygon's facing", text(kSquareV10), 0, 1, "",
       [](const Mesh& mesh) {
         // The corners (0,0), (2,0), (2,2), (0,2) run counter-clockwise, so every corner gets the
         // normal (0,0,1).
         for (size_t i = 1; i < 5; ++i) {
           const float* n = mesh.frames[0].records[i].normal;
           EXPECT_FLOAT_EQ(n[0], 0.0f);
           EXPECT_FLOAT_EQ(n[1], 0.0f);
           EXPECT_FLOAT_EQ(n[2], 1.0f);  // counter-clockwise seen from +z
         }
       }},
      {"text tokens: comments, tabs, CR LF, a cut long token, a word as 0",
       text("DDDA\t1.1 # version\r\n# " + std::string(5000, 'c') + "\n" + "1 0.5" +
            std::string(1500, '0') + " 0.75#pair\n" + "1 7 8 9 3 0 0 1 0 2 0\n" +
            "1 3 1 2 3 0 0 1 4 5 6 0 0 1 x -7 +8e1 0 0 1"),
       0, 1, "",
       [](const Mesh& mesh) {
         // The pair's u is 0.5 followed by 1500 zeros, and 0.75 runs straight into a comment; both
         // still read as plain numbers.
         ASSERT_EQ(mesh.texture_coordinates.size(), 1u);
         EXPECT_FLOAT_EQ(mesh.texture_coordinates[0].u, 0.5f);
         EXPECT_FLOAT_EQ(mesh.texture_coordinates[0].v, 0.75f);
         ASSERT_EQ(mesh.frames.size(), 1u);
         const std::vector<VertexRecord>& r = mesh.frames[0].records;
         ASSERT_EQ(r.size(), 4u);
         expect_position(r[1], 1, 2, 3);
         // The word x reads as 0, and +8e1 reads as 80.
         expect_position(r[3], 0, -7, 80);
         EXPECT_FLOAT_EQ(r[1].u, 0.5f);
         EXPECT_FLOAT_EQ(r[1].v, 0.75f);  // text pairs keep their v
         // Colour 7 8 9 packs to 6, 7 and 8 in the low, middle and high bytes.
         EXPECT_EQ(r[1].packed_colour, 6 + 7 * 256 + 8 * 65536);
       }},
      {"text colours keep their low 8 bits; no texture list leaves u v at 0",
       text("DDDA 1.0 0 1 256 -1 511 3 0 9 1 9 2 9 1 3 0 0 0 1 0 0 0 1 0"), 0, 1, "",
       [](const Mesh& mesh) {
         const VertexRecord& r = mesh.frames[0].records[1];
         // Read as 256, -1 and 511, the low 8 bits are 0, 255 and 255, and 255 packs to 253.
         // Texture indices of 9 pass because the list is empty.
         EXPECT_EQ(r.packed_colour, 0 + 253 * 256 + 253 * 65536);
         EXPECT_EQ(r.u, 0.0f);
         EXPECT_EQ(r.v, 0.0f);
       }},
  };
  TempFolder folder;
  // Every case overwrites the same file name and loads into a fresh Mesh, so no case sees
  // another's state.
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.write("edge.ddd", c.file);
    Mesh mesh;
    const LoadRun run = load(mesh, path, c.decode);
    EXPECT_EQ(run.result, c.result) << run.why;
    EXPECT_EQ(run.out, with_name(c.out, path));
    if (c.check) c.check(mesh);
  }
}

struct DamagedCase {
  const char* name;
  Bytes file;
  const char* message;
};

std::vector<DamagedCase> damaged_files() {
  std::vector<DamagedCase> cases;
  // Each binary case starts from the good two_vertices mesh and applies one damage. The expected
  // first line defaults to the read-error message.
  const auto binary = [&](const char* name, std::function<void(BinaryMesh&)> damage,
                          const char* message = "# read error") {
    BinaryMesh m = two_vertices();
    damage(m);
    cases.push_back({name, m.bytes(), message});
  };
  binary("normal byte 162", [](BinaryMesh& m) { m.frames[0].vertices[1][3] = 162; });
  binary("normal byte 255", [](BinaryMesh& m) { m.frames[0].vertices[1][3] = 255; });
  // There is only one palette entry, so index 1 is one past the end.
  binary("colour index at the palette's end",
         [](BinaryMesh& m) { m.frames[0].vertices[0][4] = 1; });
  binary("more vertices than texture coordinates",
         [](BinaryMesh& m) { m.texture_coordinates.pop_back(); });
  binary("no texture coordinates", [](BinaryMesh& m) { m.texture_coordinates.clear(); });
  // Each count is written in place of the true one while the bytes that follow stay the same, so
  // the loader must refuse the count and not reserve room for it.
  binary("frame count 2^31 - 1", [](BinaryMesh& m) { m.frame_count = 0x7FFFFFFF; });
  binary("frame count -2^31", [](BinaryMesh& m) { m.frame_count = INT32_MIN; });
  binary("palette count 2^31 - 1", [](BinaryMesh& m) { m.palette_count = 0x7FFFFFFF; });
  binary("palette count -1", [](BinaryMesh& m) { m.palette_count = -1; });
  // 2^29 pairs of 8 bytes would be 4 GiB of coordinates.
  binary("texture count 2^29", [](BinaryMesh& m) { m.texture_count = 1 << 29; });
  binary("vertex count 2^31 - 1", [](BinaryMesh& m) { m.frames[0].vertex_count = 0x7FFFFFFF; });
  binary("vertex count -1", [](BinaryMesh& m) { m.frames[0].vertex_count = -1; });
  // The header promises two frames, but only one is written.
  binary("a second frame that is not there", [](BinaryMesh& m) { m.frame_count = 2; });
  binary(
      "version 2", [](BinaryMesh& m) { m.version = 2.0; }, "Wrong .ddd version.");

  const auto text_file = [&](const char* name, const std::string& body,
                             const char* message = "# read error") {
    cases.push_back({name, text(body), message});
  };
  text_file("empty file", "");
  text_file("first token in lower case", "ddda 1.0 0 0 0");
  text_file("version above 1.1", "DDDA 1.2 0 0 0");
  // The list holds one pair, and a corner asks for pair 1.
  text_file("texture coordinate index at the list's end",
            "DDDA 1.0 1 0 0 1 0 0 0 3 0 0 1 1 2 0 1 3 0 0 0 1 0 0 0 1 0");
  text_file("vertex index at the frame's end",
            "DDDA 1.0 0 1 0 0 0 3 0 0 1 0 3 0 1 3 0 0 0 1 0 0 0 1 0");
  text_file("vertex index negative", "DDDA 1.0 0 1 0 0 0 3 -1 0 1 0 2 0 1 3 0 0 0 1 0 0 0 1 0");
  // Index 3 is valid in the first frame of four vertices but past the end of the second frame,
  // which has three.
  text_file("vertex index past a later frame only",
            "DDDA 1.0 0 1 0 0 0 3 0 0 1 0 3 0 2 4 0 0 0 1 0 0 0 1 0 1 1 1 3 0 0 0 1 0 0 0 1 0");
  text_file("negative count", "DDDA 1.0 -2 0 0");
  // 2147483648 is one more than the largest 32-bit signed count.
  text_file("2^31 texture coordinates", "DDDA 1.0 2147483648 0 0 0 0");
  text_file("a billion polygons", "DDDA 1.0 0 1e9 1 2 3 0");
  // 1e999 overflows a double, so the count is infinite.
  text_file("an endless count", "DDDA 1.0 0 0 1e999");
  // A 1.1 vertex needs six numbers, and the two vertices promised would need twelve, but only six
  // follow.
  text_file("file ends inside a frame", "DDDA 1.1 0 0 1 2 1 2 3 4 5 6");
  // Every frame repeats all corners of all polygons: 2000 corners and 1000 frames of one
  // vertex would take 176 MB of records from a file of 16 KB.
  std::string bomb = "DDDA 1.0 0 1 0 0 0 2000";
  for (int i = 0; i < 2000; ++i) bomb += " 0 0";
  bomb += " 1000";
  // Each frame holds one vertex at the origin, which every "0 0" corner uses.
  for (int i = 0; i < 1000; ++i) bomb += " 1 0 0 0";
  // This refusal reports a memory error rather than a read error.
  text_file("records beyond the memory a mesh may take", bomb, "# malloc error");
  return cases;
}

TEST(LoadMesh, DamagedFilesAreRefusedAndLeaveTheMeshCleared) {
  TempFolder folder;
  for (const DamagedCase& c : damaged_files()) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.write("damaged.ddd", c.file);
    Mesh mesh;
    mesh.frames.resize(3);  // whatever was there before goes
    const LoadRun run = load(mesh, path);
    EXPECT_EQ(run.result, 0);
    // Only the first printed line is compared with the expected message; the path is checked on a
    // line of its own below.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), std::string(c.message) + "\n");
    EXPECT_NE(run.out.find(path + "\n"), std::string::npos);
    EXPECT_FALSE(run.why.empty());
    EXPECT_TRUE(mesh.frames.empty());
    EXPECT_TRUE(mesh.palette.empty());
    EXPECT_TRUE(mesh.texture_coordinates.empty());
    EXPECT_FALSE(mesh.loaded);
  }
}

// Every proper prefix of a good file is refused: a binary file by its counts, a text file by
// the tokens its counts call for (this one ends in a one-character token, so a cut anywhere
// loses a token).
TEST(LoadMesh, EveryTruncationIsRefused) {
  // The three-vertex fan is copied into a second frame, so the cut can fall inside either frame.
  BinaryMesh binary = marked_stream(0xFFFFFFFDu, 3);
  binary.frames.push_back(binary.frames[0]);
  const Bytes files[] = {
      binary.bytes(),
      text("DDDA 1.1 # two frames\n2 0 0 1.5 -1\n1 255 128 0 3  0 0 1 1 2 0\n"
           "2\n3 0 0 0 0 0 1  1 0 0 0 0 1  0 1 0 0 0 1\n"
           "3 0 0 2 0 0 1  1 0 2 0 0 1  0 1 2 0 0 1"),
  };
  TempFolder folder;
  for (const Bytes& whole : files) {
    // The same mesh is reused for every cut, so the first refusal must clear the two frames the
    // whole file loaded.
    Mesh mesh;
    const std::string full = folder.write("whole.ddd", whole);
    // The uncut file must load, so every refusal below comes from the cut alone.
    ASSERT_EQ(load(mesh, full).result, 1);
    ASSERT_EQ(mesh.frames.size(), 2u);
    // Lengths run from 0 (an empty file) to one byte short of the whole.
    for (size_t length = 0; length < whole.size(); ++length) {
      SCOPED_TRACE(length);
      const std::string path =
          folder.write("cut.ddd", Bytes(whole.begin(), whole.begin() + length));
      const LoadRun run = load(mesh, path);
      EXPECT_EQ(run.result, 0);
      EXPECT_EQ(run.out, "# read error\n" + path + "\n");
      EXPECT_TRUE(mesh.frames.empty());
    }
  }
}

// Only the case-insensitive opening says something about a file that is not there.
TEST(LoadMesh, FileThatCannotBeOpenedHasNoMessageOfItsOwn) {
  TempFolder folder;
  Mesh mesh;
  // The file is never written, so opening fails; the test expects result 0 and no line starting "#
  // ".
  const LoadRun run = load(mesh, folder.file("missing.ddd"));
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.out.find("# "), std::string::npos);
}

TEST(LoadMesh, NameIsFoundWithoutRegardToLetterCase) {
  TempFolder folder;
  // The file is written as Model.DDD but asked for as model.ddd.
  folder.write("Model.DDD", text(kSquareV11));
  Mesh mesh;
  const LoadRun run = load(mesh, folder.file("model.ddd"));
  EXPECT_EQ(run.result, 1) << run.why;
  EXPECT_EQ(mesh.frames.size(), 2u);
}

}  // namespace
