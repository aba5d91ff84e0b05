// Client arrays and glDrawArrays: corners are read from the caller's arrays, grouped into
// triangles by the primitive mode and handed to the rasteriser.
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

// Reads corner `index` from the enabled arrays; the current colour stands in for a colour array
// that is off, and (0, 0) for texture coordinates.
gl::RasterVertex fetch(const gl::Context& c, int64_t index) {
  gl::RasterVertex v{};
  const uint8_t* p = element(c.vertices, index);
  v.x = float_at(p, 0);
  v.y = float_at(p, 1);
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

  gl::RasterTarget target{c->colour, c->width, c->height};
  gl::RasterTexture texture;
  if (c->texture_2d && c->texture_pixels[c->bound] != nullptr) {
    texture.pixels = c->texture_pixels[c->bound];
    texture.log2_width = c->texture_log2_width[c->bound];
    texture.log2_height = c->texture_log2_height[c->bound];
  }
  gl::RasterState state;
  state.smooth = c->smooth;
  state.dither = c->dither;

  const int64_t base = first;
  if (mode == GL_TRIANGLES) {
    for (int64_t i = 0; i + 2 < count; i += 3) {
      gl::draw_triangle(target, texture, state, fetch(*c, base + i), fetch(*c, base + i + 1),
                        fetch(*c, base + i + 2), 2);
    }
    return;
  }
  gl::RasterVertex a = fetch(*c, base);
  gl::RasterVertex b = fetch(*c, base + 1);
  for (int64_t i = 2; i < count; ++i) {
    const gl::RasterVertex next = fetch(*c, base + i);
    gl::draw_triangle(target, texture, state, a, b, next, 2);
    if (mode == GL_TRIANGLE_FAN) {
      b = next;  // the centre stays
    } else {
      a = b;
      b = next;
    }
  }
}
