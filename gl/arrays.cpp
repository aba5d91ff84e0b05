// Client arrays and glDrawArrays: corners are read from the caller's arrays, grouped into
// triangles by the primitive mode and handed to the rasteriser.
#include <algorithm>
#include <cstring>

#include "gl/gl.h"
#include "gl/raster.h"
#include "gl/state.h"

namespace {

gl::ClientArray* client_array(gl::Context* c, GLenum array) {
  switch (array) {
    case GL_VERTEX_ARRAY:
      return &c->vertices;
    case GL_TEXTURE_COORD_ARRAY:
      return &c->tex_coords;
    case GL_COLOR_ARRAY:
      return &c->colours;
    default:
      return nullptr;
  }
}

void set_client_state(GLenum array, bool on) {
  gl::Context* c = gl::current_context();
  if (!c) return;
  if (gl::ClientArray* a = client_array(c, array))
    a->enabled = on;
  else
    gl::record_error(c, GL_INVALID_ENUM);
}

size_t type_size(GLenum type) {
  return type == GL_UNSIGNED_BYTE ? 1 : sizeof(GLfloat);
}

void set_pointer(gl::ClientArray& a, GLint size, GLenum type, GLsizei stride, const GLvoid* p) {
  a.size = size;
  a.type = type;
  a.stride = stride;
  a.pointer = static_cast<const uint8_t*>(p);
}

// Checks the arguments every pointer call shares; records the error and answers false.
bool pointer_ok(gl::Context* c, bool size_ok, bool type_ok, GLsizei stride) {
  if (!type_ok) {
    gl::record_error(c, GL_INVALID_ENUM);
    return false;
  }
  if (!size_ok || stride < 0) {
    gl::record_error(c, GL_INVALID_VALUE);
    return false;
  }
  return true;
}

// The address of element `index` of an array (a zero stride means tightly packed).
const uint8_t* element(const gl::ClientArray& a, int64_t index) {
  const int64_t step = a.stride != 0
                           ? a.stride
                           : static_cast<int64_t>(a.size) * static_cast<int64_t>(type_size(a.type));
  return a.pointer + index * step;
}

float float_at(const uint8_t* p, int i) {
  float f;
  std::memcpy(&f, p + static_cast<size_t>(i) * sizeof f, sizeof f);
  return f;
}

// A corner before the division by w.
struct Corner {
  float x, y, z, w;
  float s, t;
  float r, g, b;
};

// Reads corner `index` from the enabled arrays; the current colour stands in for a colour array
// that is off, and (0, 0) for texture coordinates.
Corner fetch(const gl::Context& c, int64_t index) {
  Corner v{};
  const uint8_t* p = element(c.vertices, index);
  v.x = float_at(p, 0);
  v.y = float_at(p, 1);
  v.z = c.vertices.size > 2 ? float_at(p, 2) : 0.0f;
  v.w = c.vertices.size > 3 ? float_at(p, 3) : 1.0f;
  if (c.tex_coords.enabled && c.tex_coords.pointer != nullptr) {
    const uint8_t* t = element(c.tex_coords, index);
    v.s = float_at(t, 0);
    v.t = c.tex_coords.size > 1 ? float_at(t, 1) : 0.0f;
  }
  if (c.colours.enabled && c.colours.pointer != nullptr) {
    const uint8_t* q = element(c.colours, index);
    if (c.colours.type == GL_UNSIGNED_BYTE) {
      v.r = q[0] / 255.0f;
      v.g = q[1] / 255.0f;
      v.b = q[2] / 255.0f;
    } else {
      v.r = float_at(q, 0);
      v.g = float_at(q, 1);
      v.b = float_at(q, 2);
    }
  } else {
    v.r = c.rgba[0];
    v.g = c.rgba[1];
    v.b = c.rgba[2];
  }
  return v;
}

// Sutherland-Hodgman against one plane d(corner) >= 0, where d is linear in the corner.
template <class Distance>
int clip_against(const Corner* in, int count, Corner* out, Distance d) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const Corner& a = in[i];
    const Corner& b = in[(i + 1) % count];
    const float da = d(a), db = d(b);
    if (da >= 0) out[n++] = a;
    if ((da >= 0) != (db >= 0)) {
      const float f = da / (da - db);
      auto mix = [f](float p, float q) { return p + (q - p) * f; };
      out[n++] = {mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z), mix(a.w, b.w), mix(a.s, b.s),
                  mix(a.t, b.t), mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
    }
  }
  return n;
}

gl::RasterVertex projected(const Corner& c) {
  gl::RasterVertex v{};
  const float q = 1.0f / c.w;
  v.x = c.x * q;
  v.y = c.y * q;
  v.z = (c.z * q + 1.0f) * 0.5f;
  v.q = q;
  v.s = c.s;
  v.t = c.t;
  v.r = c.r;
  v.g = c.g;
  v.b = c.b;
  return v;
}

// Everything one glDrawArrays draws with.
struct Drawing {
  gl::RasterTarget target;
  gl::RasterTexture texture;
  gl::RasterState state;
  bool homogeneous = false;  // four coordinates: clip at the near and far planes
};

// The target, texture and state a draw call draws with; marks the depth buffer as written when
// the depth test is on.
Drawing drawing_of(gl::Context* c, bool homogeneous) {
  Drawing d;
  d.target = {c->colour, c->width, c->height};
  if (c->scissor_test) {
    d.target.clip_x0 = std::clamp(c->scissor[0], 0, c->width);
    d.target.clip_y0 = std::clamp(c->scissor[1], 0, c->height);
    d.target.clip_x1 = std::clamp(c->scissor[0] + c->scissor[2], d.target.clip_x0, c->width);
    d.target.clip_y1 = std::clamp(c->scissor[1] + c->scissor[3], d.target.clip_y0, c->height);
  }
  if (c->texture_2d && c->texture_pixels[c->bound] != nullptr) {
    d.texture.pixels = c->texture_pixels[c->bound];
    d.texture.log2_width = c->texture_log2_width[c->bound];
    d.texture.log2_height = c->texture_log2_height[c->bound];
  }
  d.state.smooth = c->smooth;
  d.state.dither = c->dither;
  d.homogeneous = homogeneous;
  d.state.perspective = homogeneous;
  if (c->depth_test && c->depth != nullptr) {
    d.state.depth_test = true;
    d.target.depth = c->depth;
    d.target.depth_box = c->depth_box;
  }
  return d;
}

void draw(const Drawing& d, const Corner& a, const Corner& b, const Corner& c) {
  if (!d.homogeneous) {
    gl::draw_triangle(d.target, d.texture, d.state, projected(a), projected(b), projected(c), 2);
    return;
  }
  Corner polygon[3] = {a, b, c};
  const bool inside = a.z >= -a.w && b.z >= -b.w && c.z >= -c.w && a.z <= a.w && b.z <= b.w &&
                      c.z <= c.w && a.w > 0 && b.w > 0 && c.w > 0;
  if (inside) {
    gl::draw_triangle(d.target, d.texture, d.state, projected(a), projected(b), projected(c), 2);
    return;
  }
  // Each plane adds at most one corner. A flat triangle keeps its provoking corner's colour
  // on every piece.
  if (!d.state.smooth) {
    for (Corner& p : polygon) p.r = c.r, p.g = c.g, p.b = c.b;
  }
  Corner near_clipped[4], clipped[5];
  int n = clip_against(polygon, 3, near_clipped, [](const Corner& p) { return p.z + p.w; });
  if (n < 3) return;
  n = clip_against(near_clipped, n, clipped, [](const Corner& p) { return p.w - p.z; });
  if (n < 3) return;
  for (int i = 1; i + 1 < n; ++i) {
    if (!(clipped[0].w > 0 && clipped[i].w > 0 && clipped[i + 1].w > 0)) continue;
    gl::draw_triangle(d.target, d.texture, d.state, projected(clipped[0]), projected(clipped[i]),
                      projected(clipped[i + 1]), 2);
  }
}

}  // namespace

void glEnableClientState(GLenum array) {
  set_client_state(array, true);
}

void glDisableClientState(GLenum array) {
  set_client_state(array, false);
}

void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  gl::Context* c = gl::current_context();
  if (!c || !pointer_ok(c, size >= 2 && size <= 4, type == GL_FLOAT, stride)) return;
  set_pointer(c->vertices, size, type, stride, pointer);
}

void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  gl::Context* c = gl::current_context();
  if (!c || !pointer_ok(c, size >= 1 && size <= 4, type == GL_FLOAT, stride)) return;
  set_pointer(c->tex_coords, size, type, stride, pointer);
}

void glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  gl::Context* c = gl::current_context();
  if (!c ||
      !pointer_ok(c, size == 3 || size == 4, type == GL_FLOAT || type == GL_UNSIGNED_BYTE, stride))
    return;
  set_pointer(c->colours, size, type, stride, pointer);
}

void gl::draw_projected(GLenum mode, const ProjectedCorner* corners, int count, bool perspective) {
  gl::Context* c = gl::current_context();
  if (!c || corners == nullptr || count < 3) return;
  const Drawing d = drawing_of(c, perspective);
  if (mode == GL_TRIANGLE_FAN) {
    for (int i = 2; i < count; ++i)
      gl::draw_triangle(d.target, d.texture, d.state, corners[0], corners[i - 1], corners[i], 2);
    return;
  }
  for (int i = 0; i + 2 < count; i += 3)
    gl::draw_triangle(d.target, d.texture, d.state, corners[i], corners[i + 1], corners[i + 2], 2);
}

void gl::draw_projected_indexed(const ProjectedCorner* corners, const uint32_t* indices, int count,
                                bool perspective) {
  gl::Context* c = gl::current_context();
  if (!c || corners == nullptr || indices == nullptr || count < 3) return;
  const Drawing d = drawing_of(c, perspective);
  gl::draw_indexed(d.target, d.texture, d.state, corners, indices, count);
}

// Each triangle's last corner is its provoking one for flat shading, as GL has it: i + 2 in a
// strip or fan, the third of each group of three.
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  gl::Context* c = gl::current_context();
  if (!c) return;
  if (mode != GL_TRIANGLES && mode != GL_TRIANGLE_STRIP && mode != GL_TRIANGLE_FAN) {
    gl::record_error(c, GL_INVALID_ENUM);
    return;
  }
  if (first < 0 || count < 0) {
    gl::record_error(c, GL_INVALID_VALUE);
    return;
  }
  if (!c->vertices.enabled || c->vertices.pointer == nullptr || count < 3) return;

  const Drawing d = drawing_of(c, c->vertices.size == 4);
  const int64_t base = first;
  if (mode == GL_TRIANGLES) {
    for (int64_t i = 0; i + 2 < count; i += 3)
      draw(d, fetch(*c, base + i), fetch(*c, base + i + 1), fetch(*c, base + i + 2));
    return;
  }
  Corner a = fetch(*c, base);
  Corner b = fetch(*c, base + 1);
  for (int64_t i = 2; i < count; ++i) {
    const Corner next = fetch(*c, base + i);
    draw(d, a, b, next);
    if (mode == GL_TRIANGLE_FAN) {
      b = next;  // the centre stays
    } else {
      a = b;
      b = next;
    }
  }
}
