// The GL context: its colour buffer, z-buffer, current colour, capabilities and shading. Every
// byte of it comes from upper memory, where the blitter can reach it as well.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "gl/gl.h"
#include "gl/state.h"
#include "render/memory/upper_memory.h"

namespace gl {

static Context* g_current = nullptr;

namespace {

// Zero-filled requests are an UpperMalloc followed by clearing.
void* upper_calloc(uint32_t size) {
  void* p = UpperMalloc(size);
  if (p) std::memset(p, 0, size);
  return p;
}

}  // namespace

Context* open_context(int width, int height, uint16_t* colour_buffer) {
  map_upper_memory();  // already mapped by the video output; no effect then
  if (width <= 0 || height <= 0) return nullptr;
  void* memory = upper_calloc(sizeof(Context));
  if (!memory) return nullptr;
  Context* c = new (memory) Context;
  c->width = width;
  c->height = height;
  c->colour = colour_buffer;
  c->depth = static_cast<uint16_t*>(upper_calloc(uint32_t(width) * uint32_t(height) * 2));
  if (c->depth) {
    c->depth_box[0] = c->depth_box[1] = 0;
    c->depth_box[2] = width - 1;
    c->depth_box[3] = height - 1;
    clear_depth(c);
  } else {
    // Straight out with the code: the exit handlers would take the END path and replace the
    // process, losing it.
    std::fprintf(stderr, "Error while initializing Z buffer\n");
    std::fflush(stdout);
    std::_Exit(1);
  }
  make_current(c);
  return c;
}

void close_context(Context* context) {
  if (!context) return;
  if (g_current == context) g_current = nullptr;
  release_textures(context);
  UpperFree(context->depth);
  context->~Context();
  UpperFree(context);
}

void make_current(Context* context) {
  g_current = context;
}
Context* current_context() {
  return g_current;
}

void set_colour_buffer(Context* context, uint16_t* colour_buffer) {
  if (context) context->colour = colour_buffer;
}

void clear_depth(Context* context) {
  if (!context) return;
  int32_t* box = context->depth_box;
  const int32_t left = std::max(box[0], 0), top = std::max(box[1], 0);
  const int32_t right = std::min(box[2], context->width - 1);
  const int32_t bottom = std::min(box[3], context->height - 1);
  if (right >= left && bottom >= top) {
    const size_t row = size_t(context->width);
    // 0xFFFF in every byte pair: memset's word loop is the fastest fill there is, and whole
    // rows are one fill.
    if (left == 0 && right == context->width - 1) {
      std::memset(context->depth + row * size_t(top), 0xFF,
                  row * size_t(bottom - top + 1) * sizeof(uint16_t));
    } else {
      for (int32_t y = top; y <= bottom; ++y)
        std::memset(context->depth + row * size_t(y) + size_t(left), 0xFF,
                    size_t(right - left + 1) * sizeof(uint16_t));
    }
  }
  box[0] = context->width;
  box[1] = context->height;
  box[2] = box[3] = -1;
}

uint16_t* colour_buffer(const Context* context) {
  return context ? context->colour : nullptr;
}
uint16_t* depth_buffer(const Context* context) {
  return context ? context->depth : nullptr;
}

void current_colour(GLfloat rgba[4]) {
  static const GLfloat kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::memcpy(rgba, g_current ? g_current->rgba : kWhite, sizeof(GLfloat) * 4);
}

}  // namespace gl

// No optional extension is offered, so callers take their fallbacks.
const GLubyte* glGetString(GLenum name) {
  if (!gl::current_context()) return nullptr;
  switch (name) {
    case GL_VENDOR:
      return reinterpret_cast<const GLubyte*>("Quorvex");
    case GL_RENDERER:
      return reinterpret_cast<const GLubyte*>("Quorvex software RGB565");
    case GL_VERSION:
      return reinterpret_cast<const GLubyte*>("1.1");
    case GL_EXTENSIONS:
      return reinterpret_cast<const GLubyte*>("");
    default:
      gl::record_error(gl::current_context(), GL_INVALID_ENUM);
      return nullptr;
  }
}

namespace {

// The capability flag glEnable and glDisable set; null for one outside the subset.
bool* capability(gl::Context* c, GLenum cap) {
  switch (cap) {
    case GL_TEXTURE_2D:
      return &c->texture_2d;
    case GL_COLOR_MATERIAL:
      return &c->color_material;
    case GL_DITHER:
      return &c->dither;
    case GL_DEPTH_TEST:
      return &c->depth_test;
    case GL_SCISSOR_TEST:
      return &c->scissor_test;
    default:
      return nullptr;
  }
}

void set_capability(GLenum cap, bool on) {
  gl::Context* c = gl::current_context();
  if (!c) return;
  if (bool* flag = capability(c, cap))
    *flag = on;
  else
    gl::record_error(c, GL_INVALID_ENUM);
}

}  // namespace

void glEnable(GLenum cap) {
  set_capability(cap, true);
}

void glDisable(GLenum cap) {
  set_capability(cap, false);
}

GLboolean glIsEnabled(GLenum cap) {
  gl::Context* c = gl::current_context();
  if (!c) return GL_FALSE;
  if (bool* flag = capability(c, cap)) return *flag ? GL_TRUE : GL_FALSE;
  gl::record_error(c, GL_INVALID_ENUM);
  return GL_FALSE;
}

void glShadeModel(GLenum mode) {
  gl::Context* c = gl::current_context();
  if (!c) return;
  if (mode == GL_FLAT || mode == GL_SMOOTH)
    c->smooth = mode == GL_SMOOTH;
  else
    gl::record_error(c, GL_INVALID_ENUM);
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  gl::Context* c = gl::current_context();
  if (!c) return;
  c->rgba[0] = red;
  c->rgba[1] = green;
  c->rgba[2] = blue;
  c->rgba[3] = alpha;
}

void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  gl::Context* c = gl::current_context();
  if (!c) return;
  if (width < 0 || height < 0) {
    gl::record_error(c, GL_INVALID_VALUE);
    return;
  }
  c->scissor[0] = x;
  c->scissor[1] = y;
  c->scissor[2] = width;
  c->scissor[3] = height;
}

void glClear(GLbitfield mask) {
  gl::Context* c = gl::current_context();
  if (!c) return;
  if ((mask & ~GL_DEPTH_BUFFER_BIT) != 0) {
    gl::record_error(c, GL_INVALID_VALUE);
    return;
  }
  if (mask & GL_DEPTH_BUFFER_BIT) gl::clear_depth(c);
}

GLenum glGetError() {
  gl::Context* c = gl::current_context();
  if (!c) return GL_NO_ERROR;
  const GLenum e = c->error;
  c->error = GL_NO_ERROR;
  return e;
}
