// Newton's method from a table, then a remainder check that makes the answer exact whatever
// the last step's rounding.
#include "gl/reciprocal.h"

#include <array>

namespace gl {

namespace {

// 2^24 / (256 + i + 1/2), rounded: 2^62 / v to nine bits for the v whose eight bits below the
// leading one are i (in the middle of that range, so the error is at most half a step either way).
constexpr std::array<uint16_t, 256> kSeed = [] {
  std::array<uint16_t, 256> seed{};
  for (uint32_t i = 0; i < 256; ++i) {
    const uint32_t d = 2 * (256 + i) + 1;  // (256 + i + 1/2) * 2
    seed[i] = static_cast<uint16_t>(((uint32_t(1) << 25) + d / 2) / d);
  }
  return seed;
}();

constexpr uint64_t kQuarter = uint64_t(1) << 62;

}  // namespace

uint32_t quarter_reciprocal(uint32_t v) {
  // y within 2^-9 of 2^62 / v, then two steps y += y (2^62 - v y) / 2^62: each squares the
  // error, to 2^-18 and then to within a few units. The error term e is scaled into 32 bits
  // before its product with y, so each step is two 32 x 32 -> 64 multiplications.
  uint32_t y = static_cast<uint32_t>(kSeed[(v >> 23) & 0xFF]) << 15;
  // |e| < 2^54 here: e / 2^31 fits 32 bits, and y times it fits 64.
  int64_t e = static_cast<int64_t>(kQuarter - uint64_t{v} * y);
  y = static_cast<uint32_t>(static_cast<int64_t>(y) +
                            ((static_cast<int64_t>(y) * static_cast<int32_t>(e >> 31)) >> 31));
  // |e| < 2^46 here: e / 2^20 fits 32 bits.
  e = static_cast<int64_t>(kQuarter - uint64_t{v} * y);
  y = static_cast<uint32_t>(static_cast<int64_t>(y) +
                            ((static_cast<int64_t>(y) * static_cast<int32_t>(e >> 20)) >> 42));
  // The exact floor: 0 <= 2^62 - v y < v. y is within a few units of it, and at most 2^31 + a
  // few, so v y stays below 2^64 and the remainder within 64 signed bits.
  int64_t rest = static_cast<int64_t>(kQuarter - uint64_t{v} * y);
  while (rest < 0) {
    --y;
    rest += v;
  }
  while (rest >= static_cast<int64_t>(v)) {
    ++y;
    rest -= v;
  }
  return y;
}

int32_t reciprocal_40(uint32_t d) {
  // d brought to 32 significant bits: 2^40 / d = 2^(40 + s) / (d 2^s), and the floor of a floor
  // divided by a power of two is the floor of the whole.
  const int s = __builtin_clz(d);  // 3 .. 22
  return static_cast<int32_t>(quarter_reciprocal(d << s) >> (22 - s));
}

}  // namespace gl
