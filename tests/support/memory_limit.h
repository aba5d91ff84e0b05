// Caps the address space of the calling process (meant for a death test's child), so that a
// reader which commits memory for a size it has not checked fails the test instead of quietly
// using it: the console has 64 MB in all. The sanitizers reserve terabytes of shadow memory up
// front, so under them the cap is left off and the test checks the outcome alone.
#pragma once

#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>

namespace test_support {

#if defined(__SANITIZE_ADDRESS__)
#define QUORVEX_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEX_TEST_UNDER_ASAN 1
#endif
#endif

// Address space in use now, in bytes (0 when it cannot be told).
inline uint64_t address_space_in_use() {
  unsigned long pages = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
  std::fclose(statm);
  return static_cast<uint64_t>(pages) * 4096u;
}

// The most address space the process has had at once (VmPeak), in bytes; 0 when unknown. A
// test run in a fresh process (the "threadsafe" death-test style) compares it before and after
// a call to see how much the call committed at its height.
inline uint64_t peak_address_space() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  unsigned long kib = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmPeak: %lu kB", &kib) == 1) break;
  }
  std::fclose(status);
  return static_cast<uint64_t>(kib) * 1024u;
}

// Allows `headroom` bytes beyond what is in use; false when no cap was set (sanitizers).
inline bool cap_address_space(uint64_t headroom) {
#ifdef QUORVEX_TEST_UNDER_ASAN
  (void)headroom;
  return false;
#else
  const uint64_t in_use = address_space_in_use();
  if (in_use == 0) return false;
  const rlimit limit{in_use + headroom, in_use + headroom};
  if (setrlimit(RLIMIT_AS, &limit) != 0) return false;
  // A user-mode emulator accepts the limit but keeps it from its own mappings, so the cap only
  // counts once a mapping past it is refused.
  void* past = mmap(nullptr, static_cast<size_t>(headroom) * 2, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (past == MAP_FAILED) return true;
  munmap(past, static_cast<size_t>(headroom) * 2);
  return false;
#endif
}

}  // namespace test_support
