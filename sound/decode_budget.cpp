// Counting SDL's allocations while a sound decodes (see decode_budget.h).
//
// The count is of the bytes of the blocks taken while the budget is open and not yet given
// back; each such block is remembered with its size (SDL's allocator says no sizes). A block
// taken before and grown meanwhile counts with its whole new size, which errs toward refusing.
// The mixer's audio thread allocates next to nothing while it mixes, so its share is not told
// apart.
#include "sound/decode_budget.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "sound/mixer_library.h"

namespace {

// A C++ library built without threads (the console's static program, where no mixer loads
// either) has no std::mutex; there is only the one thread to keep out.
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
struct BudgetLock {
  void lock() {}
  void unlock() {}
};
#else
using BudgetLock = std::mutex;
#endif

SDL_malloc_func g_malloc = nullptr;
SDL_calloc_func g_calloc = nullptr;
SDL_realloc_func g_realloc = nullptr;
SDL_free_func g_free = nullptr;
bool g_installed = false;

struct Budget {
  BudgetLock lock;
  bool open = false;
  bool exceeded = false;
  size_t used = 0;
  std::unordered_map<void*, size_t> blocks;  // taken while open: their sizes
};
Budget& budget() {
  static Budget* b = new Budget;  // used by SDL to the end of the process: never destroyed
  return *b;
}

// Whether `grow` more bytes fit; marks the budget exceeded when not.
bool fits(Budget& b, size_t grow) {
  if (grow <= kSoundDecodeLimit - b.used) return true;
  b.exceeded = true;
  return false;
}

void* budget_malloc(size_t size) {
  Budget& b = budget();
  std::lock_guard<BudgetLock> hold(b.lock);
  if (!b.open) return g_malloc(size);
  if (!fits(b, size)) return nullptr;
  void* block = g_malloc(size);
  if (block != nullptr) {
    b.blocks[block] = size;
    b.used += size;
  }
  return block;
}

void* budget_calloc(size_t count, size_t size) {
  Budget& b = budget();
  std::lock_guard<BudgetLock> hold(b.lock);
  if (!b.open) return g_calloc(count, size);
  if (size != 0 && count > kSoundDecodeLimit / size) {
    b.exceeded = true;
    return nullptr;
  }
  if (!fits(b, count * size)) return nullptr;
  void* block = g_calloc(count, size);
  if (block != nullptr) {
    b.blocks[block] = count * size;
    b.used += count * size;
  }
  return block;
}

void* budget_realloc(void* block, size_t size) {
  Budget& b = budget();
  std::lock_guard<BudgetLock> hold(b.lock);
  if (!b.open) return g_realloc(block, size);
  const auto known = block != nullptr ? b.blocks.find(block) : b.blocks.end();
  const size_t before = known != b.blocks.end() ? known->second : 0;
  // Refused before the call: a failed realloc leaves the old block as it was.
  if (size > before && !fits(b, size - before)) return nullptr;
  void* moved = g_realloc(block, size);
  if (moved == nullptr) return nullptr;
  if (known != b.blocks.end()) b.blocks.erase(known);
  b.blocks[moved] = size;
  b.used = b.used - before + size;
  return moved;
}

void budget_free(void* block) {
  Budget& b = budget();
  {
    std::lock_guard<BudgetLock> hold(b.lock);
    if (b.open && block != nullptr) {
      const auto known = b.blocks.find(block);
      if (known != b.blocks.end()) {
        b.used -= known->second;
        b.blocks.erase(known);
      }
    }
  }
  g_free(block);
}

void set_open(bool open) {
  Budget& b = budget();
  std::lock_guard<BudgetLock> hold(b.lock);
  b.open = open;
  b.used = 0;
  b.blocks.clear();
  if (open) b.exceeded = false;
}

}  // namespace

void install_decode_budget(const MixerLibrary& mixer) {
  if (g_installed) return;
  mixer.SDL_GetMemoryFunctions(&g_malloc, &g_calloc, &g_realloc, &g_free);
  // Every block goes on to SDL's own functions, so blocks taken before are freed alike.
  g_installed =
      mixer.SDL_SetMemoryFunctions(budget_malloc, budget_calloc, budget_realloc, budget_free) == 0;
}

DecodeBudget::DecodeBudget() {
  set_open(true);
}

DecodeBudget::~DecodeBudget() {
  set_open(false);
}

bool DecodeBudget::exceeded() const {
  Budget& b = budget();
  std::lock_guard<BudgetLock> hold(b.lock);
  return b.exceeded;
}
