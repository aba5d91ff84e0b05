// Drawing speed, side by side on the same 16-bit pictures: our draw_surface (blitter path and
// blended path), stretch_surface, fill_rect and a 40-character draw_text, against SDL2's software
// SDL_BlitSurface (colour-keyed), SDL_BlitScaled and SDL_FillRect on RGB565 surfaces, and against
// memcpy / memset of the same bytes. Each scaled row has its SDL twin: a keyed picture against a
// colour-keyed SDL surface, an opaque one against a surface without a key, each as a 64 x 64
// sprite doubled and as a 160 x 120 picture doubled to the whole 320 x 240 frame. On the desktop
// the blitter is the emulated board's model, so its figures measure that model, not the console's
// hardware.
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
constexpr int kHalfW = kScreenW / 2, kHalfH = kScreenH / 2;  // doubled to the whole frame

// Slots of the pictures: 64 x 64 and 160 x 120, each keyed (a transparent corner) and opaque.
constexpr int kKeyedSprite = 1, kOpaqueSprite = 2, kKeyedHalf = 3, kOpaqueHalf = 4;

// A picture with varied colours; `corner` pixels along the top-left diagonal are transparent.
void fill_picture(RgbaImage& image, int w, int h, int corner) {
  image.resize(w, h);
  for (int i = 0; i < w * h; ++i) {
    uint8_t* p = image.bytes + i * 4;
    p[0] = static_cast<uint8_t>(i * 7);
    p[1] = static_cast<uint8_t>(i * 13);
    p[2] = static_cast<uint8_t>(i * 3);
    p[3] = (i % w) + (i / w) < corner ? 0 : 255;
  }
}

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
    fill_picture(image, kSprite, kSprite, 8);
    surface_from_image(made->sprite_surfaces[kKeyedSprite], image, kDefaultSpriteKey);
    fill_picture(image, kSprite, kSprite, 0);
    surface_from_image(made->sprite_surfaces[kOpaqueSprite], image, kDefaultSpriteKey);
    fill_picture(image, kHalfW, kHalfH, 8);
    surface_from_image(made->sprite_surfaces[kKeyedHalf], image, kDefaultSpriteKey);
    fill_picture(image, kHalfW, kHalfH, 0);
    surface_from_image(made->sprite_surfaces[kOpaqueHalf], image, kDefaultSpriteKey);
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
  for (auto _ : state) draw_surface(r.sprite_surfaces[kKeyedSprite], 100, 80);
  set_pixels(state, kSprite * kSprite);
}
BENCHMARK(BM_DrawSurfaceBlitter);

void BM_DrawSurfaceBlended(benchmark::State& state) {
  OpenGLRainbows& r = bench_renderer();
  BLENDLEVEL(-0.5);
  for (auto _ : state) draw_surface(r.sprite_surfaces[kKeyedSprite], 100, 80);
  BLENDLEVEL(0.0);
  set_pixels(state, kSprite * kSprite);
}
BENCHMARK(BM_DrawSurfaceBlended);

void stretch_rows(benchmark::State& state, int slot, int x, int y, int w, int h) {
  OpenGLRainbows& r = bench_renderer();
  BLENDLEVEL(0.0);
  for (auto _ : state) stretch_surface(r.sprite_surfaces[slot], x, y, x + w, y + h);
  set_pixels(state, int64_t(w) * h);
}
// A keyed and a plain scale of the same sprite and of the same half-size frame, so each row
// compares like with like.
BENCHMARK_CAPTURE(stretch_rows, SpriteKeyed, kKeyedSprite, 50, 50, kStretched, kStretched);
BENCHMARK_CAPTURE(stretch_rows, SpriteOpaque, kOpaqueSprite, 50, 50, kStretched, kStretched);
BENCHMARK_CAPTURE(stretch_rows, FrameKeyed, kKeyedHalf, 0, 0, kScreenW, kScreenH);
BENCHMARK_CAPTURE(stretch_rows, FrameOpaque, kOpaqueHalf, 0, 0, kScreenW, kScreenH);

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

// Our picture in a slot, copied into an SDL surface of the same RGB565 pixels; colour-keyed
// exactly where ours is.
SDL_Surface* sdl_copy(int slot) {
  const BlitSurface& ours = bench_renderer().sprite_surfaces[slot];
  SDL_Surface* made =
      SDL_CreateRGBSurfaceWithFormat(0, ours.width, ours.height, 16, SDL_PIXELFORMAT_RGB565);
  for (int y = 0; y < ours.height; ++y)
    std::memcpy(static_cast<uint8_t*>(made->pixels) + y * made->pitch, ours.pixels + y * ours.width,
                size_t(ours.width) * 2);
  if (ours.has_key) SDL_SetColorKey(made, SDL_TRUE, ours.key);
  return made;
}

struct SdlSurfaces {
  SDL_Surface* screen;
  SDL_Surface* sprite;
  explicit SdlSurfaces(int slot = kKeyedSprite) {
    screen = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 16, SDL_PIXELFORMAT_RGB565);
    sprite = sdl_copy(slot);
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

void sdl_scaled_rows(benchmark::State& state, int slot, int x, int y, int w, int h) {
  SdlSurfaces s(slot);
  for (auto _ : state) {
    SDL_Rect dst{x, y, w, h};
    SDL_BlitScaled(s.sprite, nullptr, s.screen, &dst);
  }
  set_pixels(state, int64_t(w) * h);
}
// A keyed and a plain scale of the same sprite and of the same half-size frame, so each row
// compares like with like.
BENCHMARK_CAPTURE(sdl_scaled_rows, SpriteKeyed, kKeyedSprite, 50, 50, kStretched, kStretched);
BENCHMARK_CAPTURE(sdl_scaled_rows, SpriteOpaque, kOpaqueSprite, 50, 50, kStretched, kStretched);
BENCHMARK_CAPTURE(sdl_scaled_rows, FrameKeyed, kKeyedHalf, 0, 0, kScreenW, kScreenH);
BENCHMARK_CAPTURE(sdl_scaled_rows, FrameOpaque, kOpaqueHalf, 0, 0, kScreenW, kScreenH);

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
