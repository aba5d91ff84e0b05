// The depth test, the scissor box and four-coordinate corners: nearer wins whatever the order,
// the clear, triangles clipped at the near plane, and drawing held inside the box.
#include <vector>

#include "gl_fixture.h"

namespace {

using gl_test::GlTest;

// A corner with four coordinates and a colour: x, y, z, w, r, g, b.
struct Corner4 {
  float x, y, z, w, r, g, b;
};

class GlDepthTest : public GlTest {
 protected:
  void draw4(const std::vector<Corner4>& corners) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, sizeof(Corner4), &corners[0].x);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_FLOAT, sizeof(Corner4), &corners[0].r);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
  }
  // A square over x0..x1, y0..y1 at depth z (-1 nearest .. 1 farthest), in one colour.
  static std::vector<Corner4> square(float x0, float y0, float x1, float y1, float z, float r,
                                     float g, float b) {
    return {{x0, y0, z, 1, r, g, b}, {x1, y0, z, 1, r, g, b}, {x1, y1, z, 1, r, g, b},
            {x0, y0, z, 1, r, g, b}, {x1, y1, z, 1, r, g, b}, {x0, y1, z, 1, r, g, b}};
  }
  std::vector<uint16_t> picture() const { return buffer_; }
};

constexpr uint16_t kRed = 0xF800, kBlue = 0x001F;

TEST_F(GlDepthTest, NearerWinsWhateverTheOrder) {
  const auto near = square(8, 8, 40, 40, -0.5f, 1, 0, 0);
  const auto far = square(20, 20, 56, 44, 0.5f, 0, 0, 1);
  glEnable(GL_DEPTH_TEST);
  draw4(far);
  draw4(near);
  const std::vector<uint16_t> far_first = picture();
  clear();
  glClear(GL_DEPTH_BUFFER_BIT);
  draw4(near);
  draw4(far);
  EXPECT_EQ(picture(), far_first);
  EXPECT_EQ(px(30, 30), kRed);  // where they overlap
  EXPECT_EQ(px(50, 42), kBlue);

  // Without the test the last drawn covers, and nothing is kept of the depths.
  glDisable(GL_DEPTH_TEST);
  draw4(far);
  EXPECT_EQ(px(30, 30), kBlue);
}

TEST_F(GlDepthTest, TheClearLetsFartherDrawingThrough) {
  glEnable(GL_DEPTH_TEST);
  draw4(square(0, 0, 64, 48, -0.9f, 1, 0, 0));
  draw4(square(0, 0, 64, 48, 0.9f, 0, 0, 1));
  EXPECT_EQ(px(10, 10), kRed);
  gl::clear_depth(context_);
  draw4(square(0, 0, 64, 48, 0.9f, 0, 0, 1));
  EXPECT_EQ(px(10, 10), kBlue);
  // Only the depth bit is ours to clear; a call with another clears nothing.
  const uint16_t kept = gl::depth_buffer(context_)[10 * kW + 10];
  EXPECT_LT(kept, 0xFFFF);
  glClear(0x4000 | GL_DEPTH_BUFFER_BIT);
  EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
  EXPECT_EQ(gl::depth_buffer(context_)[10 * kW + 10], kept);
}

TEST_F(GlDepthTest, TrianglesAreClippedAtTheNearPlane) {
  // A wall running from behind the camera (w < 0) to far in front: only the part in front of
  // the near plane (z >= -w) draws, and none of it wraps round to the other side.
  const float n = 0.5f, f = 100.0f;
  auto seen = [&](float x, float y, float d) {
    return Corner4{32.0f * d + x * 40.0f,
                   24.0f * d - y * 40.0f,
                   (d * (f + n) - 2 * f * n) / (f - n),
                   d,
                   1,
                   1,
                   1};
  };
  glEnable(GL_DEPTH_TEST);
  draw4({seen(-0.5f, -1, -3), seen(-0.5f, -1, 8), seen(-0.5f, 1, 8)});
  draw4({seen(-0.5f, -1, -3), seen(-0.5f, 1, 8), seen(-0.5f, 1, -3)});
  // The wall stands at x = -0.5: at the near plane 20 pixels left of the centre, then
  // closing in on it with distance; nothing right of the centre column.
  int lit = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (px(x, y) == 0) continue;
      ++lit;
      EXPECT_LT(x, 32) << x << "," << y;
    }
  }
  EXPECT_GT(lit, 100);
}

TEST_F(GlDepthTest, ScissorHoldsDrawingInsideItsBox) {
  glScissor(10, 5, 20, 12);
  glEnable(GL_SCISSOR_TEST);
  draw4(square(-10, -10, 100, 100, 0, 1, 1, 1));
  glDisable(GL_SCISSOR_TEST);
  EXPECT_EQ(covered(), 20 * 12);
  EXPECT_EQ(px(10, 5), 0xFFFF);
  EXPECT_EQ(px(29, 16), 0xFFFF);
  EXPECT_EQ(px(30, 16), 0);
  EXPECT_EQ(px(29, 17), 0);
  glScissor(0, 0, -1, 4);
  EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
}

}  // namespace
