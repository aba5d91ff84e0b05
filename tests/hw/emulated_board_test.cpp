// The emulated console's own behaviour: its clock, its devices, the blitter's refusal of
// operations outside memory, and the SD-card folder rule.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/emulated_test_board.h"
#include "support/temp_folder.h"

namespace {

using namespace hw;
using namespace hw::reg;

TEST(EmulatedClock, VirtualTimeMovesAtEveryReadingAndSleep) {
  EmulatedOptions o;
  o.clock = ClockMode::Virtual;
  o.virtual_step_us = 10;
  EmulatedBoard b(o);
  const int64_t t0 = b.now_us();
  EXPECT_EQ(t0, o.virtual_start_us);
  EXPECT_EQ(b.time_of_day_us(), t0 + 10);
  EXPECT_EQ(b.time_of_day_us(), t0 + 20);
  EXPECT_EQ(b.now_us(), t0 + 20);  // looking does not move it
  b.sleep_us(5000);
  EXPECT_EQ(b.now_us(), t0 + 5020);
  const int fd = b.open_device(Device::Buttons);
  uint32_t word = 1;
  EXPECT_EQ(b.read_device(fd, &word, 4), 4);
  EXPECT_EQ(word, 0u);  // no front-end: nothing pressed
  EXPECT_GT(b.now_us(), t0 + 5020);
  const int64_t t1 = b.now_us();
  b.advance_clock(1000000);
  EXPECT_EQ(b.now_us(), t1 + 1000000);

  // A busy loop waiting for a 60th of a second ends, and two boards agree on every reading.
  EmulatedBoard a(o), c(o);
  const int64_t start = a.time_of_day_us();
  int spins = 0;
  while (a.time_of_day_us() - start < 16667) ++spins;
  for (int i = 0; i <= spins + 1; ++i) c.time_of_day_us();
  EXPECT_EQ(a.now_us(), c.now_us());
}

TEST(EmulatedClock, RealTimeFollowsTheWallClock) {
  EmulatedBoard b;
  const int64_t t0 = b.time_of_day_us();
  b.advance_clock(10'000'000);  // no effect on a real clock
  b.sleep_us(2000);
  const int64_t t1 = b.time_of_day_us();
  EXPECT_GE(t1 - t0, 2000);
  EXPECT_LT(t1 - t0, 5'000'000);
}

TEST(EmulatedDevices, TouchSamplesAreRawWm97xxRecords) {
  EmulatedBoard b;
  hwtest::ScriptFrontend f;
  b.set_frontend(&f);
  const int touch = b.open_device(Device::Touch);
  ASSERT_GE(touch, 0);
  f.next.pen_down = true;
  f.next.raw_x = 1234;
  f.next.raw_y = 2345;
  f.next.pressure = 77;
  uint16_t sample[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(b.read_device(touch, sample, 16), 16);
  EXPECT_EQ(sample[0], 77);
  EXPECT_EQ(sample[1], 1234);
  EXPECT_EQ(sample[2], 2345);
  for (int i = 3; i < 8; ++i) EXPECT_EQ(sample[i], 0);
  f.next.pen_down = false;
  f.next.raw_x = f.next.raw_y = 0;
  EXPECT_EQ(b.read_device(touch, sample, 16), 16);
  EXPECT_EQ(sample[0], 0);
  EXPECT_EQ(sample[1], 1234);  // where the pen left
  b.close_device(touch);
  EXPECT_EQ(b.read_device(touch, sample, 16), -1);

  b.set_model(Model::F100);
  EXPECT_LT(b.open_device(Device::Touch), 0);
  std::string text;
  EXPECT_FALSE(b.read_calibration(text));
  b.set_calibration("1 2 3");
  EXPECT_TRUE(b.read_calibration(text));
  EXPECT_EQ(text, "1 2 3");
}

TEST(EmulatedBlitter, OperationsOutsideUpperMemoryAreRefused) {
  EmulatedBoard b;
  b.blitter_write32(0x00, 0x20);
  b.blitter_write32(0x04, 0x03FFFF00);  // 240 rows of 640 bytes run past the end
  b.blitter_write32(0x08, 640);
  b.blitter_write32(0x24, 0xFFFF);
  b.blitter_write32(0x2C, 0x00F00140);
  b.blitter_write32(0x30, 0x7F0);
  b.blitter_write32(0x34, 1);
  EXPECT_EQ(b.blit_faults(), 1u);
  EXPECT_EQ(b.blitter_read32(0x34) & 1, 0u);
  // The same fill inside memory runs.
  b.blitter_write32(0x04, 0x03381000);
  b.blitter_write32(0x34, 1);
  EXPECT_EQ(b.blit_faults(), 1u);
  EXPECT_EQ(b.phys_to_host(0x03381000 + 153598)[0], 0xFF);
  EXPECT_EQ(b.phys_to_host(0x03381000 + 153600)[0], 0x00);
}

// A raster operation the engine never writes still follows the common encoding:
// 0x66 is source XOR destination.
TEST(EmulatedBlitter, GeneralRasterOperations) {
  EmulatedBoard b;
  uint8_t* mem = b.phys_to_host(0x02000000);
  const uint16_t src = 0x0FF0, dst = 0x3C3C;
  std::memcpy(mem, &src, 2);
  std::memcpy(mem + 4, &dst, 2);
  b.blitter_write32(0x04, 0x02000004);
  b.blitter_write32(0x10, 0x02000000);
  b.blitter_write32(0x2C, 0x00010001);
  b.blitter_write32(0x30, 0x66);
  b.blitter_write32(0x34, 1);
  uint16_t out;
  std::memcpy(&out, mem + 4, 2);
  EXPECT_EQ(out, src ^ dst);
}

// The keyed copy against a pixel-by-pixel model: rows in order, each row's source read whole
// before the row is written (as the plain copy's memmove does), and every pixel equal to the key
// left as it was. Widths around the copy's block sizes, half-word starts, strides wider than the
// rectangle, and sources and destinations overlapping in either direction.
TEST(EmulatedBlitter, KeyedCopyMatchesAPixelModel) {
  EmulatedBoard b;
  constexpr uint32_t kBase = kUpperPhys + 0x10000;  // a window of 128 K pixels
  auto* mem = reinterpret_cast<uint16_t*>(b.phys_to_host(kBase));
  struct Case {
    uint32_t w, h, src, dst, src_stride, dst_stride;  // positions and strides in pixels
    uint16_t key;
  };
  std::vector<Case> cases = {
      {1, 1, 0, 1000, 1, 1, 0xF81F},
      {7, 2, 1, 1001, 7, 320, 0xF81F},
      {8, 3, 0, 1000, 8, 9, 0x0000},
      {9, 2, 3, 2003, 9, 11, 0xFFFF},
      {31, 2, 1, 3000, 31, 40, 0x1234},
      {32, 2, 2, 3001, 33, 32, 0x8000},
      {33, 3, 5, 4000, 40, 33, 0x0001},
      {320, 4, 0, 8000, 320, 320, 0xF81F},
      {320, 240, 0, 0x8000, 320, 320, 0x7BEF},
      // overlapping: the destination one pixel after, one before, a block after, a block and a
      // pixel before, in place, and a row down (with and without a gap between rows) so that
      // later rows read what earlier ones wrote
      {100, 3, 500, 501, 120, 120, 0x0BAD},
      {100, 3, 501, 500, 120, 120, 0x0BAD},
      {100, 3, 500, 508, 120, 120, 0x0BAD},
      {100, 3, 533, 500, 120, 120, 0x0BAD},
      {100, 3, 500, 500, 120, 120, 0x0BAD},
      {50, 6, 700, 760, 60, 60, 0x0BAD},
      {40, 4, 100, 140, 40, 40, 0x0BAD},
  };
  std::mt19937 rng(17);
  auto pick = [&](uint32_t n) { return uint32_t(rng() % n); };
  for (int i = 0; i < 300; ++i) {
    Case c{1 + pick(90), 1 + pick(5), pick(400), pick(400), 0, 0, uint16_t(rng())};
    c.src_stride = c.w + pick(20);
    c.dst_stride = c.w + pick(20);
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    // Near misses of the key (one bit off, at either end of the word) beside key pixels.
    const uint16_t near[] = {c.key, c.key, uint16_t(c.key ^ 1), uint16_t(c.key ^ 0x8000),
                             uint16_t(c.key ^ 0x0100)};
    const size_t used =
        std::max(c.src + (c.h - 1) * c.src_stride, c.dst + (c.h - 1) * c.dst_stride) + c.w + 16;
    for (size_t i = 0; i < used; ++i) mem[i] = pick(3) ? uint16_t(rng()) : near[pick(5)];
    std::vector<uint16_t> want(mem, mem + used);
    for (uint32_t y = 0; y < c.h; ++y) {
      const uint16_t* s = &want[c.src + y * c.src_stride];
      const std::vector<uint16_t> row(s, s + c.w);
      for (uint32_t x = 0; x < c.w; ++x)
        if (row[x] != c.key) want[c.dst + y * c.dst_stride + x] = row[x];
    }
    const uint32_t src = kBase + c.src * 2, dst = kBase + c.dst * 2;
    b.blitter_write32(kBlitDstCtrl, (dst & 2) ? kHalfBit : 0);
    b.blitter_write32(kBlitDstAddr, dst & ~3u);
    b.blitter_write32(kBlitDstStride, c.dst_stride * 2);
    b.blitter_write32(kBlitSrcCtrl, (src & 2) ? kHalfBit : 0);
    b.blitter_write32(kBlitSrcAddr, src & ~3u);
    b.blitter_write32(kBlitSrcStride, c.src_stride * 2);
    b.blitter_write32(kBlitSize, c.h << 16 | c.w);
    b.blitter_write32(kBlitOperation, uint32_t(c.key) << 16 | kOpCopyKeyed);
    b.blitter_write32(kBlitStart, 1);
    for (size_t i = 0; i < used; ++i)
      ASSERT_EQ(mem[i], want[i]) << "pixel " << i << " of a " << c.w << "x" << c.h << " copy from "
                                 << c.src << " to " << c.dst << " key " << c.key;
  }
  EXPECT_EQ(b.blit_faults(), 0u);
}

class SdFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* v = std::getenv("QUORVEX_SD")) saved_sd_ = v;
    if (const char* v = std::getenv("TMPDIR")) saved_tmp_ = v;
    ASSERT_FALSE(tmp_.empty());
  }
  void TearDown() override {
    restore("QUORVEX_SD", saved_sd_);
    restore("TMPDIR", saved_tmp_);
  }
  static void restore(const char* name, const std::optional<std::string>& v) {
    if (v)
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
  }
  std::optional<std::string> saved_sd_, saved_tmp_;
  test_support::TempFolder folder_{"quorvex-sdtest"};
  std::string tmp_ = folder_.path();
};

TEST_F(SdFolderTest, EnvironmentOverrides) {
  setenv("QUORVEX_SD", "/some/where", 1);
  EXPECT_EQ(default_sd_folder(), "/some/where/");
  setenv("QUORVEX_SD", "/some/where/", 1);
  EXPECT_EQ(default_sd_folder(), "/some/where/");
}

TEST_F(SdFolderTest, FallsBackToAPrivateTemporaryFolder) {
  if (access("/mnt/sd", W_OK) == 0) GTEST_SKIP() << "/mnt/sd is writable here";
  unsetenv("QUORVEX_SD");
  setenv("TMPDIR", (tmp_ + "/").c_str(), 1);
  const std::string folder = default_sd_folder();
  EXPECT_EQ(folder, tmp_ + "/quorvex-sd-" + std::to_string(getuid()) + "/");
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A name someone planted as a link is not used.
  const std::string planted = tmp_ + "/quorvex-sd-" + std::to_string(getuid());
  std::system(("rm -rf '" + planted + "'").c_str());
  ASSERT_EQ(symlink("/", planted.c_str()), 0);
  const std::string other = default_sd_folder();
  EXPECT_NE(other, planted + "/");
  EXPECT_EQ(other.rfind(tmp_ + "/quorvex-sd-", 0), 0u);
  ASSERT_EQ(lstat(other.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

}  // namespace
