// quorvex-tool mesh as a user runs it: real OBJ models converted to both variants and read back
// by the engine's loader, `mesh info` on good and damaged files, the preview of the bunny, and
// the refusals.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "mesh/mesh.h"
#include "render/render.h"
#include "support/temp_folder.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using tool_test::read_bytes;
using tool_test::run_tool;
using tool_test::tool_path;
using tool_test::ToolRun;
using tool_test::write_text;

// The plain OBJ of the shared meshes: "v x y z" and "f a b c ..." with 1-based indices.
struct PlainObj {
  // The x, y and z of each "v" line as floats, in file order, so index i holds the OBJ's vertex i
  // + 1.
  std::vector<std::array<float, 3>> positions;
  // The corner indices of each "f" line, already made 0-based; a corner written as a/b/c stops the
  // reading of its face at the first slash, so this reader suits only the plain form.
  std::vector<std::vector<size_t>> faces;
};

// Reads line by line and picks the kind by the first word; any other keyword, such as vt, vn or a
// comment, is skipped. A file that cannot be opened yields an empty PlainObj, which the callers'
// checks then catch.
PlainObj read_plain_obj(const fs::path& path) {
  PlainObj obj;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword == "v") {
      double x, y, z;
      words >> x >> y >> z;
      obj.positions.push_back(
          {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    } else if (keyword == "f") {
      std::vector<size_t> face;
      // The index - 1 turns OBJ's 1-based numbering into 0-based. The loop ends at the first word
      // that does not read as a number.
      for (size_t index; words >> index;) face.push_back(index - 1);
      obj.faces.push_back(face);
    }
  }
  return obj;
}

// The loader's own lines on standard output are captured and dropped so the test log stays
// readable. The mesh is returned even when loading failed, so callers check its frame count before
// using it.
Mesh load_quietly(const std::string& path) {
  Mesh mesh;
  testing::internal::CaptureStdout();
  std::string why;
  const int result = load_mesh(mesh, path.c_str(), 0, &why);
  // The capture has to be ended even though the text is dropped, so the next call can start a
  // capture of its own.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 1) << path << ": " << why;
  return mesh;
}

// A last line without a newline still counts, and a closing newline adds no empty line, so the
// tool's seven info lines give exactly seven entries.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each test gets a fresh temporary folder, and the tool runs there, so the relative file names in
// the tests resolve inside it.
class MeshTool : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a missing tool reports once
    // per test instead of failing on every run.
    if (!fs::exists(tool_path())) {
      FAIL() << tool_path() << " is missing: build the quorvex-tool target first";
    }
  }

  ToolRun run(const std::vector<std::string>& args) { return run_tool(dir_, args); }

  test_support::TempFolder folder_{"quorvex-mesh-tool"};
  // This is declared after folder_ so the folder exists before its path is read; it is empty when
  // no folder could be made.
  fs::path dir_ = folder_.path();
};

TEST_F(MeshTool, RealModelsConvertToBothVariantsAndLoadBack) {
  const fs::path shared = fs::path(QUORVEX_SHARED_DATA) / "meshes";
  // QUORVEX_SHARED_DATA is fixed at build time; the test skips rather than fails when the models
  // are not there.
  if (!fs::exists(shared)) GTEST_SKIP() << shared << " is absent";
  for (const char* name : {"bunny", "teapot"}) {
    SCOPED_TRACE(name);
    const fs::path obj_path = shared / (std::string(name) + ".obj");
    const PlainObj obj = read_plain_obj(obj_path);
    ASSERT_FALSE(obj.faces.empty());
    size_t triangles = 0;
    // Fanning a face of n corners gives n - 2 triangles; for example, a quad gives 2 and a
    // triangle gives 1.
    for (const auto& face : obj.faces) triangles += face.size() - 2;
    // The bounding box is seeded from the first position and later checked against the "bounds"
    // line of mesh info.
    std::array<float, 3> low = obj.positions[0], high = obj.positions[0];
    for (const auto& p : obj.positions) {
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], p[k]);
        high[k] = std::max(high[k], p[k]);
      }
    }

    for (const bool binary : {false, true}) {
      SCOPED_TRACE(binary ? "binary" : "text");
      // Each variant gets its own output name, so both files stay in the folder for the info run
      // below.
      const std::string out = std::string(name) + (binary ? ".bin.ddd" : ".txt.ddd");
      std::vector<std::string> args = {"mesh", "convert", obj_path.string(), out};
      if (binary) args.push_back("--binary");
      const ToolRun convert = run(args);
      ASSERT_EQ(convert.status, 0) << convert.err;
      // A successful convert prints nothing on either stream.
      EXPECT_EQ(convert.out + convert.err, "");

      const Mesh mesh = load_quietly((dir_ / out).string());
      ASSERT_EQ(mesh.frames.size(), 1u);
      const MeshFrame& frame = mesh.frames[0];
      const std::vector<VertexRecord> records = frame_records(mesh, frame);
      const std::vector<MeshTriangle> built = build_triangles(records);
      // The loader's triangle count must equal the fanned count from the OBJ.
      ASSERT_EQ(built.size(), triangles);
      // Triangle by triangle, in the OBJ's order, each face fanned from its first corner.
      float tolerance[3] = {0.0f, 0.0f, 0.0f};
      // The text variant must match the OBJ exactly (a tolerance of 0). The binary one may be off
      // by up to half of frame.scale on each axis, with 0.01% to spare.
      for (int k = 0; binary && k < 3; ++k) tolerance[k] = frame.scale[k] * 0.5f * 1.0001f;
      size_t t = 0, far_off = 0;
      std::set<std::tuple<float, float, float>> distinct;
      for (const auto& face : obj.faces) {
        // The index t walks the built triangles in step with this fan, so the check also requires
        // build_triangles to keep the OBJ's order.
        for (size_t c = 1; c + 1 < face.size(); ++c, ++t) {
          // The c-th fan triangle takes the first corner, then c and c + 1; for example, a quad 0
          // 1 2 3 gives (0,1,2) and then (0,2,3).
          const size_t wanted[3] = {face[0], face[c], face[c + 1]};
          for (int corner = 0; corner < 3; ++corner) {
            const float* got = records[built[t].corner[corner]].position;
            const auto& want = obj.positions[wanted[corner]];
            distinct.insert({got[0], got[1], got[2]});
            for (int k = 0; k < 3; ++k) {
              // This counts each coordinate out of tolerance, not each triangle, so any stray
              // value makes far_off nonzero.
              if (std::fabs(got[k] - want[k]) > tolerance[k]) ++far_off;
            }
          }
        }
      }
      EXPECT_EQ(far_off, 0u);
      // Every vertex is there (the teapot repeats some positions at its patch seams).
      if (!binary) {
        std::set<std::tuple<float, float, float>> obj_distinct;
        for (const auto& p : obj.positions) obj_distinct.insert({p[0], p[1], p[2]});
        EXPECT_EQ(distinct, obj_distinct);
      }

      const ToolRun info = run({"mesh", "info", out});
      ASSERT_EQ(info.status, 0) << info.err;
      const std::vector<std::string> lines = lines_of(info.out);
      ASSERT_EQ(lines.size(), 7u) << info.out;
      EXPECT_EQ(lines[0], binary ? "variant binary" : "variant text");
      EXPECT_EQ(lines[1], binary ? "version 1.02" : "version 1.1");
      EXPECT_EQ(lines[2], "frames 1");
      // The expected vertex count is three per triangle, and the binary variant stores one texture
      // coordinate for each of those corners.
      const size_t corners = 3 * triangles;  // the shared models are all triangles
      EXPECT_EQ(lines[3], "frame 0: " + std::to_string(corners) + " vertices, " +
                              std::to_string(triangles) + " triangles");
      EXPECT_EQ(lines[4], binary ? "palette 1" : "palette 0");
      EXPECT_EQ(lines[5], "texture coordinates " + std::to_string(binary ? corners : 0));
      std::istringstream bounds(lines[6]);
      std::string word;
      bounds >> word;
      EXPECT_EQ(word, "bounds");
      for (int k = 0; k < 6; ++k) {
        double value = 0.0;
        ASSERT_TRUE(bounds >> value) << lines[6];
        const double want = k < 3 ? low[k] : high[k - 3];
        const double step = tolerance[k % 3];
        // The slack is a relative part (1e-5 of the value), plus the binary step, plus an absolute
        // 1e-6 so a bound of 0 still gets some room. For example, a text bound of 0.15 allows
        // 1.5e-6 + 0 + 1e-6.
        EXPECT_NEAR(value, want, 1e-5 * std::fabs(want) + step + 1e-6) << k;
      }
    }
  }
}

// A cube of quads with texture coordinates and one normal a face: every vertex meets three
// faces with three normals, so the text variant holds 24 vertices; quads stay polygons there.
TEST_F(MeshTool, QuadsTextureCoordinatesAndCornerNormalsSurviveConversion) {
  // The last face counts back from the end of the eight vertices: -4 -8 -5 -1 are vertices 5 1 4
  // 8, the x = 0 side.
  std::string obj =
      "# cube\no cube\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
      "vn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\nvn 1 0 0\nvn 0 1 0\nvn -1 0 0\n"
      "usemtl grey\ns off\n"
      "f 1/1/1 4/4/1 3/3/1 2/2/1\nf 5/1/2 6/2/2 7/3/2 8/4/2\nf 1/1/3 2/2/3 6/3/3 5/4/3\n"
      "f 2/1/4 3/2/4 7/3/4 6/4/4\nf 3/1/5 4/2/5 8/3/5 7/4/5\nf -4/1/6 -8/2/6 -5/3/6 -1/4/6\n";
  write_text(dir_ / "cube.obj", obj);
  ASSERT_EQ(run({"mesh", "convert", "cube.obj", "cube.ddd"}).status, 0);
  ASSERT_EQ(run({"mesh", "convert", "cube.obj", "cube.bin", "--binary"}).status, 0);
  const tool_test::Bytes bytes = read_bytes(dir_ / "cube.ddd");
  const std::string text(bytes.begin(), bytes.end());
  // The vertex count of 24 appears alone on its own line of the text file.
  EXPECT_NE(text.find("\n24\n"), std::string::npos) << text;

  for (const char* file : {"cube.ddd", "cube.bin"}) {
    SCOPED_TRACE(file);
    const Mesh mesh = load_quietly((dir_ / file).string());
    ASSERT_EQ(mesh.frames.size(), 1u);
    const std::vector<VertexRecord> records = frame_records(mesh, mesh.frames[0]);
    const std::vector<MeshTriangle> triangles = build_triangles(records);
    // Six quads, fanned in two each, make 12 triangles.
    ASSERT_EQ(triangles.size(), 12u);
    // The second face, +z: corners 5 6 7 8 with texture coordinates 1 2 3 4, normal 0 0 1.
    const MeshTriangle& first = triangles[2];
    const VertexRecord& a = records[first.corner[0]];
    const VertexRecord& b = records[first.corner[1]];
    EXPECT_NEAR(a.position[2], 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(b.u, 1.0f);
    EXPECT_FLOAT_EQ(b.v, 0.0f);
    EXPECT_FLOAT_EQ(records[first.corner[2]].v, 1.0f);
    EXPECT_NEAR(a.normal[0], 0.0f, 1e-6);
    EXPECT_NEAR(a.normal[1], 0.0f, 1e-6);
    EXPECT_NEAR(a.normal[2], 1.0f, 1e-6);
  }
}

TEST_F(MeshTool, RefusalsSayWhyAndLeaveNoFileBehind) {
  // Damaged mesh: the loader's lines on standard output, the reason on standard error.
  write_text(dir_ / "bad.ddd", "DDDA 1.0 0 1 0 0 0 3 0 0 1 0 5 0 1 3 0 0 0 1 0 0 0 1 0");
  ToolRun r = run({"mesh", "info", "bad.ddd"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "# read error\nbad.ddd\n");
  // Passing 0 as the second argument of rfind makes this a starts-with test.
  EXPECT_EQ(r.err.rfind("refused: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("vertex index 5"), std::string::npos) << r.err;

  r = run({"mesh", "info", "none.ddd"});
  EXPECT_EQ(r.status, 1);
  // A file that cannot be opened never reaches the loader, so none of its "# " lines appear.
  EXPECT_EQ(r.out.find("# "), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "refused: cannot open none.ddd\n");

  // A model that cannot be converted leaves the existing output as it was.
  write_text(dir_ / "keep.ddd", "old");
  const struct {
    const char* obj;
    const char* reason;
  } bad_models[] = {
      {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "line 3"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\n", "three corners"},
      {"v 0 0 zero\n", "'zero' is not a number"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/4 2 3\n", "texture coordinate"},
      {"# nothing but a comment\n", "no faces"},
  };
  for (const auto& bad : bad_models) {
    SCOPED_TRACE(bad.obj);
    write_text(dir_ / "bad.obj", bad.obj);
    r = run({"mesh", "convert", "bad.obj", "keep.ddd", "--binary"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(bad.reason), std::string::npos) << r.err;
    // The old bytes must still be there, so a failed convert never touches an existing output.
    EXPECT_EQ(read_bytes(dir_ / "keep.ddd"), tool_test::Bytes({'o', 'l', 'd'}));
  }
  // A number with a NUL byte inside it is not a number.
  write_text(dir_ / "bad.obj", std::string("v 0 0 0\nv 1 0 0\nv 0 1\0x 0\nf 1 2 3\n", 34));
  r = run({"mesh", "convert", "bad.obj", "keep.ddd", "--binary"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 3: '1\\0x' is not a number"), std::string::npos) << r.err;
  // Only the three files the test wrote may remain, so failed conversions left no temporary file
  // behind.
  std::vector<std::string> leftovers;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    leftovers.push_back(entry.path().filename().string());
  }
  std::sort(leftovers.begin(), leftovers.end());
  EXPECT_EQ(leftovers, (std::vector<std::string>{"bad.ddd", "bad.obj", "keep.ddd"}));

  // Command-line mistakes.
  EXPECT_EQ(run({"mesh"}).status, 2);
  // Command-line mistakes exit with 2, while input that is refused exits with 1; here the cause is
  // an unknown subcommand.
  EXPECT_EQ(run({"mesh", "show", "x.ddd"}).status, 2);
  EXPECT_EQ(run({"mesh", "info"}).status, 2);
  EXPECT_EQ(run({"mesh", "convert", "a.obj"}).status, 2);
  // The --binary option belongs to convert only.
  EXPECT_EQ(run({"mesh", "info", "a.ddd", "--binary"}).status, 2);
}

// The preview's standard output is its own one line (not the engine's memory set-up), and a
// picture it cannot write is reported with the picture's name.
TEST_F(MeshTool, PreviewReportsInItsOwnWords) {
  write_text(dir_ / "tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  ASSERT_EQ(run({"mesh", "convert", "tri.obj", "tri.ddd"}).status, 0);
  ToolRun r = run({"mesh", "preview", "tri.ddd", "tri.png", "--size", "32x24"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Standard output holds exactly this one line.
  EXPECT_EQ(r.out, "wrote tri.png: frame 0, 32x24\n");
  EXPECT_EQ(r.err, "");

  // As the expected message shows, the preview first creates name.tmp beside the picture, and its
  // failure is reported with both names.
  r = run({"mesh", "preview", "tri.ddd", "no/such/folder/tri.png"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "quorvex-tool: cannot write no/such/folder/tri.png: cannot create "
            "no/such/folder/tri.png.tmp: No such file or directory\n");
}

// The bunny seen from the front: every pixel well inside its outline (worked out here from the
// OBJ by the camera rule the help gives) shows the mesh, every pixel well outside shows the
// background, and the mesh is lit (not one flat colour).
TEST_F(MeshTool, PreviewShowsTheBunnysSilhouette) {
  const fs::path obj_path = fs::path(QUORVEX_SHARED_DATA) / "meshes" / "bunny.obj";
  if (!fs::exists(obj_path)) GTEST_SKIP() << obj_path << " is absent";
  ASSERT_EQ(run({"mesh", "convert", obj_path.string(), "bunny.ddd"}).status, 0);
  const ToolRun preview = run({"mesh", "preview", "bunny.ddd", "bunny.png", "--size", "160x120"});
  ASSERT_EQ(preview.status, 0) << preview.err;
  RgbaImage image;
  ASSERT_EQ(read_picture(image, (dir_ / "bunny.png").c_str(), kNoKey), 1);
  constexpr int kW = 160, kH = 120;
  ASSERT_EQ(image.width, kW);
  ASSERT_EQ(image.height, kH);

  const PlainObj obj = read_plain_obj(obj_path);
  // Only x and y are bounded, because the front view ignores z.
  double low[2] = {1e30, 1e30}, high[2] = {-1e30, -1e30};
  for (const auto& p : obj.positions) {
    for (int k = 0; k < 2; ++k) {
      low[k] = std::min(low[k], static_cast<double>(p[k]));
      high[k] = std::max(high[k], static_cast<double>(p[k]));
    }
  }
  // The bounding box is fitted into 90% of the picture along its tighter axis; for example, a box
  // 2 wide and 1 tall gives min(72, 108) = 72.
  const double scale = std::min(0.9 * kW / (high[0] - low[0]), 0.9 * kH / (high[1] - low[1]));
  // The box centre maps to the picture centre, and y is negated because picture rows count
  // downward.
  const auto screen = [&](size_t vertex) {
    const auto& p = obj.positions[vertex];
    const double x = p[0], y = p[1];
    return std::array<double, 2>{kW / 2.0 + (x - (low[0] + high[0]) / 2.0) * scale,
                                 kH / 2.0 - (y - (low[1] + high[1]) / 2.0) * scale};
  };
  // Pixel centres covered by some triangle of the OBJ.
  std::vector<uint8_t> covered(kW * kH, 0);
  for (const auto& face : obj.faces) {
    for (size_t c = 1; c + 1 < face.size(); ++c) {
      const auto a = screen(face[0]), b = screen(face[c]), d = screen(face[c + 1]);
      const double area = (b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0]);
      // A zero cross product means the three corners lie on one line, so the triangle covers no
      // area and is skipped.
      if (area == 0.0) continue;
      // The triangle's bounding box is clamped to the picture, so off-picture corners cost
      // nothing.
      const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a[0], b[0], d[0]}))));
      const int x1 = std::min(kW - 1, static_cast<int>(std::ceil(std::max({a[0], b[0], d[0]}))));
      const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a[1], b[1], d[1]}))));
      const int y1 = std::min(kH - 1, static_cast<int>(std::ceil(std::max({a[1], b[1], d[1]}))));
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          const double px = x + 0.5, py = y + 0.5;
          const double w0 = (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]);
          const double w1 = (d[0] - b[0]) * (py - b[1]) - (d[1] - b[1]) * (px - b[0]);
          const double w2 = (a[0] - d[0]) * (py - d[1]) - (a[1] - d[1]) * (px - d[0]);
          // Accepting either all non-negative or all non-positive edge values covers both
          // windings, and a centre lying on an edge counts as covered.
          if ((w0 >= 0 && w1 >= 0 && w2 >= 0) || (w0 <= 0 && w1 <= 0 && w2 <= 0)) {
            covered[y * kW + x] = 1;
          }
        }
      }
    }
  }
  const auto pixel = [&](int x, int y) {
    const uint8_t* p = image.bytes + (static_cast<size_t>(y) * kW + x) * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The corner pixel stands for the background, since the 90% fit leaves a margin around the
  // bunny.
  const std::array<int, 3> background = pixel(0, 0);
  EXPECT_EQ(background, (std::array<int, 3>{24, 24, 41})) << "R 24 G 24 B 40 in RGB565";
  size_t inside = 0, outside = 0, wrong = 0;
  std::set<std::array<int, 3>> shades;
  // Skipping the outer ring keeps every 3x3 neighbourhood inside the picture.
  for (int y = 1; y + 1 < kH; ++y) {
    for (int x = 1; x + 1 < kW; ++x) {
      int around = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) around += covered[(y + dy) * kW + x + dx];
      }
      const bool mesh_shown = pixel(x, y) != background;
      // Only pixels whose whole 3x3 neighbourhood agrees are judged. Those near the outline (1 to
      // 8 covered) are left out, which allows a pixel of slack between this coverage and the
      // preview's rasterizer.
      if (around == 9) {
        ++inside;
        wrong += mesh_shown ? 0 : 1;
        shades.insert(pixel(x, y));
      } else if (around == 0) {
        ++outside;
        wrong += mesh_shown ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(wrong, 0u);
  // A sixth of 160x120 is 3200 pixels.
  EXPECT_GT(inside, static_cast<size_t>(kW * kH / 6)) << "the bunny fills a good part";
  EXPECT_GT(outside, static_cast<size_t>(kW * kH / 6));
  EXPECT_GT(shades.size(), 10u) << "lit from one side, not one flat colour";

  // Refusals: a frame that is not there, a size that is not WxH.
  EXPECT_EQ(run({"mesh", "preview", "bunny.ddd", "x.png", "--frame", "1"}).status, 1);
  // A bad size is a usage error (2), while a frame that is not there is a refusal (1).
  EXPECT_EQ(run({"mesh", "preview", "bunny.ddd", "x.png", "--size", "0x10"}).status, 2);
  EXPECT_EQ(run({"mesh", "preview", "bunny.ddd", "x.png", "--size", "big"}).status, 2);
  // None of the three refused previews may leave x.png behind.
  EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

}  // namespace
