// ISAAC, the engine's random generator, and its seeding at engine start.
#include "runtime/random.h"

#include "hw/board.h"
#include "render/render.h"

namespace {

constexpr uint32_t kGolden = 0x9E3779B9u;

IsaacState g_generator;

}  // namespace

void isaac_mix(uint32_t w[8]) {
  uint32_t a = w[0], b = w[1], c = w[2], d = w[3], e = w[4], f = w[5], g = w[6], h = w[7];
  // clang-format off
  a ^= b << 11; d += a; b += c;
  b ^= c >> 2;  e += b; c += d;
  c ^= d << 8;  f += c; d += e;
  d ^= e >> 16; g += d; e += f;
  e ^= f << 10; h += e; f += g;
  f ^= g >> 4;  a += f; g += h;
  g ^= h << 8;  b += g; h += a;
  h ^= a >> 9;  c += h; a += b;
  // clang-format on
  w[0] = a;
  w[1] = b;
  w[2] = c;
  w[3] = d;
  w[4] = e;
  w[5] = f;
  w[6] = g;
  w[7] = h;
}

// Four words a pass, so the shift that mixes aa follows from the position instead of a switch:
// the ending screen draws 48 numbers a frame, each a whole generation step.
void isaac_generate(IsaacState& s) {
  s.cc += 1;
  s.bb += s.cc;
  uint32_t aa = s.aa;
  uint32_t bb = s.bb;
  uint32_t* const m = s.m;
  uint32_t* const r = s.r;
  auto step = [&](int i, uint32_t mixed) {
    const uint32_t x = m[i];
    aa = mixed + m[(i + 128) & 255];
    const uint32_t y = m[(x >> 2) & 255] + aa + bb;
    m[i] = y;
    bb = m[(y >> 10) & 255] + x;
    r[i] = bb;
  };
  for (int i = 0; i < 256; i += 4) {
    step(i, aa ^ (aa << 13));
    step(i + 1, aa ^ (aa >> 6));
    step(i + 2, aa ^ (aa << 2));
    step(i + 3, aa ^ (aa >> 16));
  }
  s.aa = aa;
  s.bb = bb;
}

// The seed goes into the first mixing word once per group of the first pass; the next two
// passes are the algorithm's usual ones over the (zero) results and then the memory itself.
void isaac_seed(IsaacState& s, int32_t seed) {
  const uint32_t useed = static_cast<uint32_t>(seed);
  s.aa = s.bb = s.cc = 0;
  uint32_t w[8];
  for (uint32_t& v : w) v = kGolden;
  for (int i = 0; i < 256; i += 8) {
    w[0] += useed;
    isaac_mix(w);
    for (int k = 0; k < 8; ++k) s.m[i + k] = w[k];
  }
  for (int n = 0; n < 4; ++n) isaac_mix(w);
  for (int i = 0; i < 256; i += 8) {
    for (int k = 0; k < 8; ++k) w[k] += s.r[i + k];
    isaac_mix(w);
    for (int k = 0; k < 8; ++k) s.m[i + k] = w[k];
  }
  for (int i = 0; i < 256; i += 8) {
    for (int k = 0; k < 8; ++k) w[k] += s.m[i + k];
    isaac_mix(w);
    for (int k = 0; k < 8; ++k) s.m[i + k] = w[k];
  }
  isaac_generate(s);
  s.count = 256;
}

IsaacState& random_generator() {
  return g_generator;
}

// Starts from a cleared state, as at process start, so the result words added by the seeding
// are all 0 whenever this runs.
void seed_random_generator(Number clock_ms) {
  g_generator = IsaacState{};
  isaac_seed(g_generator, to_signed(clock_ms));
}

Number renderer_clock_ms() {
  if (const OpenGLRainbows* r = renderer()) return r->renderer_clock();
  const int64_t us = hw::board().time_of_day_us();
  return static_cast<Number>(us / 1000000) * 1000.0 + static_cast<Number>(us % 1000000) / 1000.0;
}

void seed_random_generator_at_start() {
  seed_random_generator(renderer_clock_ms());
}
