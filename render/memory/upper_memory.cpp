// The upper-memory block allocator: one 32-bit entry per 1 KB block, 0 for a free block or a
// block inside an allocation, n for the first block of an allocation of n blocks.
#include "render/memory/upper_memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hw/board.h"
#include "hw/gp2x_map.h"

namespace {

using hw::kUpperPhys;
using hw::kUpperSize;
constexpr uint32_t kBlockCount = kUpperSize / 1024;  // 32,768

uint8_t* g_upper_base = nullptr;
uint32_t g_blocks[kBlockCount];

// Runs the allocator must never hand out: the framebuffers and two areas the console's own
// software uses.
struct ReservedRun {
  uint32_t first;
  uint32_t count;
};
constexpr ReservedRun kReserved[] = {
    {16384, 512},  // 0x03000000-0x0307FFFF
    {17412, 150},  // 0x03101000-0x031267FF framebuffer A
    {19972, 150},  // 0x03381000-0x033A67FF framebuffer B
    {22528, 32},   // 0x03600000-0x03607FFF
};

}  // namespace

void map_upper_memory() {
  if (g_upper_base) return;
  hw::Board& board = hw::board();
  if (!board.ensure_mmuhack()) {
    std::printf("MMU hack failed\n");
    std::fflush(stdout);
    std::_Exit(42);
  }
  void* base = board.map_physical(kUpperPhys, kUpperSize);
  if (!base) {
    // Nothing can be drawn without it; stop with a clear line rather than crash later.
    std::printf("Cannot map upper memory\n");
    std::fflush(stdout);
    std::_Exit(1);
  }
  g_upper_base = static_cast<uint8_t*>(base);
  std::printf("Got /dev/mem at %p\n", base);
  std::memset(g_blocks, 0, sizeof g_blocks);
  for (const ReservedRun& run : kReserved) g_blocks[run.first] = run.count;
}

void release_upper_memory() {
  g_upper_base = nullptr;
}

// First fit from the start of the table (maps upper memory first if needed). A size of 0 wraps to
// 4,194,304 blocks and fails, as does any run that would reach past the last entry.
void* UpperMalloc(uint32_t size) {
  map_upper_memory();  // code that loads pictures before the video output opens still works
  const uint32_t n = ((size - 1) >> 10) + 1;
  uint32_t i = 0;
  for (;;) {
    while (i < kBlockCount && g_blocks[i] != 0) i += g_blocks[i];
    if (i >= kBlockCount || n > kBlockCount - i) {
      std::printf("UpperMalloc out of mem!");
      return nullptr;
    }
    uint32_t j = i + 1;
    while (j < i + n && g_blocks[j] == 0) ++j;
    if (j == i + n) break;
    i = j;
  }
  g_blocks[i] = n;
  return g_upper_base + uint64_t(i) * 1024;
}

void UpperFree(void* p) {
  const uintptr_t offset =
      reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(g_upper_base);
  if (!g_upper_base || offset >= kUpperSize) {
    std::fprintf(stderr, "UpperFree of not UpperMalloced mem: %p\n", p);
    return;
  }
  if (offset % 1024 != 0) std::fprintf(stderr, "delete error: %p\n", p);
  g_blocks[offset / 1024] = 0;
}

int32_t GetUpperSize(void* p) {
  const uintptr_t offset =
      reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(g_upper_base);
  if (!g_upper_base || offset >= kUpperSize) {
    std::fprintf(stderr, "GetUpperSize of not UpperMalloced mem: %p\n", p);
    return -1;
  }
  return int32_t(g_blocks[offset / 1024] * 1024);
}

uint8_t* upper_base() {
  return g_upper_base;
}

uint32_t upper_physical(const void* p) {
  return uint32_t(static_cast<const uint8_t*>(p) - g_upper_base) + kUpperPhys;
}
