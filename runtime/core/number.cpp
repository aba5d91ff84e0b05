// Number conversions: the signed and unsigned integer rules used at every command boundary, the
// ten-significant-digit text form, text to Number, and the 8-byte file image.
#include "runtime/core/number.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// printf's "%-#.*g" keeps the point and every trailing zero; the trimming below then gives the
// language's compact form: no leading zero before the point, no trailing zeros outside the
// exponent form, no bare point. Negative zero prints as "0" (the trimming alone would leave a
// lone "-", which reads back as 0 but looks like a fault on screen).
int number_to_text(Number value, char* out, int precision) {
  if (value == 0.0) {
    out[0] = '0';
    out[1] = '\0';
    return 1;
  }
  if (precision < 1) precision = 1;
  if (precision > 40) precision = 40;
  char text[96];
  int n = std::snprintf(text, sizeof text, "%-#.*g", precision, value);
  if (n < 0) n = 0;
  if (n > 63) n = 63;
  text[n] = '\0';

  char* digits = text[0] == '-' ? text + 1 : text;
  if (digits[0] == '0' && digits[1] == '.') {
    std::memmove(digits, digits + 1, std::strlen(digits + 1) + 1);
    --n;
  }
  char* exponent = std::strchr(text, 'e');
  if (!exponent) {
    while (n > 2 && text[n - 1] == '0') text[--n] = '\0';
    if (n > 0 && text[n - 1] == '.') text[--n] = '\0';
  } else if (exponent > text && exponent[-1] == '.') {
    std::memmove(exponent - 1, exponent, std::strlen(exponent) + 1);
    --n;
  }
  if (std::strcmp(text, ".0") == 0) {
    text[0] = '0';
    text[1] = '\0';
    n = 1;
  }
  if (n > 0 && text[n - 1] == '.') text[--n] = '\0';
  std::memcpy(out, text, static_cast<size_t>(n) + 1);
  return n;
}

Number text_to_number(const char* text) {
  if (!text || !*text) return 0.0;
  return std::strtod(text, nullptr);
}

// The file image keeps the high word first, each word little-endian: the layout the console's
// old-ABI floating point used for doubles, so saved files from either build read alike.
void number_to_bytes(Number value, uint8_t out[8]) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const uint32_t high = static_cast<uint32_t>(bits >> 32);
  const uint32_t low = static_cast<uint32_t>(bits);
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<uint8_t>(high >> (8 * i));
    out[4 + i] = static_cast<uint8_t>(low >> (8 * i));
  }
}

Number number_from_bytes(const uint8_t in[8]) {
  uint32_t high = 0, low = 0;
  for (int i = 0; i < 4; ++i) {
    high |= static_cast<uint32_t>(in[i]) << (8 * i);
    low |= static_cast<uint32_t>(in[4 + i]) << (8 * i);
  }
  const uint64_t bits = (static_cast<uint64_t>(high) << 32) | low;
  Number value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
