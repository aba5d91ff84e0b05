// The GL context: its colour buffer, z-buffer, current colour and texture names. Every byte of
// it comes from upper memory, where the blitter can reach it as well.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "gl/gl.h"
#include "render/upper_memory.h"

namespace gl {

namespace {
constexpr uint32_t kTextureNames = 65536;  // name 0 is never handed out
}  // namespace

struct Context {
  int width = 0;
  int height = 0;
  uint16_t* colour = nullptr;
  uint16_t* depth = nullptr;
  GLfloat rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  GLenum error = GL_NO_ERROR;
  uint32_t next_name = 1;
  uint8_t texture_in_use[kTextureNames] = {};
};

static Context* g_current = nullptr;

namespace {

// Zero-filled requests are an UpperMalloc followed by clearing.
void* upper_calloc(uint32_t size) {
  void* p = UpperMalloc(size);
  if (p) std::memset(p, 0, size);
  return p;
}

}  // namespace

static void record_error(Context* c, GLenum error) {
  if (c && c->error == GL_NO_ERROR) c->error = error;
}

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
  if (!c->depth) {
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

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  gl::Context* c = gl::current_context();
  if (!c) return;
  c->rgba[0] = red;
  c->rgba[1] = green;
  c->rgba[2] = blue;
  c->rgba[3] = alpha;
}

// Names go round the table so that a freed name is not handed out again at once; when every
// name is taken the remaining outputs are 0 (no texture).
void glGenTextures(GLsizei n, GLuint* textures) {
  gl::Context* c = gl::current_context();
  if (!c) return;
  if (n < 0 || (n > 0 && !textures)) {
    gl::record_error(c, GL_INVALID_VALUE);
    return;
  }
  for (GLsizei i = 0; i < n; ++i) {
    GLuint name = 0;
    for (uint32_t tries = 1; tries < gl::kTextureNames; ++tries) {
      const uint32_t candidate = c->next_name;
      c->next_name = candidate + 1 < gl::kTextureNames ? candidate + 1 : 1;
      if (!c->texture_in_use[candidate]) {
        c->texture_in_use[candidate] = 1;
        name = candidate;
        break;
      }
    }
    textures[i] = name;
  }
}

void glDeleteTextures(GLsizei n, const GLuint* textures) {
  gl::Context* c = gl::current_context();
  if (!c) return;
  if (n < 0 || (n > 0 && !textures)) {
    gl::record_error(c, GL_INVALID_VALUE);
    return;
  }
  for (GLsizei i = 0; i < n; ++i) {
    const GLuint name = textures[i];
    if (name != 0 && name < gl::kTextureNames) c->texture_in_use[name] = 0;
  }
}

GLenum glGetError() {
  gl::Context* c = gl::current_context();
  if (!c) return GL_NO_ERROR;
  const GLenum e = c->error;
  c->error = GL_NO_ERROR;
  return e;
}
