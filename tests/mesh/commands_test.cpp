// The 3D commands on the emulated console: objects loaded from small cube files, drawn with
// the depth test, perspective, the near plane, sides and the viewport; the camera's projection
// and its inverse; vector maths; and tables for the collision tests.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "gl/gl.h"
#include "mesh/commands.h"
#include "mesh/mesh.h"
#include "mesh/mesh_files.h"
#include "render/render_fixture.h"

using namespace render_test;

namespace {

// A cube of half-side h about the origin in the text variant (no normals: each face is lit by
// its own facing), each face one colour, corners counter-clockwise seen from outside; `inward`
// winds every face the other way.
std::string cube_file(double h, const char* colour = "200 200 200", bool inward = false) {
  static const int faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                                  {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  std::ostringstream out;
  out << "DDDA 1.0\n0\n6\n";
  for (const auto& f : faces) {
    out << colour << " 4";
    for (int k = 0; k < 4; ++k) out << "  " << f[inward ? 3 - k : k] << " 0";
    out << "\n";
  }
  out << "1\n8";
  for (int i = 0; i < 8; ++i)
    out << "  " << ((i & 1) ? h : -h) << " " << ((i & 2) ? h : -h) << " " << ((i & 4) ? h : -h);
  out << "\n";
  return out.str();
}

class MeshCommandsTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    create_store3d(r);
    cube_ = folder_.write("cube.ddd", cube_file(1));
    red_cube_ = folder_.write("red.ddd", cube_file(1, "255 0 0"));
    inward_cube_ = folder_.write("inward.ddd", cube_file(1, "200 200 200", true));
    DEPTHCLEAR();
  }
  void TearDown() override {
    release_store3d();
    RenderTest::TearDown();
  }
  static std::vector<uint16_t> screen() {
    return std::vector<uint16_t>(gp2x_video().back_virtual, gp2x_video().back_virtual + 320 * 240);
  }

  mesh_test::TempFolder folder_;
  std::string cube_, red_cube_, inward_cube_;
};

constexpr uint16_t kBlack = 0;

TEST_F(MeshCommandsTest, LoadAnswersAndBadNumbersDoNothing) {
  EXPECT_EQ(OBJECTLOAD(0, cube_.c_str()), 1.0);
  EXPECT_EQ(OBJECTLOAD(1023, cube_.c_str()), 1.0);
  EXPECT_EQ(OBJECTLOAD(1024, cube_.c_str()), 0.0);
  EXPECT_EQ(OBJECTLOAD(-1, cube_.c_str()), 0.0);
  EXPECT_EQ(OBJECTLOAD(2, (folder_.path() + "/missing.ddd").c_str()), 0.0);
  Number x1 = 7, y1 = 7, z1 = 7, x2 = 7, y2 = 7, z2 = 7;
  EXPECT_EQ(OBJECTBOUNDS(2, x1, y1, z1, x2, y2, z2), 0.0);
  EXPECT_EQ(x1, 7);
  EXPECT_EQ(OBJECTBOUNDS(0, x1, y1, z1, x2, y2, z2), 1.0);
  EXPECT_EQ(x1, -1);
  EXPECT_EQ(z2, 1);
  // A failed load empties the object it was loading into.
  testing::internal::CaptureStdout();
  const std::string bad = folder_.write("bad.ddd", std::string("DDDA 1.0 -2 0 0"));
  EXPECT_EQ(OBJECTLOAD(0, bad.c_str()), 0.0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(OBJECTBOUNDS(0, x1, y1, z1, x2, y2, z2), 0.0);
  OBJECTFREE(1023);
  EXPECT_EQ(OBJECTRAYHIT(1023, 0, 0, 5, 0, 0, -1), -1.0);
  // Commands on empty or impossible objects are harmless.
  OBJECTDRAW(5);
  OBJECTTURN(-3, 1, 2, 3);
  OBJECTFREE(99999);
  EXPECT_EQ(count_not(kBlack), 0);
}

TEST_F(MeshCommandsTest, NearerWinsWhateverTheDrawingOrder) {
  ASSERT_EQ(OBJECTLOAD(1, cube_.c_str()), 1.0);
  ASSERT_EQ(OBJECTLOAD(2, red_cube_.c_str()), 1.0);
  OBJECTPOSITION(1, -0.8, 0, -1);  // grey, behind
  OBJECTPOSITION(2, 0.8, 0, 1);    // red, in front, overlapping it on the screen
  OBJECTTURN(1, 20, 30, 0);
  OBJECTTURN(2, 10, -25, 5);
  OBJECTDRAW(1);
  OBJECTDRAW(2);
  const std::vector<uint16_t> back_first = screen();
  CLEARFRAME();
  DEPTHCLEAR();
  OBJECTDRAW(2);
  OBJECTDRAW(1);
  EXPECT_EQ(screen(), back_first);
  EXPECT_GT(count_not(kBlack), 3000);
  // Without clearing the depths the same objects drawn again change nothing...
  OBJECTDRAW(1);
  EXPECT_EQ(screen(), back_first);
  // ...and after PRESENTFRAME the depth buffer starts empty.
  PRESENTFRAME();
  CLEARFRAME();
  OBJECTDRAW(1);
  EXPECT_GT(count_not(kBlack), 2000);
}

TEST_F(MeshCommandsTest, OneSidedHidesInwardFacesTwoSidedShowsAndLightsThem) {
  ASSERT_EQ(OBJECTLOAD(1, cube_.c_str()), 1.0);
  ASSERT_EQ(OBJECTLOAD(2, inward_cube_.c_str()), 1.0);
  OBJECTTURN(1, 25, 35, 0);
  OBJECTTURN(2, 25, 35, 0);
  OBJECTDRAW(1);
  const std::vector<uint16_t> outward = screen();
  ASSERT_GT(count_not(kBlack), 1500);
  CLEARFRAME();
  DEPTHCLEAR();
  OBJECTDRAW(2);
  // Seen from outside, a cube wound inward shows only the insides of its back faces.
  const std::vector<uint16_t> inward_one_sided = screen();
  EXPECT_NE(inward_one_sided, outward);
  CLEARFRAME();
  DEPTHCLEAR();
  OBJECTSIDES(2, 2);
  OBJECTDRAW(2);
  // Two-sided: the near faces draw and are lit as the outward cube's are. The far faces, drawn
  // too, meet them at equal depth along the outline and the edges, where a pixel may go either
  // way (as in any GL).
  const std::vector<uint16_t> two_sided = screen();
  int lit = 0, differ = 0;
  for (size_t i = 0; i < two_sided.size(); ++i) {
    lit += outward[i] != kBlack;
    differ += two_sided[i] != outward[i];
  }
  EXPECT_LT(differ * 100, lit) << differ << " of " << lit;
}

TEST_F(MeshCommandsTest, LightFollowsTheDirectionAndTheAmbientLevel) {
  ASSERT_EQ(OBJECTLOAD(1, cube_.c_str()), 1.0);
  // The face towards the camera (+z) lit head on, then from behind: full, then ambient only.
  LIGHTDIRECTION(0, 0, -1);
  LIGHTAMBIENT(0.25);
  OBJECTDRAW(1);
  const uint16_t lit = gp2x_video().back_virtual[120 * 320 + 160];
  EXPECT_EQ(lit >> 11, int(200 / 255.0 * 31 + 0.5));
  DEPTHCLEAR();
  LIGHTDIRECTION(0, 0, 1);
  OBJECTDRAW(1);
  const uint16_t dark = gp2x_video().back_virtual[120 * 320 + 160];
  EXPECT_EQ(dark >> 11, int(200 / 255.0 * 0.25 * 31 + 0.5));
  // Flat and smooth agree on a face whose corners share its normal.
  DEPTHCLEAR();
  OBJECTSHADING(1, 0);
  OBJECTDRAW(1);
  EXPECT_EQ(gp2x_video().back_virtual[120 * 320 + 160], dark);
}

TEST_F(MeshCommandsTest, ProjectionPointToScreenAndRayAgree) {
  Number sx = -1, sy = -1;
  // The point looked at lands in the middle of the viewport.
  EXPECT_EQ(POINTTOSCREEN(0, 0, 0, sx, sy), 1.0);
  EXPECT_DOUBLE_EQ(sx, 160);
  EXPECT_DOUBLE_EQ(sy, 120);
  // 60 degrees high: at distance 10 the viewport's half-height is 10 tan 30 units.
  EXPECT_EQ(POINTTOSCREEN(0, 10 * std::tan(M_PI / 6), 0, sx, sy), 1.0);
  EXPECT_NEAR(sy, 0, 1e-9);
  EXPECT_EQ(POINTTOSCREEN(0, 0, 20, sx, sy), 0.0);  // behind the camera
  // Relative to the viewport, as the drawing commands are.
  CLIPAREA(100, 50, 120, 80);
  EXPECT_EQ(POINTTOSCREEN(0, 0, 0, sx, sy), 1.0);
  EXPECT_DOUBLE_EQ(sx, 60);
  EXPECT_DOUBLE_EQ(sy, 40);
  // The ray through a pixel's centre passes through the point that projects there.
  CAMERAPOSITION(3, 4, 9);
  CAMERALOOKAT(-1, 0.5, 0);
  CAMERAFIELD(40);
  Number dx = 0, dy = 0, dz = 0;
  SCREENRAY(30, 20, dx, dy, dz);
  EXPECT_NEAR(VECTORLENGTH(dx, dy, dz), 1, 1e-12);
  EXPECT_EQ(POINTTOSCREEN(3 + dx * 7, 4 + dy * 7, 9 + dz * 7, sx, sy), 1.0);
  EXPECT_NEAR(sx, 30.5, 1e-9);
  EXPECT_NEAR(sy, 20.5, 1e-9);
}

TEST_F(MeshCommandsTest, DrawingStaysInTheViewportAndGoesIntoTargets) {
  ASSERT_EQ(OBJECTLOAD(1, cube_.c_str()), 1.0);
  OBJECTSCALE(1, 5);  // its front face wider and higher than the viewport
  CLIPAREA(40, 30, 100, 60);
  OBJECTDRAW(1);
  int inside = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool in = x >= 40 && x < 140 && y >= 30 && y < 90;
      const uint16_t p = gp2x_video().back_virtual[y * 320 + x];
      if (in)
        inside += p != kBlack;
      else
        ASSERT_EQ(p, kBlack) << x << "," << y;
    }
  }
  EXPECT_EQ(inside, 100 * 60);  // the cube fills the viewport
  CLIPAREA(0, 0, 0, 0);

  // Into an offscreen target: the picture lands in the slot, centred in it.
  MAKEOFFSCREEN(0, 300, 64, 32);
  DRAWINTO(0);
  DEPTHCLEAR();
  OBJECTSCALE(1, 0.5);
  OBJECTDRAW(1);
  DRAWINTO(-1);
  CLEARFRAME();
  PLACESPRITE(300, 0, 0);
  EXPECT_NE(pixel(32, 16), kBlack);
  EXPECT_EQ(pixel(1, 1), kBlack);
}

// A square of side 4 about the origin facing +z, texture coordinates 0..1 from its bottom-left
// corner.
constexpr const char* kSquareFile =
    "DDDA 1.0\n4  0 0  1 0  1 1  0 1\n"
    "1 255 255 255 4  0 0  1 1  2 2  3 3\n"
    "1\n4  -2 -2 0  2 -2 0  2 2 0  -2 2 0\n";

TEST_F(MeshCommandsTest, TextureFollowsTheFilesCoordinates) {
  // A square facing the camera and a picture of four colours: each quarter of the square shows
  // the quarter of the picture.
  const std::string square = folder_.write("square.ddd", kSquareFile);
  ASSERT_EQ(OBJECTLOAD(1, square.c_str()), 1.0);
  constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kWhite = 0xFFFF;
  make_sprite(40, 2, 2, {kRed, kGreen, kBlue, kWhite});  // top row red, green
  OBJECTTEXTURE(1, 40);
  LIGHTDIRECTION(0, 0, -1);  // head on: full light, the texels as they are
  OBJECTDRAW(1);
  EXPECT_EQ(pixel(140, 100), kRed);
  EXPECT_EQ(pixel(180, 100), kGreen);
  EXPECT_EQ(pixel(140, 140), kBlue);
  EXPECT_EQ(pixel(180, 140), kWhite);
  // Turned away from the camera the texture stays on the square, foreshortened, not skewed:
  // the border between the colours still runs through the square's middle.
  CLEARFRAME();
  DEPTHCLEAR();
  OBJECTTURN(1, 0, 60, 0);
  OBJECTDRAW(1);
  Number sx, sy;
  ASSERT_EQ(POINTTOSCREEN(0, 1, 0, sx, sy), 1.0);
  const int mx = int(sx);
  // Lit at an angle now, so darker: red alone on one side, green alone on the other.
  EXPECT_EQ(pixel(mx - 2, 100) & ~kRed, 0);
  EXPECT_GT(pixel(mx - 2, 100), 0);
  EXPECT_EQ(pixel(mx + 2, 100) & ~kGreen, 0);
  EXPECT_GT(pixel(mx + 2, 100), 0);
  OBJECTTEXTURE(1, -1);
  OBJECTDRAW(1);
}

// The drawing is integer arithmetic from the pose to the pixels, so every processor draws the
// same picture: this scene's checksum is pinned here and the ARM build's suite (under qemu)
// checks it too. A lit, depth-tested, textured square turned away and a smoothly lit cube
// through it, the near plane cutting a third object, and a polygon fan over them. Should a
// deliberate change of the drawing move it, look at the new picture before taking its sum.
TEST_F(MeshCommandsTest, ALitDepthTestedTexturedScenePinsItsPixels) {
  const std::string square = folder_.write("square.ddd", kSquareFile);
  ASSERT_EQ(OBJECTLOAD(1, square.c_str()), 1.0);
  ASSERT_EQ(OBJECTLOAD(2, red_cube_.c_str()), 1.0);
  ASSERT_EQ(OBJECTLOAD(3, cube_.c_str()), 1.0);
  std::vector<uint16_t> texels(16 * 16);
  for (int i = 0; i < 256; ++i)
    texels[static_cast<size_t>(i)] = static_cast<uint16_t>(((i >> 4) ^ (i & 15)) * 0x0841 + i);
  make_sprite(40, 16, 16, texels);
  OBJECTTEXTURE(1, 40);
  OBJECTTURN(1, 10, 50, 5);
  OBJECTPOSITION(2, 0.5, 0.2, 0);
  OBJECTTURN(2, 30, 20, 10);
  OBJECTSCALE(2, 0.9);
  OBJECTPOSITION(3, -1.5, -1, 9.6);  // reaching past the camera's near plane
  LIGHTDIRECTION(1, -2, -1.5);
  LIGHTAMBIENT(0.2);
  OBJECTDRAW(1);
  OBJECTDRAW(2);
  OBJECTDRAW(3);
  POLYBEGIN(-1);
  POLYPOINT(20, 20, 0, 0, 0x0000FF);
  POLYPOINT(120, 40, 0, 0, 0x00FF00);
  POLYPOINT(60, 110, 0, 0, 0xFF0000);
  POLYEND();
  uint64_t sum = 14695981039346656037ull;  // FNV-1a over the pixels
  for (uint16_t p : screen()) {
    sum = (sum ^ (p & 255)) * 1099511628211ull;
    sum = (sum ^ (p >> 8)) * 1099511628211ull;
  }
  EXPECT_GT(count_not(kBlack), 8000);
  EXPECT_EQ(sum, 0x308026991b5c0084ull) << std::hex << sum;
}

TEST_F(MeshCommandsTest, CameraInsideAnObjectClipsAtTheNearPlane) {
  ASSERT_EQ(OBJECTLOAD(1, cube_.c_str()), 1.0);
  OBJECTSCALE(1, 5);
  OBJECTSIDES(1, 2);
  // Inside the cube: the walls around are drawn, cut at the near plane, nothing wraps round.
  CAMERAPOSITION(0, 0, 0.2);
  CAMERALOOKAT(0, 0, -5);
  OBJECTDRAW(1);
  EXPECT_EQ(count_not(kBlack), 320 * 240);
}

// --- vector maths ----------------------------------------------------------------------------

TEST(VectorCommands, Table) {
  EXPECT_EQ(VECTORLENGTH(3, 4, 12), 13);
  EXPECT_EQ(VECTORLENGTH(0, 0, 0), 0);
  EXPECT_DOUBLE_EQ(VECTORLENGTH(3e200, 4e200, 0), 5e200);  // no overflow on the way
  EXPECT_EQ(VECTORDOT(1, 2, 3, 4, -5, 6), 12);
  Number x, y, z;
  VECTORCROSS(1, 0, 0, 0, 1, 0, x, y, z);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(z, 1);  // right-handed
  VECTORCROSS(2, 3, 4, 5, 6, 7, x, y, z);
  EXPECT_EQ(x, -3);
  EXPECT_EQ(y, 6);
  EXPECT_EQ(z, -3);
  x = 0, y = 3, z = -4;
  EXPECT_EQ(VECTORNORMALISE(x, y, z), 5);
  EXPECT_DOUBLE_EQ(y, 0.6);
  EXPECT_DOUBLE_EQ(z, -0.8);
  x = y = z = 0;
  EXPECT_EQ(VECTORNORMALISE(x, y, z), 0);
  EXPECT_EQ(x, 0);
}

// --- collision tables -------------------------------------------------------------------------

struct RayCase {
  const char* name;
  double o[3], d[3];
  double expected;  // -1: a miss
};

TEST_F(MeshCommandsTest, RayHits) {
  ASSERT_EQ(OBJECTLOAD(1, cube_.c_str()), 1.0);
  OBJECTPOSITION(1, 10, 0, 0);
  const RayCase cases[] = {
      {"straight at a face", {10, 0, 5}, {0, 0, -1}, 4},
      {"direction of any length", {10, 0, 5}, {0, 0, -0.001}, 4},
      {"away from it", {10, 0, 5}, {0, 0, 1}, -1},
      {"beside it", {12, 0, 5}, {0, 0, -1}, -1},
      {"through an edge", {11, 0, 5}, {0, 0, -1}, 4},
      {"through a corner", {11, 1, 5}, {0, 0, -1}, 4},
      {"just past the corner", {11.000001, 1, 5}, {0, 0, -1}, -1},
      {"grazing an edge", {12, 2, 0}, {-1, -1, 0}, std::sqrt(2.0)},
      {"in a face's plane, beside it", {12, 1, 5}, {-1, 0, 0}, -1},
      {"in a face's plane, meeting the next face's edge", {12, 1, 0}, {-1, 0, 0}, 1},
      {"along a face, entering at its edge", {10, 5, 1}, {0, -1, 0}, 4},
      {"from inside", {10, 0, 0}, {1, 0, 0}, 1},
      {"from inside, slanted", {10, 0, 0}, {1, 1, 0}, std::sqrt(2.0)},
      {"starting on the surface", {11, 0, 0}, {1, 0, 0}, 0},
      {"zero direction", {10, 0, 5}, {0, 0, 0}, -1},
  };
  for (const RayCase& c : cases) {
    EXPECT_NEAR(OBJECTRAYHIT(1, c.o[0], c.o[1], c.o[2], c.d[0], c.d[1], c.d[2]), c.expected, 1e-9)
        << c.name;
  }
  // As placed: turned 45 degrees about y, the corner now faces +z at distance sqrt 2.
  OBJECTTURN(1, 0, 45, 0);
  EXPECT_NEAR(OBJECTRAYHIT(1, 10, 0, 5, 0, 0, -1), 5 - std::sqrt(2.0), 1e-9);
  OBJECTSCALE(1, 2);
  EXPECT_NEAR(OBJECTRAYHIT(1, 10, 0, 5, 0, 0, -1), 5 - 2 * std::sqrt(2.0), 1e-9);
}

struct SphereCase {
  const char* name;
  double c[3], radius;
  bool hit;
};

TEST_F(MeshCommandsTest, SphereHits) {
  ASSERT_EQ(OBJECTLOAD(1, cube_.c_str()), 1.0);
  const SphereCase cases[] = {
      {"overlapping a face", {0, 0, 1.5}, 1, true},
      {"touching a face", {0, 0, 2}, 1, true},
      {"short of a face", {0, 0, 2.001}, 1, false},
      {"touching a corner", {2, 2, 2}, std::sqrt(3.0), true},
      {"short of a corner", {2, 2, 2}, std::sqrt(3.0) - 1e-6, false},
      {"touching an edge", {2, 2, 0}, std::sqrt(2.0), true},
      {"around it all", {0, 0, 0}, 10, true},
      {"inside, clear of the walls", {0, 0, 0}, 0.5, false},
      {"a point on a face", {1, 0.3, 0.2}, 0, true},
      {"negative radius", {0, 0, 1.5}, -1, false},
  };
  for (const SphereCase& c : cases)
    EXPECT_EQ(OBJECTSPHEREHIT(1, c.c[0], c.c[1], c.c[2], c.radius), c.hit ? 1.0 : 0.0) << c.name;
}

struct TouchCase {
  const char* name;
  double position[3], turn[3], scale;
  bool touch;
};

TEST_F(MeshCommandsTest, ObjectsTouch) {
  ASSERT_EQ(OBJECTLOAD(1, cube_.c_str()), 1.0);
  ASSERT_EQ(OBJECTLOAD(2, cube_.c_str()), 1.0);
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0);
  const TouchCase cases[] = {
      {"overlapping", {1.5, 0.3, 0}, {0, 0, 0}, 1, true},
      {"face to face", {2, 0.5, 0.5}, {0, 0, 0}, 1, true},
      {"a gap between faces", {2.001, 0, 0}, {0, 0, 0}, 1, false},
      {"corner to corner, one point", {2, 2, 2}, {0, 0, 0}, 1, true},
      {"corners just apart", {2, 2, 2.0001}, {0, 0, 0}, 1, false},
      {"edge to edge, crossed", {2, 2, 0}, {0, 90, 0}, 1, true},
      // Turned 45 degrees about z, its edge points at the first cube's face and touches it.
      {"edge on a face", {1 + r2, 0, 0}, {0, 0, 45}, 1, true},
      {"edge short of a face", {1 + r2 + 0.001, 0, 0}, {0, 0, 45}, 1, false},
      // Boxes overlap but the turned cube's corner stays clear of the other's corner.
      {"boxes overlap, triangles do not", {1 + r3 * 0.9, 1 + r3 * 0.9, 0}, {0, 0, 45}, 1, false},
      {"small one inside, walls apart", {0, 0, 0}, {0, 0, 0}, 0.5, false},
  };
  for (const TouchCase& c : cases) {
    OBJECTPOSITION(2, c.position[0], c.position[1], c.position[2]);
    OBJECTTURN(2, c.turn[0], c.turn[1], c.turn[2]);
    OBJECTSCALE(2, c.scale);
    EXPECT_EQ(OBJECTSTOUCH(1, 2), c.touch ? 1.0 : 0.0) << c.name;
    EXPECT_EQ(OBJECTSTOUCH(2, 1), c.touch ? 1.0 : 0.0) << c.name << ", the other way round";
  }
  EXPECT_EQ(OBJECTSTOUCH(1, 3), 0.0);
}

// A fractional frame blends the two poses corner by corner: halfway between a cube and the
// same cube twice as large draws as the cube scaled by 1.5 (but for pixels on the edges, where
// the two ways round differently).
TEST_F(MeshCommandsTest, AFractionalFrameDrawsTheBlendedPose) {
  std::string two = cube_file(1, "90 200 120");
  const std::string big = cube_file(2);
  const size_t frames = two.rfind("1\n8");
  two = two.substr(0, frames) + "2\n8" + two.substr(frames + 3) + big.substr(big.rfind("\n8") + 1);
  ASSERT_EQ(OBJECTLOAD(1, folder_.write("two.ddd", two).c_str()), 1.0);
  OBJECTTURN(1, 30, 40, 0);
  OBJECTFRAME(1, 0.5);
  OBJECTDRAW(1);
  const std::vector<uint16_t> blended = screen();
  CLEARFRAME();
  DEPTHCLEAR();
  OBJECTFRAME(1, 0);
  OBJECTSCALE(1, 1.5);
  OBJECTDRAW(1);
  const std::vector<uint16_t> scaled = screen();
  int lit = 0, differ = 0;
  for (size_t i = 0; i < blended.size(); ++i) {
    lit += blended[i] != kBlack;
    differ += blended[i] != scaled[i];
  }
  EXPECT_GT(lit, 5000);
  EXPECT_LT(differ * 50, lit) << differ << " of " << lit;
}

// A mesh whose coordinates pass what the fixed-point drawing holds is drawn in double, and
// draws as the same shape at an ordinary size does (but for pixels on the edges).
TEST_F(MeshCommandsTest, AHugeMeshDrawsInDoubleAsTheSameShapeAtOrdinarySize) {
  ASSERT_EQ(OBJECTLOAD(1, folder_.write("huge.ddd", cube_file(20000)).c_str()), 1.0);
  OBJECTSCALE(1, 1.0 / 20000);
  OBJECTTURN(1, 25, 35, 0);
  OBJECTDRAW(1);
  const std::vector<uint16_t> huge = screen();
  CLEARFRAME();
  DEPTHCLEAR();
  ASSERT_EQ(OBJECTLOAD(2, cube_.c_str()), 1.0);
  OBJECTTURN(2, 25, 35, 0);
  OBJECTDRAW(2);
  const std::vector<uint16_t> ordinary = screen();
  int lit = 0, differ = 0;
  for (size_t i = 0; i < huge.size(); ++i) {
    lit += ordinary[i] != kBlack;
    differ += huge[i] != ordinary[i];
  }
  EXPECT_GT(lit, 1500);
  EXPECT_LT(differ * 50, lit) << differ << " of " << lit;
}

TEST_F(MeshCommandsTest, BoundsFollowPlacementAndFrames) {
  // Two frames: the second twice as large; frame 0.5 lies between.
  const std::string two =
      folder_.write("two.ddd", std::string("DDDA 1.0\n0\n1 255 255 255 3  0 0  1 0  2 0\n2\n"
                                           "3  0 0 0  1 0 0  0 1 0\n3  0 0 0  2 0 0  0 2 0\n"));
  ASSERT_EQ(OBJECTLOAD(1, two.c_str()), 1.0);
  Number x1, y1, z1, x2, y2, z2;
  ASSERT_EQ(OBJECTBOUNDS(1, x1, y1, z1, x2, y2, z2), 1.0);
  EXPECT_EQ(x2, 1);
  OBJECTFRAME(1, 0.5);
  OBJECTBOUNDS(1, x1, y1, z1, x2, y2, z2);
  EXPECT_DOUBLE_EQ(x2, 1.5);
  OBJECTFRAME(1, 7);  // past the last: the last
  OBJECTBOUNDS(1, x1, y1, z1, x2, y2, z2);
  EXPECT_DOUBLE_EQ(x2, 2);
  OBJECTFRAME(1, 0);
  OBJECTSCALE(1, 3);
  OBJECTTURN(1, 0, 0, 90);  // x onto y
  OBJECTPOSITION(1, 10, 20, 30);
  OBJECTBOUNDS(1, x1, y1, z1, x2, y2, z2);
  EXPECT_NEAR(x1, 7, 1e-9);
  EXPECT_NEAR(x2, 10, 1e-9);
  EXPECT_NEAR(y1, 20, 1e-9);
  EXPECT_NEAR(y2, 23, 1e-9);
  EXPECT_NEAR(z1, 30, 1e-9);
  EXPECT_NEAR(z2, 30, 1e-9);
}

}  // namespace
