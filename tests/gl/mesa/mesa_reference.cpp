// The reference renderer over OSMesa. The buffer is handed over with y pointing down and an
// orthographic projection of width x height pixels turned the same way, so a corner at x, y
// lands where our GL puts it.
#include "mesa_reference.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <cstddef>
#include <cstdlib>

namespace mesa_reference {

Renderer::Renderer(int width, int height)
    : width_(width), height_(height), buffer_(static_cast<std::size_t>(width) * height, 0) {
  // Rasterise on the calling thread: no worker threads competing with tests run beside this one.
  setenv("LP_NUM_THREADS", "0", 0);
  OSMesaContext c = OSMesaCreateContextExt(OSMESA_RGB_565, 16, 0, 0, nullptr);
  if (c == nullptr) return;
  if (!OSMesaMakeCurrent(c, buffer_.data(), GL_UNSIGNED_SHORT_5_6_5, width, height)) {
    OSMesaDestroyContext(c);
    return;
  }
  context_ = c;
  OSMesaPixelStore(OSMESA_Y_UP, 0);
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Near 1 and far -1: z passes unchanged, so the depth is (z / w + 1) / 2 as in our GL.
  glOrtho(0, width, height, 0, 1, -1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DITHER);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

Renderer::~Renderer() {
  if (context_ == nullptr) return;
  if (texture_ != 0) glDeleteTextures(1, &texture_);
  OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
}

void Renderer::set_texture(const uint16_t* texels, int width, int height) {
  if (context_ == nullptr) return;
  textured_ = texels != nullptr;
  if (!textured_) return;
  if (texture_ == 0) glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void Renderer::clear() {
  if (context_ == nullptr) return;
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::draw(unsigned mode, const Corner* corners, int count, bool smooth) {
  if (context_ == nullptr) return;
  if (textured_) {
    glEnable(GL_TEXTURE_2D);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, sizeof(Corner), &corners[0].x);
  if (textured_) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Corner), &corners[0].s);
  }
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(4, GL_FLOAT, sizeof(Corner), &corners[0].r);
  glDrawArrays(mode, 0, count);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
}

void Renderer::draw4(unsigned mode, const Corner4* corners, int count, bool smooth, bool depth) {
  if (context_ == nullptr) return;
  if (textured_) {
    glEnable(GL_TEXTURE_2D);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  if (depth) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
  }
  glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(4, GL_FLOAT, sizeof(Corner4), &corners[0].x);
  if (textured_) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Corner4), &corners[0].s);
  }
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(3, GL_FLOAT, sizeof(Corner4), &corners[0].r);
  glDrawArrays(mode, 0, count);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisable(GL_DEPTH_TEST);
}

const std::vector<uint16_t>& Renderer::pixels() {
  if (context_ != nullptr) glFinish();
  return buffer_;
}

}  // namespace mesa_reference

// Mesa keeps the buffer records OSMesaMakeCurrent creates until the process ends; they are
// its own and not ours to report under the leak checker.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libOSMesa.so\n";
}
