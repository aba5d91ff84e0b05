// Our own small software GL: the OpenGL 1.1 subset the polygon commands and the mesh preview
// draw through. A context draws into an RGB565 colour buffer (the video output's back buffer)
// and takes all its memory (context, z-buffer, textures) from upper memory.
//
// What it draws: glDrawArrays of GL_TRIANGLES, GL_TRIANGLE_STRIP and GL_TRIANGLE_FAN from client
// arrays (2, 3 or 4 float coordinates, 2 float texture coordinates, 3 or 4 float or unsigned
// byte colours, any stride). Rasterisation samples pixel centres with the top-left fill rule,
// so triangles that share an edge share no pixel and leave no gap. Colours are interpolated
// (GL_SMOOTH) or taken from the triangle's last vertex (GL_FLAT); with GL_TEXTURE_2D on and a
// texture image bound, the texture is sampled nearest with repeat and multiplied by the colour.
//
// Coordinates: the projection is the identity onto the colour buffer, so a corner (x, y, z, w)
// lands at pixel x / w, y / w with (0, 0) the top-left corner of the buffer, at depth
// (z / w + 1) / 2 (0 nearest, 1 farthest). Two or three coordinates mean w = 1 (and z = 0 for
// two). Triangles given with four coordinates are clipped in space at the near and far planes
// (-w <= z <= w) before the division, and their texture coordinates are perspective-correct
// (interpolated as s / w, t / w and 1 / w); colours and depth are interpolated linearly on the
// screen. With GL_DEPTH_TEST on, a pixel is drawn only when its depth is less than the depth
// buffer's (GL_LESS), which then takes it; the depth buffer is cleared to the farthest depth by
// glClear(GL_DEPTH_BUFFER_BIT) (its only bit here) and by gl::clear_depth. With
// GL_SCISSOR_TEST on, drawing stays inside the glScissor box, whose y counts rows down from the
// top of the buffer like every y here (GL counts up from the bottom).
//
// Limits, all deliberate:
// - No matrices and no viewport transform: callers transform and project themselves.
// - No blending, no alpha test: a fragment's alpha is interpolated nowhere and never changes
//   what is stored, so a corner with alpha 0 draws like any other. GL_BLEND and the rest are
//   not in the subset (glEnable answers GL_INVALID_ENUM).
// - GL_COLOR_MATERIAL only matters with lighting, which the subset does not have: the flag is
//   kept and has no effect.
// - GL_DITHER (on in a new context, as in GL): an ordered 4 x 4 dither when the colour is
//   brought down to RGB565; off, the nearest RGB565 value. Colours that are RGB565 values
//   already (a texel times 1.0) come out unchanged either way.
// - A vertex more than 2^21 pixels from the origin, or not finite, drops its triangle.
// - Texture images are RGB565, power-of-two sides up to 1024; names below 65,536.
//
// The entry points carry the usual GL names but C++ linkage, so they never collide with a
// system GL library that some other part of the process might load.
#pragma once

#include <cstdint>

using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLfloat = float;
using GLubyte = unsigned char;
using GLvoid = void;

constexpr GLboolean GL_FALSE = 0;
constexpr GLboolean GL_TRUE = 1;

constexpr GLenum GL_NO_ERROR = 0;
constexpr GLenum GL_INVALID_ENUM = 0x0500;
constexpr GLenum GL_INVALID_VALUE = 0x0501;
constexpr GLenum GL_INVALID_OPERATION = 0x0502;
constexpr GLenum GL_OUT_OF_MEMORY = 0x0505;

constexpr GLenum GL_VENDOR = 0x1F00;
constexpr GLenum GL_RENDERER = 0x1F01;
constexpr GLenum GL_VERSION = 0x1F02;
constexpr GLenum GL_EXTENSIONS = 0x1F03;

// Primitives.
constexpr GLenum GL_TRIANGLES = 0x0004;
constexpr GLenum GL_TRIANGLE_STRIP = 0x0005;
constexpr GLenum GL_TRIANGLE_FAN = 0x0006;

// Capabilities.
constexpr GLenum GL_COLOR_MATERIAL = 0x0B57;
constexpr GLenum GL_DITHER = 0x0BD0;
constexpr GLenum GL_DEPTH_TEST = 0x0B71;
constexpr GLenum GL_SCISSOR_TEST = 0x0C11;

// glClear.
constexpr GLbitfield GL_DEPTH_BUFFER_BIT = 0x00000100;
constexpr GLenum GL_TEXTURE_2D = 0x0DE1;

// Shading.
constexpr GLenum GL_FLAT = 0x1D00;
constexpr GLenum GL_SMOOTH = 0x1D01;

// Client arrays.
constexpr GLenum GL_VERTEX_ARRAY = 0x8074;
constexpr GLenum GL_COLOR_ARRAY = 0x8076;
constexpr GLenum GL_TEXTURE_COORD_ARRAY = 0x8078;

// Data types and formats.
constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
constexpr GLenum GL_FLOAT = 0x1406;
constexpr GLenum GL_RGB = 0x1907;
constexpr GLenum GL_UNSIGNED_SHORT_5_6_5 = 0x8363;

namespace gl {

struct Context;

// Creates a context of width x height on `colour_buffer` (RGB565, width x height pixels, no
// padding), 16 bits per pixel, one colour buffer, and makes it current. When the z-buffer cannot
// be had from upper memory: "Error while initializing Z buffer" on standard error, exit code 1.
Context* open_context(int width, int height, uint16_t* colour_buffer);
// Releases a context and its memory, texture images included; the current context becomes none
// if it was this one.
void close_context(Context* context);
void make_current(Context* context);
Context* current_context();
// Points the context at another buffer of the same size: the video output moves it to the new
// back buffer at every flip.
void set_colour_buffer(Context* context, uint16_t* colour_buffer);

// Gives the bound texture a zero-filled width x height RGB565 image (the GL's own texture
// format, rows from t = 0 up) and returns it for filling in place; null, with GL_INVALID_VALUE
// or GL_OUT_OF_MEMORY recorded, when the size is not a power of two up to 1024 or upper memory
// is short. The image stays the texture's until it is replaced or the name deleted.
uint16_t* texture_image_rgb565(GLsizei width, GLsizei height);

// Fills the depth buffer with the farthest depth if anything drew into it since the last clear
// (so frames without depth-tested drawing pay nothing). Presenting a frame calls it.
void clear_depth(Context* context);

// A corner already projected onto the colour buffer, in the rasteriser's integers: how the 3D
// objects hand their triangles over without converting to float and back.
struct ProjectedCorner {
  int32_t x, y;     // 1/256 pixel, (0, 0) the top-left corner of the buffer; within 2^21 pixels
  int32_t r, g, b;  // 0 .. 65536 (1.0)
  int32_t z;        // depth 0 (nearest) .. 65535 * 256 (farthest), 1/256 of a buffer level
  float s, t;       // texture coordinates, used only with a texture
  float q;          // 1 / w, for perspective-correct texture coordinates
};
// Draws such corners with the current state as glDrawArrays draws them (mode GL_TRIANGLES or
// GL_TRIANGLE_FAN; depth test, scissor, shading, dither, texture), but without clipping: every
// corner must be in front of the near plane. `perspective`: texture coordinates as with four
// coordinates (q used), else as with two. A corner beyond 2^21 pixels drops its triangles.
void draw_projected(GLenum mode, const ProjectedCorner* corners, int count, bool perspective);
// The same for triangles given as `count` indices into `corners`, three a triangle (the third
// its provoking corner): a model's corners are shared by the triangles that meet there.
void draw_projected_indexed(const ProjectedCorner* corners, const uint32_t* indices, int count,
                            bool perspective);

// Inspection for the renderer and tests.
uint16_t* colour_buffer(const Context* context);
uint16_t* depth_buffer(const Context* context);
// The current colour (red, green, blue, alpha).
void current_colour(GLfloat rgba[4]);
// The name bound to GL_TEXTURE_2D (0 for none).
GLuint bound_texture();

}  // namespace gl

// GL entry points. With no context current every call does nothing and glGetString answers null.
const GLubyte* glGetString(GLenum name);
GLenum glGetError();

void glEnable(GLenum capability);
void glDisable(GLenum capability);
GLboolean glIsEnabled(GLenum capability);
void glShadeModel(GLenum mode);
void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
// The box drawing is held to with GL_SCISSOR_TEST: x, y its top-left pixel (rows from the top).
void glScissor(GLint x, GLint y, GLsizei width, GLsizei height);
// Only GL_DEPTH_BUFFER_BIT; any other bit is GL_INVALID_VALUE and clears nothing.
void glClear(GLbitfield mask);

void glGenTextures(GLsizei n, GLuint* textures);
// Names that are 0 or not in use are ignored; a deleted bound texture leaves name 0 bound.
void glDeleteTextures(GLsizei n, const GLuint* textures);
void glBindTexture(GLenum target, GLuint texture);
// Only level 0, no border, format GL_RGB with type GL_UNSIGNED_SHORT_5_6_5 and power-of-two
// sides up to 1024; null pixels give a zero-filled image.
void glTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels);

void glEnableClientState(GLenum array);
void glDisableClientState(GLenum array);
void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
void glDrawArrays(GLenum mode, GLint first, GLsizei count);
