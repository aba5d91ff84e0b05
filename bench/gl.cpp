// Software GL speed: textured, smooth-shaded triangle fans covering the whole 320 x 240 screen
// (48 fans of 8 triangles, a 256 x 256 RGB565 texture, dithering on as the polygon path has
// it), against a plain memcpy of the screen's 153,600 bytes and, where Debian's off-screen Mesa
// is installed, the same scene through it (on the calling thread: LP_NUM_THREADS=0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gl/gl.h"
#include "render/memory/upper_memory.h"

#if QUORVEX_HAVE_OSMESA
#include "mesa/mesa_reference.h"
#endif

namespace {

constexpr int kW = 320, kH = 240, kTile = 40;
constexpr int64_t kPixels = int64_t(kW) * kH;

struct Corner {
  float x, y, s, t, r, g, b, a;
};

// Each 40 x 40 tile is a fan from its centre round eight rim points; the fans share their
// edges, so every pixel is drawn once.
std::vector<std::vector<Corner>> screen_fans() {
  std::vector<std::vector<Corner>> fans;
  for (int ty = 0; ty < kH; ty += kTile) {
    for (int tx = 0; tx < kW; tx += kTile) {
      auto corner = [&](float x, float y) {
        const float gx = x / kW, gy = y / kH;
        return Corner{x, y, gx * 3, gy * 2, gx, gy, 1 - gx, 1};
      };
      const float x0 = static_cast<float>(tx), y0 = static_cast<float>(ty), h = kTile / 2.0f;
      std::vector<Corner> fan = {corner(x0 + h, y0 + h),     corner(x0, y0),
                                 corner(x0 + h, y0),         corner(x0 + kTile, y0),
                                 corner(x0 + kTile, y0 + h), corner(x0 + kTile, y0 + kTile),
                                 corner(x0 + h, y0 + kTile), corner(x0, y0 + kTile),
                                 corner(x0, y0 + h),         corner(x0, y0)};
      fans.push_back(fan);
    }
  }
  return fans;
}

std::vector<uint16_t> texture_texels() {
  std::vector<uint16_t> t(256 * 256);
  for (int i = 0; i < 256 * 256; ++i)
    t[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 2654435761u >> 16);
  return t;
}

void set_pixels(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kPixels);
  state.SetBytesProcessed(state.iterations() * kPixels * 2);
}

void BM_GlTexturedFans(benchmark::State& state) {
  map_upper_memory();
  std::vector<uint16_t> screen(kPixels, 0);
  gl::Context* context = gl::open_context(kW, kH, screen.data());
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  const std::vector<uint16_t> texels = texture_texels();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 256, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
               texels.data());
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DITHER);
  glShadeModel(GL_SMOOTH);
  const auto fans = screen_fans();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  for (auto _ : state) {
    for (const auto& fan : fans) {
      glVertexPointer(2, GL_FLOAT, sizeof(Corner), &fan[0].x);
      glTexCoordPointer(2, GL_FLOAT, sizeof(Corner), &fan[0].s);
      glColorPointer(4, GL_FLOAT, sizeof(Corner), &fan[0].r);
      glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(fan.size()));
    }
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  set_pixels(state);
  gl::close_context(context);
}
BENCHMARK(BM_GlTexturedFans)->UseRealTime();

void BM_MemcpyScreen(benchmark::State& state) {
  std::vector<uint16_t> from(kPixels, 0x1234), to(kPixels, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kPixels * 2);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  set_pixels(state);
}
BENCHMARK(BM_MemcpyScreen)->UseRealTime();

#if QUORVEX_HAVE_OSMESA
void BM_MesaTexturedFans(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "0", 1);  // rasterise on the calling thread
  mesa_reference::Renderer mesa(kW, kH);
  if (!mesa.ok()) {
    state.SkipWithError("OSMesa could not make a context");
    return;
  }
  const std::vector<uint16_t> texels = texture_texels();
  mesa.set_texture(texels.data(), 256, 256);
  const auto fans = screen_fans();
  for (auto _ : state) {
    for (const auto& fan : fans) {
      mesa.draw(0x0006 /* GL_TRIANGLE_FAN */,
                reinterpret_cast<const mesa_reference::Corner*>(fan.data()),
                static_cast<int>(fan.size()), true);
    }
    benchmark::DoNotOptimize(mesa.pixels().data());
  }
  set_pixels(state);
}
BENCHMARK(BM_MesaTexturedFans)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();
