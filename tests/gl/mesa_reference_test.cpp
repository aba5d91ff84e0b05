// Our GL against Debian's off-screen Mesa on the same corner lists. Corners lie on a 1/16-pixel
// grid, so both renderers place them exactly; coverage must then agree on every pixel except
// those whose centre lies exactly on an edge (where each applies its own fill rule), and colours
// agree to within one RGB565 step. Skipped, with a message, where the OSMesa package is missing.
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "gl/raster.h"
#include "gl_fixture.h"

#if QUORVEX_HAVE_OSMESA
#include "mesa/mesa_reference.h"
#endif

namespace {

using gl_test::Corner;
using gl_test::GlTest;

#if QUORVEX_HAVE_OSMESA

struct Scene {
  const char* name;
  GLenum mode;
  std::vector<Corner> corners;
  bool smooth = true;
  std::vector<uint16_t> texels;  // side x side, empty for none
  int side = 0;
};

float on_grid(float v) {
  return std::round(v * 16.0f) / 16.0f;
}

std::vector<Scene> scenes() {
  std::mt19937 random(2024);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  auto corner = [&](float x, float y) {
    return Corner{on_grid(x),       on_grid(y),       0, 0, uniform(0.2f, 1),
                  uniform(0.2f, 1), uniform(0.2f, 1), 1};
  };
  std::vector<Scene> out;

  Scene triangles{"random triangles", GL_TRIANGLES, {}, true, {}, 0};
  for (int i = 0; i < 40 * 3; ++i)
    triangles.corners.push_back(corner(uniform(-8, GlTest::kW + 8), uniform(-8, GlTest::kH + 8)));
  // Corners on pixel centres and pixel corners put many centres on edges.
  for (int i = 0; i < 10 * 3; ++i) {
    const float half = (i % 2) ? 0.5f : 0.0f;
    triangles.corners.push_back(corner(std::floor(uniform(0, GlTest::kW)) + half,
                                       std::floor(uniform(0, GlTest::kH)) + half));
  }
  out.push_back(triangles);

  Scene fan{"thin flat fan", GL_TRIANGLE_FAN, {corner(32.5f, 24.5f)}, false, {}, 0};
  for (float a = 0; a <= 6.2832f + 0.05f; a += 0.05f)
    fan.corners.push_back(corner(32.5f + 30 * std::cos(a), 24.5f + 22 * std::sin(a)));
  out.push_back(fan);

  Scene strip{"strip of slivers", GL_TRIANGLE_STRIP, {}, true, {}, 0};
  for (int i = 0; i <= 40; ++i) {
    strip.corners.push_back(corner(3.3f + i * 1.37f, 2.25f + i * 0.1f));
    strip.corners.push_back(corner(1.1f + i * 1.41f, 40.75f - i * 0.05f));
  }
  out.push_back(strip);

  // Four pixels a texel, so no pixel centre samples a texel border.
  Scene textured{"textured square", GL_TRIANGLE_FAN, {}, true, {}, 0};
  textured.side = 8;
  for (int i = 0; i < 64; ++i) textured.texels.push_back(static_cast<uint16_t>(random()));
  textured.corners = {{4, 4, 0, 0, 1, 1, 1, 1},
                      {36, 4, 1, 0, 1, 1, 1, 1},
                      {36, 36, 1, 1, 1, 1, 1, 1},
                      {4, 36, 0, 1, 1, 1, 1, 1}};
  out.push_back(textured);
  Scene shaded = textured;
  shaded.name = "textured square times a colour";
  for (Corner& c : shaded.corners) c.r = c.g = c.b = 0.6f;
  out.push_back(shaded);
  return out;
}

// The corner lists' triangles, for the edge test.
std::vector<gl::TriangleSetup> triangles_of(const Scene& s) {
  std::vector<gl::TriangleSetup> out;
  const auto& c = s.corners;
  auto add = [&](const Corner& a, const Corner& b, const Corner& d) {
    gl::TriangleSetup t;
    const gl::RasterVertex va{a.x, a.y, 0, 0, 0, 0, 0}, vb{b.x, b.y, 0, 0, 0, 0, 0},
        vd{d.x, d.y, 0, 0, 0, 0, 0};
    if (gl::setup_triangle(va, vb, vd, GlTest::kW, GlTest::kH, t)) out.push_back(t);
  };
  for (size_t i = 0; i + 2 < c.size(); i += s.mode == GL_TRIANGLES ? 3 : 1)
    add(s.mode == GL_TRIANGLE_FAN ? c[0] : c[i], c[i + 1], c[i + 2]);
  return out;
}

// True when the pixel's centre lies on the boundary of any of the triangles.
bool centre_on_an_edge(const std::vector<gl::TriangleSetup>& tris, int x, int y) {
  const int64_t px = x * 256 + 128, py = y * 256 + 128;
  for (const gl::TriangleSetup& t : tris) {
    bool inside = true, on_edge = false;
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      const int64_t e = (t.x[j] - t.x[i]) * (py - t.y[i]) - (t.y[j] - t.y[i]) * (px - t.x[i]);
      if (e < 0) inside = false;
      if (e == 0) on_edge = true;
    }
    if (inside && on_edge) return true;
  }
  return false;
}

TEST_F(GlTest, AgreesWithMesaOnCoverageAndColour) {
  mesa_reference::Renderer mesa(kW, kH);
  if (!mesa.ok()) GTEST_SKIP() << "OSMesa could not make a context";
  for (const Scene& s : scenes()) {
    SCOPED_TRACE(s.name);
    clear();
    GLuint name = 0;
    if (s.side > 0) {
      glGenTextures(1, &name);
      glBindTexture(GL_TEXTURE_2D, name);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, s.side, s.side, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                   s.texels.data());
      glEnable(GL_TEXTURE_2D);
    }
    glShadeModel(s.smooth ? GL_SMOOTH : GL_FLAT);
    draw(s.mode, s.corners, s.side > 0);
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &name);

    mesa.clear();
    mesa.set_texture(s.side > 0 ? s.texels.data() : nullptr, s.side, s.side);
    static_assert(sizeof(Corner) == sizeof(mesa_reference::Corner));
    mesa.draw(s.mode, reinterpret_cast<const mesa_reference::Corner*>(s.corners.data()),
              static_cast<int>(s.corners.size()), s.smooth);
    const std::vector<uint16_t>& theirs = mesa.pixels();

    const std::vector<gl::TriangleSetup> tris = triangles_of(s);
    int compared = 0, on_edges = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const uint16_t ours = px(x, y), ref = theirs[static_cast<size_t>(y * kW + x)];
        if (centre_on_an_edge(tris, x, y)) {
          ++on_edges;
          continue;
        }
        ASSERT_EQ(ours != 0, ref != 0) << "coverage at " << x << "," << y;
        if (ours == 0) continue;
        ++compared;
        ASSERT_NEAR(gl_test::red5(ours), gl_test::red5(ref), 1) << x << "," << y;
        ASSERT_NEAR(gl_test::green6(ours), gl_test::green6(ref), 1) << x << "," << y;
        ASSERT_NEAR(gl_test::blue5(ours), gl_test::blue5(ref), 1) << x << "," << y;
      }
    }
    EXPECT_GT(compared, 500);
    RecordProperty(std::string(s.name) + " pixels on edges", on_edges);
  }
}

// --- depth, perspective and the near plane ---------------------------------------------------

struct Scene4 {
  const char* name;
  std::vector<mesa_reference::Corner4> corners;  // GL_TRIANGLES
  bool depth = true;
  bool smooth = false;
  std::vector<uint16_t> texels;  // side x side, empty for none
  int side = 0;
};

// A corner at camera-space x, y and distance d in front, projected as the 3D commands do: the
// picture's centre in the middle of the buffer, 40 pixels a unit at distance 1, near 0.5, far 100.
mesa_reference::Corner4 seen(float x, float y, float d, float r, float g, float b, float s = 0,
                             float t = 0) {
  const float n = 0.5f, f = 100.0f;
  return {32.0f * d + x * 40.0f,
          24.0f * d - y * 40.0f,
          (d * (f + n) - 2 * f * n) / (f - n),
          d,
          s,
          t,
          r,
          g,
          b};
}

std::vector<Scene4> scenes4() {
  std::mt19937 random(29);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  std::vector<Scene4> out;
  // Crossing triangles with their own depth at each corner, each in one flat colour. Corners on
  // the 1/16-pixel grid after the division by a power-of-two w, so both place them exactly.
  Scene4 crossing{"crossing triangles, depth-tested", {}, true, false, {}, 0};
  for (int i = 0; i < 24 * 3; ++i) {
    const float w = float(1 << (i % 3));
    const float r = uniform(0.2f, 1), g = uniform(0.2f, 1), b = uniform(0.2f, 1);
    crossing.corners.push_back({on_grid(uniform(-4, GlTest::kW + 4)) * w,
                                on_grid(uniform(-4, GlTest::kH + 4)) * w,
                                uniform(-0.95f, 0.95f) * w, w, 0, 0, r, g, b});
  }
  out.push_back(crossing);
  // Triangles reaching behind the camera and through the near plane.
  Scene4 near{"triangles through the near plane", {}, true, false, {}, 0};
  for (int i = 0; i < 16; ++i) {
    const float r = uniform(0.2f, 1), g = uniform(0.2f, 1), b = uniform(0.2f, 1);
    for (int k = 0; k < 3; ++k)
      near.corners.push_back(
          seen(uniform(-1.5f, 1.5f), uniform(-1.2f, 1.2f), uniform(-2, 6), r, g, b));
  }
  out.push_back(near);
  // A chequered floor going into the distance: texture coordinates follow the perspective.
  Scene4 floor{"textured floor in perspective", {}, false, true, {}, 8};
  for (int i = 0; i < 64; ++i) floor.texels.push_back(static_cast<uint16_t>(random() | 0x0821));
  const mesa_reference::Corner4 a = seen(-1.5f, -0.6f, 0.8f, 1, 1, 1, 0, 0),
                                b = seen(1.5f, -0.6f, 0.8f, 1, 1, 1, 2, 0),
                                c = seen(1.5f, -0.6f, 9.0f, 1, 1, 1, 2, 6),
                                d = seen(-1.5f, -0.6f, 9.0f, 1, 1, 1, 0, 6);
  floor.corners = {a, b, c, a, c, d};
  out.push_back(floor);
  return out;
}

// Pixels that differ lie where one surface gives way to another (an edge, the line where two
// triangles cross, a texel's border): a neighbour in each picture shows the other's colour.
bool at_a_border(const std::vector<uint16_t>& ours, const std::vector<uint16_t>& theirs, int x,
                 int y) {
  bool ours_near = false, theirs_near = false;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= GlTest::kW || ny >= GlTest::kH) continue;
      const size_t i = static_cast<size_t>(ny * GlTest::kW + nx);
      const size_t here = static_cast<size_t>(y * GlTest::kW + x);
      ours_near = ours_near || ours[i] == theirs[here];
      theirs_near = theirs_near || theirs[i] == ours[here];
    }
  }
  return ours_near && theirs_near;
}

TEST_F(GlTest, AgreesWithMesaOnDepthPerspectiveAndTheNearPlane) {
  mesa_reference::Renderer mesa(kW, kH);
  if (!mesa.ok()) GTEST_SKIP() << "OSMesa could not make a context";
  for (const Scene4& s : scenes4()) {
    SCOPED_TRACE(s.name);
    clear();
    glClear(GL_DEPTH_BUFFER_BIT);
    GLuint name = 0;
    if (s.side > 0) {
      glGenTextures(1, &name);
      glBindTexture(GL_TEXTURE_2D, name);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, s.side, s.side, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                   s.texels.data());
      glEnable(GL_TEXTURE_2D);
    }
    if (s.depth) glEnable(GL_DEPTH_TEST);
    glShadeModel(s.smooth ? GL_SMOOTH : GL_FLAT);
    const GLsizei stride = sizeof(mesa_reference::Corner4);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, stride, &s.corners[0].x);
    if (s.side > 0) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, stride, &s.corners[0].s);
    }
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_FLOAT, stride, &s.corners[0].r);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(s.corners.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &name);

    mesa.clear();
    mesa.set_texture(s.side > 0 ? s.texels.data() : nullptr, s.side, s.side);
    mesa.draw4(GL_TRIANGLES, s.corners.data(), static_cast<int>(s.corners.size()), s.smooth,
               s.depth);
    const std::vector<uint16_t>& theirs = mesa.pixels();

    int covered = 0, borders = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const uint16_t ours = px(x, y), ref = theirs[static_cast<size_t>(y * kW + x)];
        covered += ref != 0;
        const bool same = (ours == 0) == (ref == 0) &&
                          std::abs(gl_test::red5(ours) - gl_test::red5(ref)) <= 1 &&
                          std::abs(gl_test::green6(ours) - gl_test::green6(ref)) <= 1 &&
                          std::abs(gl_test::blue5(ours) - gl_test::blue5(ref)) <= 1;
        if (same) continue;
        ASSERT_TRUE(at_a_border(buffer_, theirs, x, y))
            << "ours " << ours << ", Mesa's " << ref << " at " << x << "," << y;
        ++borders;
      }
    }
    EXPECT_GT(covered, 500);
    // Borders are lines: a few pixels in a hundred at most.
    EXPECT_LT(borders * 100, covered * 4) << borders << " of " << covered;
  }
}

#else

TEST_F(GlTest, AgreesWithMesaOnCoverageAndColour) {
  GTEST_SKIP() << "Mesa's off-screen GL (libosmesa6-dev) is not installed: "
                  "scripts/install-deps installs it";
}

#endif

}  // namespace
