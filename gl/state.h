// The context record shared by the GL's source files; nothing outside gl/ sees it.
#pragma once

#include <cstdint>

#include "gl/gl.h"

namespace gl {

constexpr uint32_t kTextureNames = 65536;  // name 0 is the default texture, never handed out
constexpr int kMaxTextureSide = 1024;

// One client array as glVertexPointer and its kin describe it.
struct ClientArray {
  bool enabled = false;
  GLint size = 4;
  GLenum type = GL_FLOAT;
  GLsizei stride = 0;
  const uint8_t* pointer = nullptr;
};

struct Context {
  int width = 0;
  int height = 0;
  uint16_t* colour = nullptr;
  uint16_t* depth = nullptr;
  GLfloat rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  GLenum error = GL_NO_ERROR;

  bool texture_2d = false;
  bool color_material = false;
  bool dither = true;  // on in a new context, as in GL
  bool smooth = true;
  bool depth_test = false;
  bool scissor_test = false;
  // Rows counted from the top of the buffer, as x and y are.
  GLint scissor[4] = {0, 0, 0, 0};
  // The pixels depth-tested triangles may have written since the last clear, as the columns
  // and rows left, top, right and bottom (empty when right < left): clear_depth clears that
  // rectangle alone. A model a third of the screen high spares most of the buffer's fill.
  int32_t depth_box[4] = {0, 0, -1, -1};

  ClientArray vertices;
  ClientArray tex_coords;
  ClientArray colours;

  GLuint bound = 0;
  uint32_t next_name = 1;
  // Per name: in use, the image's power-of-two sides (repeat is then a mask) and its pixels in
  // upper memory (null: no image yet). Kept as three tables so the context stays small.
  uint8_t texture_in_use[kTextureNames] = {};
  uint8_t texture_log2_width[kTextureNames] = {};
  uint8_t texture_log2_height[kTextureNames] = {};
  uint16_t* texture_pixels[kTextureNames] = {};
};

// Keeps the first error until glGetError reads it, as GL does.
inline void record_error(Context* c, GLenum error) {
  if (c && c->error == GL_NO_ERROR) c->error = error;
}

// Frees every texture image of a context (its close).
void release_textures(Context* c);

}  // namespace gl
