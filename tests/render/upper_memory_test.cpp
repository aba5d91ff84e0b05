// The upper-memory allocator: block rounding, first fit, reserved runs, foreign frees.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/memory/upper_memory.h"
#include "support/emulated_test_board.h"

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

class UpperMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hwtest::emulated_board();
    // A fresh block table: the next mapping starts with only the reserved runs.
    release_upper_memory();
    testing::internal::CaptureStdout();
    map_upper_memory();
    first_lines_ = testing::internal::GetCapturedStdout();
  }
  std::string first_lines_;
};

TEST_F(UpperMemoryTest, MapsOnceAndReportsTheBase) {
  EXPECT_THAT(first_lines_, MatchesRegex("Got /dev/mem at 0x[0-9a-f]+\n"));
  uint8_t* base = upper_base();
  ASSERT_NE(base, nullptr);
  testing::internal::CaptureStdout();
  map_upper_memory();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(upper_base(), base);
  // Upper memory is the physical memory the emulated blitter sees.
  EXPECT_EQ(upper_physical(base), 0x02000000u);
  base[5] = 0x5A;
  EXPECT_EQ(hwtest::emulated_board().phys_to_host(0x02000005)[0], 0x5A);
}

TEST_F(UpperMemoryTest, SizesRoundToWholeKilobyteBlocks) {
  struct Case {
    uint32_t size;
    int32_t blocks;
  };
  for (Case c : {Case{1, 1}, Case{1024, 1}, Case{1025, 2}, Case{153600, 150}}) {
    void* p = UpperMalloc(c.size);
    ASSERT_NE(p, nullptr) << c.size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 1024, 0u);
    EXPECT_EQ(GetUpperSize(p), c.blocks * 1024) << c.size;
    UpperFree(p);
  }
}

TEST_F(UpperMemoryTest, ZeroBytesWrapsToTooMuchAndFails) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(UpperMalloc(0), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "UpperMalloc out of mem!");
}

TEST_F(UpperMemoryTest, FirstFitReusesAFreedRun) {
  void* a = UpperMalloc(4096);
  void* b = UpperMalloc(4096);
  void* c = UpperMalloc(4096);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(static_cast<uint8_t*>(b) - static_cast<uint8_t*>(a), 4096);
  UpperFree(a);
  void* same = UpperMalloc(4096);
  EXPECT_EQ(same, a);
  UpperFree(same);
  void* smaller = UpperMalloc(1000);
  EXPECT_EQ(smaller, a);
  void* larger = UpperMalloc(8192);
  // Does not fit the 3 blocks left before b: goes after c.
  EXPECT_EQ(larger, static_cast<uint8_t*>(c) + 4096);
  for (void* p : {smaller, b, c, larger}) UpperFree(p);
}

TEST_F(UpperMemoryTest, ReservedRunsAreNeverHandedOut) {
  uint8_t* base = upper_base();
  std::vector<void*> taken;
  // Large runs first, then every single block that is left.
  testing::internal::CaptureStdout();
  while (void* p = UpperMalloc(1024 * 1024)) taken.push_back(p);
  while (void* p = UpperMalloc(1024)) taken.push_back(p);
  testing::internal::GetCapturedStdout();
  for (void* p : taken) {
    const uint32_t phys = upper_physical(p);
    const uint32_t end = phys + uint32_t(GetUpperSize(p));
    auto overlaps = [&](uint32_t lo, uint32_t hi) { return phys < hi && end > lo; };
    EXPECT_FALSE(overlaps(0x03000000, 0x03080000)) << std::hex << phys;
    EXPECT_FALSE(overlaps(0x03101000, 0x03126800)) << std::hex << phys;
    EXPECT_FALSE(overlaps(0x03381000, 0x033A6800)) << std::hex << phys;
    EXPECT_FALSE(overlaps(0x03600000, 0x03608000)) << std::hex << phys;
  }
  // 32768 blocks minus the 844 reserved ones.
  uint64_t total = 0;
  for (void* p : taken) total += uint64_t(GetUpperSize(p));
  EXPECT_EQ(total, uint64_t(32768 - 844) * 1024);
  for (void* p : taken) UpperFree(p);
  EXPECT_EQ(UpperMalloc(1), base);
}

TEST_F(UpperMemoryTest, ARunPastTheLastBlockDoesNotFit) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(UpperMalloc(0x02000000), nullptr);  // all 32 MB cannot be free: runs are reserved
  EXPECT_EQ(UpperMalloc(0x01200000), nullptr);  // 18 MB: no gap that large
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "UpperMalloc out of mem!UpperMalloc out of mem!");
  void* p = UpperMalloc(0x01000000);  // 16 MB: exactly the room below the first reserved run
  EXPECT_EQ(p, upper_base());
  UpperFree(p);
}

TEST_F(UpperMemoryTest, ForeignAndMisalignedPointersAreReported) {
  int local = 0;
  void* p = UpperMalloc(3000);
  ASSERT_NE(p, nullptr);

  testing::internal::CaptureStderr();
  UpperFree(&local);
  EXPECT_EQ(GetUpperSize(&local), -1);
  const std::string foreign = testing::internal::GetCapturedStderr();
  EXPECT_THAT(foreign, MatchesRegex("UpperFree of not UpperMalloced mem: 0x[0-9a-f]+\n"
                                    "GetUpperSize of not UpperMalloced mem: 0x[0-9a-f]+\n"));
  EXPECT_EQ(GetUpperSize(p), 3072);  // nothing changed

  testing::internal::CaptureStderr();
  UpperFree(static_cast<uint8_t*>(p) + 8);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), MatchesRegex("delete error: 0x[0-9a-f]+\n"));
  // The block's entry is cleared anyway: the run is free again.
  EXPECT_EQ(GetUpperSize(p), 0);
  EXPECT_EQ(UpperMalloc(3000), p);
  UpperFree(p);
}

}  // namespace
