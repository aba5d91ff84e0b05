// Number: the game language's only numeric type, and its conversions to integers and text.
#pragma once

#include <cstdint>

using Number = double;

// Truncate toward zero, saturate at the 32-bit limits, NaN gives 0. Inline: every array
// subscript goes through it.
inline int32_t to_signed(Number value) {
  if (value != value) return 0;  // NaN
  if (value >= 2147483648.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}
// Negative gives 0, truncate toward zero, saturate at 4294967295, NaN gives 0.
inline uint32_t to_unsigned(Number value) {
  if (value != value || value <= 0.0) return 0;
  if (value >= 4294967296.0) return UINT32_MAX;
  return static_cast<uint32_t>(value);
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
