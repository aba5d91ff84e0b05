// Debian's off-screen Mesa as a reference renderer for our GL: the same corner lists drawn
// into an RGB565 buffer of the same size, row 0 at the top and x, y in pixels, so coverage and
// colours can be compared pixel for pixel. Built only where the OSMesa package is installed
// (QUORVEX_HAVE_OSMESA); it keeps to the system's GL headers and never sees ours.
#pragma once

#include <cstdint>
#include <vector>

namespace mesa_reference {

// The polygon path's corner layout: x, y, s, t, r, g, b, a.
struct Corner {
  float x, y, s, t, r, g, b, a;
};

// A corner with four coordinates: x, y, z, w (the pixel is x / w, y / w, the depth
// (z / w + 1) / 2), s, t, r, g, b.
struct Corner4 {
  float x, y, z, w, s, t, r, g, b;
};

class Renderer {
 public:
  Renderer(int width, int height);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // False when no context could be made (the test then skips).
  bool ok() const { return context_ != nullptr; }
  // A power-of-two RGB565 texture, row 0 at t = 0, sampled nearest with repeat; null: none.
  void set_texture(const uint16_t* texels, int width, int height);
  void clear();
  // Draws with the arrays of the polygon path; mode is a GL primitive (GL_TRIANGLES etc.).
  void draw(unsigned mode, const Corner* corners, int count, bool smooth);
  // Four coordinates a corner, the depth test on (GL_LESS) when `depth`.
  void draw4(unsigned mode, const Corner4* corners, int count, bool smooth, bool depth);
  // Waits for the drawing and answers the buffer, row 0 at the top.
  const std::vector<uint16_t>& pixels();

 private:
  void* context_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  unsigned texture_ = 0;
  bool textured_ = false;
  std::vector<uint16_t> buffer_;
};

}  // namespace mesa_reference
