// A GL context on a small RGB565 buffer of its own, cleared to black, with helpers that draw
// corner lists through the client arrays the way the polygon commands do.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "gl/gl.h"
#include "render/memory/upper_memory.h"

namespace gl_test {

// One corner as the polygon commands lay it out: x, y, s, t, r, g, b, a.
struct Corner {
  float x, y, s, t, r, g, b, a;
};

inline Corner at(float x, float y, float r = 1, float g = 1, float b = 1) {
  return {x, y, 0, 0, r, g, b, 1};
}

class GlTest : public ::testing::Test {
 public:
  static constexpr int kW = 64;
  static constexpr int kH = 48;

 protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    map_upper_memory();
    testing::internal::GetCapturedStdout();
    buffer_.assign(kW * kH, 0);
    context_ = gl::open_context(kW, kH, buffer_.data());
    ASSERT_NE(context_, nullptr);
    glDisable(GL_DITHER);
  }
  void TearDown() override { gl::close_context(context_); }

  uint16_t px(int x, int y) const { return buffer_[static_cast<size_t>(y * kW + x)]; }
  void clear() { std::fill(buffer_.begin(), buffer_.end(), 0); }
  int covered() const {
    int n = 0;
    for (uint16_t p : buffer_) n += p != 0;
    return n;
  }

  // Draws the corners with the arrays of the polygon path (stride 32); texture coordinates only
  // with `textured`.
  void draw(GLenum mode, const std::vector<Corner>& corners, bool textured = false) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Corner), &corners[0].x);
    if (textured) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, sizeof(Corner), &corners[0].s);
    }
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, sizeof(Corner), &corners[0].r);
    glDrawArrays(mode, 0, static_cast<GLsizei>(corners.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
  }

  std::vector<uint16_t> buffer_;
  gl::Context* context_ = nullptr;
};

inline int red5(uint16_t p) {
  return p >> 11;
}
inline int green6(uint16_t p) {
  return (p >> 5) & 63;
}
inline int blue5(uint16_t p) {
  return p & 31;
}

}  // namespace gl_test
