// Drawing speed, side by side on the same 16-bit pictures: our draw_surface (blitter path and
// blended path), stretch_surface, fill_rect and a 40-character draw_text, against SDL2's software
// SDL_BlitSurface (colour-keyed), SDL_BlitScaled and SDL_FillRect on RGB565 surfaces, and against
// memcpy / memset of the same bytes. On the desktop the blitter is the emulated board's model,
// so its figures measure that model, not the console's hardware.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "hw/emulated_board.h"
#include "render/render.h"
#include "runtime/engine.h"

namespace {

constexpr int kSprite = 64;      // sprite side
constexpr int kStretched = 128;  // stretched side
constexpr int kScreenW = 320, kScreenH = 240;

// One renderer on the emulated board; a 64 x 64 sprite in slot 1 with a transparent corner.
OpenGLRainbows& bench_renderer() {
  static OpenGLRainbows* r = [] {
    hw::EmulatedOptions options;
    options.clock = hw::ClockMode::Virtual;
    hw::install_board(std::make_unique<hw::EmulatedBoard>(options));
    auto* made = new OpenGLRainbows();
    set_renderer(made);
    made->renderer_setup(kScreenW, kScreenH, 0, 60, 0, true);
    RgbaImage image;
    image.resize(kSprite, kSprite);
    for (int i = 0; i < kSprite * kSprite; ++i) {
      uint8_t* p = image.bytes + i * 4;
      p[0] = static_cast<uint8_t>(i * 7);
      p[1] = static_cast<uint8_t>(i * 13);
      p[2] = static_cast<uint8_t>(i * 3);
      p[3] = (i % kSprite) + (i / kSprite) < 8 ? 0 : 255;  // top-left corner transparent
    }
    surface_from_image(made->sprite_surfaces[1], image, kDefaultSpriteKey);
    FONTLOAD("", 0);
    return made;
  }();
  return *r;
}

const char kText40[] = "The quick brown fox jumps over a lazy do";  // 40 characters

void set_pixels(benchmark::State& state, int64_t pixels) {
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetBytesProcessed(state.iterations() * pixels * 2);
}

// --- ours ---

void BM_DrawSurfaceBlitter(benchmark::State& state) {
  OpenGLRainbows& r = bench_renderer();
  BLENDLEVEL(0.0);
  for (auto _ : state) draw_surface(r.sprite_surfaces[1], 100, 80);
  set_pixels(state, kSprite * kSprite);
}
BENCHMARK(BM_DrawSurfaceBlitter);

void BM_DrawSurfaceBlended(benchmark::State& state) {
  OpenGLRainbows& r = bench_renderer();
  BLENDLEVEL(-0.5);
  for (auto _ : state) draw_surface(r.sprite_surfaces[1], 100, 80);
  BLENDLEVEL(0.0);
  set_pixels(state, kSprite * kSprite);
}
BENCHMARK(BM_DrawSurfaceBlended);

void BM_StretchSurface(benchmark::State& state) {
  OpenGLRainbows& r = bench_renderer();
  BLENDLEVEL(0.0);
  for (auto _ : state)
    stretch_surface(r.sprite_surfaces[1], 50, 50, 50 + kStretched, 50 + kStretched);
  set_pixels(state, kStretched * kStretched);
}
BENCHMARK(BM_StretchSurface);

void BM_FillRect(benchmark::State& state) {
  bench_renderer();
  BLENDLEVEL(0.0);
  for (auto _ : state) fill_rect(0, 0, kScreenW, kScreenH, 0x1234);
  set_pixels(state, kScreenW * kScreenH);
}
BENCHMARK(BM_FillRect);

void BM_DrawText40(benchmark::State& state) {
  OpenGLRainbows& r = bench_renderer();
  BLENDLEVEL(0.0);
  for (auto _ : state) r.draw_text(0, kText40, 0, 100);
  set_pixels(state, 40 * 8 * 8);
}
BENCHMARK(BM_DrawText40);

// --- SDL2 software blits on RGB565 surfaces ---

struct SdlSurfaces {
  SDL_Surface* screen;
  SDL_Surface* sprite;
  SdlSurfaces() {
    screen = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 16, SDL_PIXELFORMAT_RGB565);
    sprite = SDL_CreateRGBSurfaceWithFormat(0, kSprite, kSprite, 16, SDL_PIXELFORMAT_RGB565);
    const BlitSurface& ours = bench_renderer().sprite_surfaces[1];
    for (int y = 0; y < kSprite; ++y)
      std::memcpy(static_cast<uint8_t*>(sprite->pixels) + y * sprite->pitch,
                  ours.pixels + y * kSprite, kSprite * 2);
    SDL_SetColorKey(sprite, SDL_TRUE, ours.key);
  }
  ~SdlSurfaces() {
    SDL_FreeSurface(sprite);
    SDL_FreeSurface(screen);
  }
};

void BM_SdlBlitSurfaceKeyed(benchmark::State& state) {
  SdlSurfaces s;
  SDL_Rect at{100, 80, kSprite, kSprite};
  for (auto _ : state) {
    SDL_Rect dst = at;
    SDL_BlitSurface(s.sprite, nullptr, s.screen, &dst);
  }
  set_pixels(state, kSprite * kSprite);
}
BENCHMARK(BM_SdlBlitSurfaceKeyed);

void BM_SdlBlitScaled(benchmark::State& state) {
  SdlSurfaces s;
  for (auto _ : state) {
    SDL_Rect dst{50, 50, kStretched, kStretched};
    SDL_BlitScaled(s.sprite, nullptr, s.screen, &dst);
  }
  set_pixels(state, kStretched * kStretched);
}
BENCHMARK(BM_SdlBlitScaled);

void BM_SdlFillRect(benchmark::State& state) {
  SdlSurfaces s;
  for (auto _ : state) SDL_FillRect(s.screen, nullptr, 0x1234);
  set_pixels(state, kScreenW * kScreenH);
}
BENCHMARK(BM_SdlFillRect);

// --- the floor: plain memory copies of the same bytes ---

void BM_MemcpySprite(benchmark::State& state) {
  std::vector<uint16_t> src(kSprite * kSprite, 0x1234), dst(kScreenW * kScreenH);
  for (auto _ : state) {
    for (int y = 0; y < kSprite; ++y)
      std::memcpy(dst.data() + (80 + y) * kScreenW + 100, src.data() + y * kSprite, kSprite * 2);
    benchmark::ClobberMemory();
  }
  set_pixels(state, kSprite * kSprite);
}
BENCHMARK(BM_MemcpySprite);

void BM_MemsetScreen(benchmark::State& state) {
  std::vector<uint16_t> dst(kScreenW * kScreenH);
  for (auto _ : state) {
    std::memset(dst.data(), 0x12, dst.size() * 2);
    benchmark::ClobberMemory();
  }
  set_pixels(state, kScreenW * kScreenH);
}
BENCHMARK(BM_MemsetScreen);

}  // namespace

BENCHMARK_MAIN();
