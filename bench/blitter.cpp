// The emulated blitter against plain memory operations on a full 320 x 240 RGB565 frame: copy,
// keyed copy and fill beside memcpy and memset of the same 153,600 bytes. The ratios say what
// the desktop pays for running the console's register programs. The keyed copy and memcpy also
// run on a 64 x 64 sprite, where the per-row cost of a register program shows.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "hw/emulated_board.h"
#include "render/gp2x_video.h"

namespace {

constexpr int kW = 320, kH = 240;
constexpr size_t kBytes = size_t(kW) * kH * 2;

// One opened video output and a full-frame picture in upper memory, shared by every case.
struct Setup {
  uint16_t* picture = nullptr;
  Setup() {
    // The opening lines would break up the benchmark table: send them to /dev/null.
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    gp2x_video().video_open(0, kW, kH, 0);
    std::fflush(stdout);
    if (saved >= 0) dup2(saved, 1);
    if (null >= 0) close(null);
    if (saved >= 0) close(saved);
    picture = static_cast<uint16_t*>(UpperMalloc(kBytes));
    for (int i = 0; i < kW * kH; ++i) picture[i] = uint16_t(i * 7);
    for (int i = 0; i < kW * kH; i += 5) picture[i] = 0xF81F;  // a fifth of it transparent
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_BlitCopy(benchmark::State& state) {
  Setup& s = setup();
  const uint32_t src = upper_physical(s.picture);
  for (auto _ : state) {
    gp2x_video().blit_copy(src, 0, 0, kW * 2, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void BM_BlitCopyKeyed(benchmark::State& state) {
  Setup& s = setup();
  const uint32_t src = upper_physical(s.picture);
  const auto w = int32_t(state.range(0)), h = int32_t(state.range(1));
  for (auto _ : state) {
    gp2x_video().blit_copy_keyed(src, 0, 0, kW * 2, 0, 0, w, h, 0xF81F);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * w * h * 2);
}

void BM_BlitFill(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    gp2x_video().blit_fill(0, 0, kW, kH, 0x1234);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void BM_Memcpy(benchmark::State& state) {
  Setup& s = setup();
  uint16_t* back = gp2x_video().back_virtual;
  const size_t bytes = size_t(state.range(0) * state.range(1) * 2);
  for (auto _ : state) {
    std::memcpy(back, s.picture, bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_Memset(benchmark::State& state) {
  setup();
  uint16_t* back = gp2x_video().back_virtual;
  for (auto _ : state) {
    std::memset(back, 0x12, kBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

BENCHMARK(BM_BlitCopy);
BENCHMARK(BM_BlitCopyKeyed)->Args({kW, kH})->Args({64, 64});
BENCHMARK(BM_BlitFill);
BENCHMARK(BM_Memcpy)->Args({kW, kH})->Args({64, 64});
BENCHMARK(BM_Memset);

}  // namespace

BENCHMARK_MAIN();
