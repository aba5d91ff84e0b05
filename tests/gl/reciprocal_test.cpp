// The reciprocals the rasteriser and the 3D projection use instead of a division must be the
// exact floor a division gives (the pixels depend on every bit): checked against 64-bit
// division at the ends of the ranges, at the seed table's steps, and at many numbers between.
#include "gl/reciprocal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

TEST(Reciprocal, QuarterIsTheExactFloor) {
  std::vector<uint32_t> values = {0x80000000u, 0x80000001u, 0xFFFFFFFFu, 0xFFFFFFFEu,
                                  0xC0000000u, 0xAAAAAAAAu, 0xB504F333u};
  // Either side of each of the 256 seed steps, where the seed is farthest from the answer.
  for (uint32_t i = 0; i < 256; ++i) {
    const uint32_t step = 0x80000000u | (i << 23);
    values.insert(values.end(), {step, step + 1, step - 1, step + 0x7FFFFFu});
  }
  std::mt19937 random(62);
  for (int n = 0; n < 200000; ++n) values.push_back(0x80000000u | static_cast<uint32_t>(random()));
  for (uint32_t v : values) {
    if (v < 0x80000000u) continue;  // step - 1 of the first step
    ASSERT_EQ(gl::quarter_reciprocal(v), (uint64_t(1) << 62) / v) << v;
  }
}

TEST(Reciprocal, FortyIsTheExactFloor) {
  std::vector<uint32_t> values = {513, 514, 1000, 32768, 65536, 65537, (1u << 28) - 1, 1u << 28};
  for (uint32_t p = 10; p <= 28; ++p) values.insert(values.end(), {1u << p, (1u << p) - 1});
  std::mt19937 random(40);
  for (int n = 0; n < 200000; ++n) values.push_back(513 + random() % ((1u << 28) - 512));
  for (uint32_t d : values) {
    ASSERT_EQ(static_cast<uint64_t>(gl::reciprocal_40(d)), (uint64_t(1) << 40) / d) << d;
  }
}

}  // namespace
