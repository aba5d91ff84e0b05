// Number: the game language's only numeric type, and its conversions to integers and text.
#pragma once

#include <cstdint>

using Number = double;

namespace number_detail {

// |value| truncated, read from the number's bits: the console has no floating-point unit, and
// the comparisons and the conversion each cost a library call there. `limit_exponent` is where
// saturation starts (31 or 32); at or past it, `saturated` is set instead.
inline uint32_t truncated_magnitude(Number value, int limit_exponent, bool& negative,
                                    bool& saturated, bool& nan) {
  uint64_t bits;
  __builtin_memcpy(&bits, &value, sizeof bits);
  const auto high = static_cast<uint32_t>(bits >> 32), low = static_cast<uint32_t>(bits);
  const int exponent = static_cast<int>((high >> 20) & 0x7FF);
  negative = (high >> 31) != 0;
  nan = exponent == 0x7FF && ((high & 0xFFFFF) != 0 || low != 0);
  saturated = exponent - 1023 >= limit_exponent;     // infinities too
  if (exponent < 1023 || saturated) return 0;        // below 1: truncates to 0
  const int e = exponent - 1023;                     // the value is 1.m x 2^e, e < 32
  const uint32_t top = (high & 0xFFFFF) | 0x100000;  // the significand's upper 21 bits
  if (e <= 20) return top >> (20 - e);
  return (top << (e - 20)) | (low >> (52 - e));
}

}  // namespace number_detail

// Truncate toward zero, saturate at the 32-bit limits, NaN gives 0. Inline: every array
// subscript goes through it.
inline int32_t to_signed(Number value) {
  bool negative, saturated, nan;
  const uint32_t magnitude =
      number_detail::truncated_magnitude(value, 31, negative, saturated, nan);
  if (nan) return 0;
  if (saturated) return negative ? INT32_MIN : INT32_MAX;
  return negative ? static_cast<int32_t>(0u - magnitude) : static_cast<int32_t>(magnitude);
}
// Negative gives 0, truncate toward zero, saturate at 4294967295, NaN gives 0.
inline uint32_t to_unsigned(Number value) {
  bool negative, saturated, nan;
  const uint32_t magnitude =
      number_detail::truncated_magnitude(value, 32, negative, saturated, nan);
  if (nan || negative) return 0;
  return saturated ? UINT32_MAX : magnitude;
}

// Ten-significant-digit text of a number with the engine's trimming rules; `out` holds >= 64 bytes.
// Returns the byte count written (without the terminator).
int number_to_text(Number value, char* out, int precision = 10);
// Longest numeric prefix in the platform's strtod syntax; 0 when there is none.
Number text_to_number(const char* text);

// The 8-byte file image of a Number: high word first, each word little-endian.
void number_to_bytes(Number value, uint8_t out[8]);
Number number_from_bytes(const uint8_t in[8]);

inline Number truth(bool value) {
  return value ? 1.0 : 0.0;
}
