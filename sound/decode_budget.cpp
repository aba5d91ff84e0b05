// Counting SDL's allocations while a sound decodes (see decode_budget.h).
//
// The count is of bytes taken less bytes given back while the budget is open, by the sizes the C
// library reports for its blocks. Blocks freed meanwhile that were taken before only lower the
// count, which errs toward letting a file load; the mixer's audio thread allocates next to
// nothing while it mixes, so its share is not told apart.
#include "sound/decode_budget.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>

#include "sound/mixer_library.h"

namespace {

SDL_malloc_func g_malloc = nullptr;
SDL_calloc_func g_calloc = nullptr;
SDL_realloc_func g_realloc = nullptr;
SDL_free_func g_free = nullptr;
bool g_installed = false;

std::atomic<bool> g_open{false};
std::atomic<bool> g_exceeded{false};
std::atomic<size_t> g_used{0};

// Adds `bytes` to the count unless that would pass the limit.
bool charge(size_t bytes) {
  size_t used = g_used.load();
  do {
    if (bytes > kSoundDecodeLimit - used) {
      g_exceeded = true;
      return false;
    }
  } while (!g_used.compare_exchange_weak(used, used + bytes));
  return true;
}

void refund(size_t bytes) {
  size_t used = g_used.load();
  while (!g_used.compare_exchange_weak(used, used > bytes ? used - bytes : 0)) {
  }
}

void* budget_malloc(size_t size) {
  if (!g_open) return g_malloc(size);
  if (size > kSoundDecodeLimit) {
    g_exceeded = true;
    return nullptr;
  }
  void* block = g_malloc(size);
  if (block != nullptr && !charge(malloc_usable_size(block))) {
    g_free(block);
    return nullptr;
  }
  return block;
}

void* budget_calloc(size_t count, size_t size) {
  if (!g_open) return g_calloc(count, size);
  if (size != 0 && count > kSoundDecodeLimit / size) {
    g_exceeded = true;
    return nullptr;
  }
  void* block = g_calloc(count, size);
  if (block != nullptr && !charge(malloc_usable_size(block))) {
    g_free(block);
    return nullptr;
  }
  return block;
}

void* budget_realloc(void* block, size_t size) {
  if (!g_open) return g_realloc(block, size);
  const size_t before = block != nullptr ? malloc_usable_size(block) : 0;
  // Refused before the call: a failed realloc leaves the old block as it was.
  if (size > before && !charge(size - before)) return nullptr;
  void* grown = g_realloc(block, size);
  if (size > before) refund(size - before);
  if (grown == nullptr) return nullptr;
  const size_t after = malloc_usable_size(grown);
  if (after > before) {
    g_used += after - before;
  } else {
    refund(before - after);
  }
  return grown;
}

void budget_free(void* block) {
  if (g_open && block != nullptr) refund(malloc_usable_size(block));
  g_free(block);
}

}  // namespace

void install_decode_budget(const MixerLibrary& mixer) {
  if (g_installed) return;
  mixer.SDL_GetMemoryFunctions(&g_malloc, &g_calloc, &g_realloc, &g_free);
  // The sizes are read back with malloc_usable_size: only blocks of the C library's malloc.
  if (g_malloc != &::malloc || g_calloc != &::calloc || g_realloc != &::realloc ||
      g_free != &::free)
    return;
  if (mixer.SDL_SetMemoryFunctions(budget_malloc, budget_calloc, budget_realloc, budget_free) != 0)
    return;
  g_installed = true;
}

DecodeBudget::DecodeBudget() {
  g_used = 0;
  g_exceeded = false;
  g_open = true;
}

DecodeBudget::~DecodeBudget() {
  g_open = false;
}

bool DecodeBudget::exceeded() const {
  return g_exceeded;
}
