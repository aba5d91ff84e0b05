// Texture names, the binding to GL_TEXTURE_2D and texture images. Images are RGB565 with
// power-of-two sides, in zero-filled upper memory, row 0 at t = 0.
#include <cstring>

#include "gl/gl.h"
#include "gl/state.h"
#include "render/memory/upper_memory.h"

namespace gl {

namespace {

// log2 of a power of two from 1 to kMaxTextureSide, else -1.
int side_log2(GLsizei side) {
  for (int l = 0; (1 << l) <= kMaxTextureSide; ++l) {
    if (side == (1 << l)) return l;
  }
  return -1;
}

void free_image(Context* c, GLuint name) {
  if (c->texture_pixels[name] != nullptr) UpperFree(c->texture_pixels[name]);
  c->texture_pixels[name] = nullptr;
  c->texture_log2_width[name] = 0;
  c->texture_log2_height[name] = 0;
}

// Replaces the bound texture's image with a zero-filled one; null (error recorded) on a bad size
// or when upper memory is short, the old image kept.
uint16_t* new_image(Context* c, GLsizei width, GLsizei height) {
  const int lw = side_log2(width);
  const int lh = side_log2(height);
  if (lw < 0 || lh < 0) {
    record_error(c, GL_INVALID_VALUE);
    return nullptr;
  }
  const uint32_t bytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 2;
  auto* pixels = static_cast<uint16_t*>(UpperMalloc(bytes));
  if (pixels == nullptr) {
    record_error(c, GL_OUT_OF_MEMORY);
    return nullptr;
  }
  std::memset(pixels, 0, bytes);
  const GLuint name = c->bound;
  free_image(c, name);
  c->texture_in_use[name] = 1;
  c->texture_pixels[name] = pixels;
  c->texture_log2_width[name] = static_cast<uint8_t>(lw);
  c->texture_log2_height[name] = static_cast<uint8_t>(lh);
  return pixels;
}

}  // namespace

void release_textures(Context* c) {
  for (uint32_t name = 0; name < kTextureNames; ++name) free_image(c, name);
}

uint16_t* texture_image_rgb565(GLsizei width, GLsizei height) {
  Context* c = current_context();
  if (!c) return nullptr;
  return new_image(c, width, height);
}

GLuint bound_texture() {
  Context* c = current_context();
  return c ? c->bound : 0;
}

}  // namespace gl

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
    if (name == 0 || name >= gl::kTextureNames) continue;
    gl::free_image(c, name);
    c->texture_in_use[name] = 0;
    if (c->bound == name) c->bound = 0;
  }
}

// As in GL 1.1, binding a name that was never generated brings it into use.
void glBindTexture(GLenum target, GLuint texture) {
  gl::Context* c = gl::current_context();
  if (!c) return;
  if (target != GL_TEXTURE_2D) {
    gl::record_error(c, GL_INVALID_ENUM);
    return;
  }
  if (texture >= gl::kTextureNames) {
    gl::record_error(c, GL_INVALID_VALUE);
    return;
  }
  if (texture != 0) c->texture_in_use[texture] = 1;
  c->bound = texture;
}

void glTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
  gl::Context* c = gl::current_context();
  if (!c) return;
  if (target != GL_TEXTURE_2D || format != GL_RGB || type != GL_UNSIGNED_SHORT_5_6_5) {
    gl::record_error(c, GL_INVALID_ENUM);
    return;
  }
  if (level != 0 || border != 0 ||
      (internal_format != static_cast<GLint>(GL_RGB) && internal_format != 3)) {
    gl::record_error(c, GL_INVALID_VALUE);
    return;
  }
  uint16_t* image = gl::new_image(c, width, height);
  if (image != nullptr && pixels != nullptr)
    std::memcpy(image, pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * 2);
}
