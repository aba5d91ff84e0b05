// Our own small software GL subset. A context draws into an RGB565 colour buffer (the video
// output's back buffer) and takes all its memory (context, z-buffer, later textures) from upper
// memory. For now it holds what the video output and the renderer set-up need: the context, the
// extension string (empty: no optional paths), the current colour and texture names.
//
// The entry points carry the usual GL names but C++ linkage, so they never collide with a
// system GL library that some other part of the process might load.
#pragma once

#include <cstdint>

using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLfloat = float;
using GLubyte = unsigned char;

constexpr GLenum GL_NO_ERROR = 0;
constexpr GLenum GL_INVALID_ENUM = 0x0500;
constexpr GLenum GL_INVALID_VALUE = 0x0501;
constexpr GLenum GL_VENDOR = 0x1F00;
constexpr GLenum GL_RENDERER = 0x1F01;
constexpr GLenum GL_VERSION = 0x1F02;
constexpr GLenum GL_EXTENSIONS = 0x1F03;

namespace gl {

struct Context;

// Creates a context of width x height on `colour_buffer` (RGB565, width x height pixels, no
// padding), 16 bits per pixel, one colour buffer, and makes it current. When the z-buffer cannot
// be had from upper memory: "Error while initializing Z buffer" on standard error, exit code 1.
Context* open_context(int width, int height, uint16_t* colour_buffer);
// Releases a context and its memory; the current context becomes none if it was this one.
void close_context(Context* context);
void make_current(Context* context);
Context* current_context();

// Inspection for the renderer and tests.
uint16_t* colour_buffer(const Context* context);
uint16_t* depth_buffer(const Context* context);
// The current colour (red, green, blue, alpha).
void current_colour(GLfloat rgba[4]);

}  // namespace gl

// GL entry points (no context current: calls do nothing, glGetString answers null).
const GLubyte* glGetString(GLenum name);
void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void glGenTextures(GLsizei n, GLuint* textures);
// Names that are 0 or not in use are ignored.
void glDeleteTextures(GLsizei n, const GLuint* textures);
GLenum glGetError();
