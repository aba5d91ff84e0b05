// Our GL against Debian's off-screen Mesa on the same corner lists. Corners lie on a 1/16-pixel
// grid, so both renderers place them exactly; coverage must then agree on every pixel except
// those whose centre lies exactly on an edge (where each applies its own fill rule), and colours
// agree to within one RGB565 step. Skipped, with a message, where the OSMesa package is missing.
#include <cmath>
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

#else

TEST_F(GlTest, AgreesWithMesaOnCoverageAndColour) {
  GTEST_SKIP() << "Mesa's off-screen GL (libosmesa6-dev) is not installed: "
                  "scripts/install-deps installs it";
}

#endif

}  // namespace
