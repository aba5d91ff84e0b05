// Number conversions: the signed and unsigned rules, the ten-digit text form, text to Number,
// NUMBERFORMAT and the 8-byte file image.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "runtime/runtime.h"

namespace {

constexpr Number kNaN = std::numeric_limits<Number>::quiet_NaN();
constexpr Number kInf = std::numeric_limits<Number>::infinity();

// One input value, paired with its expected signed and unsigned conversions.
struct IntCase {
  Number value;
  int32_t as_signed;
  uint32_t as_unsigned;
};

// to_signed truncates toward zero and saturates at the 32-bit limits, so -3e10 gives INT32_MIN.
// to_unsigned gives 0 for anything not above zero and saturates at 4294967295. Both give 0 for NaN
// of either sign. A value like 2147483648.0 fits one type but not the other, so it tests the two
// limits separately.
TEST(NumberConversion, SignedAndUnsignedRules) {
  const IntCase cases[] = {
      {2.9, 2, 2},
      {-2.9, -2, 0},
      {-5.0, -5, 0},
      {-0.5, 0, 0},
      {3e10, 2147483647, 4294967295u},
      {-3e10, -2147483647 - 1, 0},
      {2147483647.9, 2147483647, 2147483647u},
      {2147483648.0, 2147483647, 2147483648u},
      {-2147483648.5, -2147483647 - 1, 0},
      {-2147483649.0, -2147483647 - 1, 0},
      {4294967295.5, 2147483647, 4294967295u},
      {4294967296.0, 2147483647, 4294967295u},
      {kNaN, 0, 0},
      {kInf, 2147483647, 4294967295u},
      {-kInf, -2147483647 - 1, 0},
      {-kNaN, 0, 0},
      {-0.0, 0, 0},
      {0.9999999999, 0, 0},
      {1.0, 1, 1},
      {-1.0, -1, 0},
      {4.9e-324, 0, 0},  // the smallest subnormal
      {65535.75, 65535, 65535u},
      {-2147483647.5, -2147483647, 0},
      {4503599627370497.0, 2147483647, 4294967295u},  // 2^52 + 1: no fraction bits left
      {1073741824.5, 1073741824, 1073741824u},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(to_signed(c.value), c.as_signed);
    EXPECT_EQ(to_unsigned(c.value), c.as_unsigned);
  }
}

// The conversions read the number's bits (the console converts in software); the rules as
// floating-point comparisons are the reference, over random bit patterns (every exponent) and
// random values around the limits.
TEST(NumberConversion, BitsAgreeWithTheComparisons) {
  // v != v holds only for NaN, which both references handle first.
  auto reference_signed = [](Number v) -> int32_t {
    if (v != v) return 0;
    if (v >= 2147483648.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
  };
  auto reference_unsigned = [](Number v) -> uint32_t {
    if (v != v || v <= 0.0) return 0;
    if (v >= 4294967296.0) return UINT32_MAX;
    return static_cast<uint32_t>(v);
  };
  // A fixed seed makes a failing value come back on the next run.
  std::mt19937_64 random(36);
  std::uniform_real_distribution<double> near_limits(-9e9, 9e9);
  for (int i = 0; i < 400000; ++i) {
    Number v;
    if (i % 2 == 0) {
      uint64_t bits = random();
      // Exponents near 2^0 .. 2^33 most of the time, where the shifts change.
      if (i % 4 == 0) bits = (bits & 0x800FFFFFFFFFFFFFull) | (uint64_t(1000 + i % 40) << 52);
      std::memcpy(&v, &bits, sizeof v);
    } else {
      v = near_limits(random);
      // Truncated values land exactly on integers, where the comparisons at the limits switch.
      if (i % 6 == 1) v = std::trunc(v);
    }
    ASSERT_EQ(to_signed(v), reference_signed(v)) << v;
    ASSERT_EQ(to_unsigned(v), reference_unsigned(v)) << v;
  }
}

// Also checks that the returned count equals the text's length; 64 bytes hold the longest row.
std::string text_of(Number v) {
  char out[64];
  const int n = number_to_text(v, out);
  EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
  return out;
}

// Ten significant digits are shown, with trailing zeros and a leading 0 dropped. The exponent
// form, with nine decimals, is used once a value needs more than ten integer digits or falls below
// 0.0001. So 9999999999 stays plain, while 99999999999 rounds to 1e11 and switches.
TEST(NumberToText, TenDigitTable) {
  const struct {
    Number value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {1.0, "1"},
      {320.0, "320"},
      {-7.0, "-7"},
      {1.5, "1.5"},
      {0.5, ".5"},
      {-0.5, "-.5"},
      {0.05, ".05"},
      {1.0 / 3.0, ".3333333333"},
      {2.0 / 3.0, ".6666666667"},
      {M_PI, "3.141592654"},
      {123456.789, "123456.789"},
      {1000000000.0, "1000000000"},
      {10000000000.0, "1.000000000e+10"},
      {0.00001, "1.000000000e-05"},
      // Beyond the table: the same rules at the edges of the two forms.
      {-10000000000.0, "-1.000000000e+10"},
      {0.0001, ".0001"},
      {-0.0001, "-.0001"},
      {9999999999.0, "9999999999"},
      {99999999999.0, "1.000000000e+11"},
      {100.0, "100"},
      {1e-300, "1.000000000e-300"},
      {2.5e-7, "2.500000000e-07"},
      {kInf, "inf"},
      // Negative zero: the trimming alone leaves "-"; it prints as zero does.
      {-0.0, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text_of(c.value), c.text);
  }
}

// Leading whitespace is skipped, and reading stops where the text can no longer extend a number,
// so "1e" gives 1 and "e5" gives 0.
TEST(TextToNumber, LongestNumericPrefix) {
  const struct {
    const char* text;
    Number value;
  } cases[] = {
      {"", 0.0},       {"abc", 0.0}, {"-", 0.0},         {" 42", 42.0},  {"1e3", 1000.0},
      {"12abc", 12.0}, {".5", 0.5},  {"-2.5e-1", -0.25}, {"\t+7 ", 7.0}, {"1e", 1.0},
      {"0x10", 16.0},  {"3.", 3.0},  {"e5", 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text_to_number(c.text), c.value);
  }
  EXPECT_EQ(text_to_number(nullptr), 0.0);
  EXPECT_TRUE(std::isinf(text_to_number("inf")));
  EXPECT_TRUE(std::isnan(text_to_number("nan")));
}

TEST(NumberToText, TextReadsBackWithinTenDigits) {
  for (Number v : {0.1, -123.25, 1.0 / 7.0, 6.02e23, 1e-12, 4294967295.0}) {
    SCOPED_TRACE(v);
    const Number back = text_to_number(text_of(v).c_str());
    // Ten printed digits leave a relative error of about 5e-10 at most, inside the 1e-9 bound.
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-9);
  }
}

// The high 32-bit word comes first, each word least significant byte first. For 1.0 =
// 0x3FF0000000000000, the high word 0x3FF00000 becomes 00 00 F0 3F.
TEST(NumberBytes, HighWordFirstEachLittleEndian) {
  const struct {
    Number value;
    uint8_t bytes[8];
  } cases[] = {
      {1.0, {0x00, 0x00, 0xF0, 0x3F, 0x00, 0x00, 0x00, 0x00}},
      {2.5, {0x00, 0x00, 0x04, 0x40, 0x00, 0x00, 0x00, 0x00}},
      {-0.0, {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00}},
      // 1/3 = 0x3FD5555555555555: the low word matters too.
      {1.0 / 3.0, {0x55, 0x55, 0xD5, 0x3F, 0x55, 0x55, 0x55, 0x55}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    uint8_t out[8];
    number_to_bytes(c.value, out);
    EXPECT_EQ(0, std::memcmp(out, c.bytes, 8));
    const Number back = number_from_bytes(c.bytes);
    // Bits are compared rather than values, so -0.0 must come back negative.
    EXPECT_EQ(0, std::memcmp(&back, &c.value, sizeof back));
  }
}

// NaN never equals itself, so the round trip is checked on raw bit patterns, payloads and sign
// bits included.
TEST(NumberBytes, RoundTripIsBitIdenticalNaNsIncluded) {
  const uint64_t patterns[] = {0x7FF8000000000001ull, 0xFFF0000000000123ull, 0x7FF0000000000000ull,
                               0x0000000000000001ull, 0x8000000000000000ull, 0x123456789ABCDEF0ull};
  for (uint64_t bits : patterns) {
    Number v;
    std::memcpy(&v, &bits, sizeof v);
    uint8_t image[8];
    number_to_bytes(v, image);
    const Number back = number_from_bytes(image);
    uint64_t back_bits;
    std::memcpy(&back_bits, &back, sizeof back_bits);
    EXPECT_EQ(back_bits, bits);
  }
}

// Width and decimals pass through the signed rule first (3.9 becomes 3, 1.9 becomes 1, NaN becomes
// 0), and a negative decimals count falls back to six places.
TEST(NumberFormat, PrintfFixedForm) {
  const struct {
    Number width, decimals, value;
    const char* text;
  } cases[] = {
      {8, 2, 3.14159, "    3.14"},
      {0, 0, 42.0, "42"},
      {-8, 2, 1.5, "1.50    "},  // a negative width left-aligns, as "%-8.2f" does
      {0, 3, -0.5, "-0.500"},
      {3.9, 1.9, 1.25, "1.2"},  // width and decimals by the signed rule; printf rounds half-even
      {kNaN, 2, 1.0, "1.00"},
      {0, -2, 1.5, "1.500000"},  // negative decimals: printf's default precision
      {0, 0, 1e20, "100000000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const RtString r = NUMBERFORMAT(c.width, c.decimals, c.value);
    EXPECT_STREQ(r.c_str(), c.text);
    EXPECT_EQ(r.length(), std::strlen(c.text));
  }
}

// Results over 255 bytes are refused with the empty text rather than cut or overrun.
TEST(NumberFormat, ResultsOver255BytesAreRefused) {
  // A result of exactly 255 bytes is the largest accepted.
  EXPECT_EQ(NUMBERFORMAT(255, 0, 1.0).length(), 255u);
  const struct {
    Number width, decimals, value;
  } refused[] = {
      {256, 0, 1.0},          {0, 300, 1.0},           {0, 0, 1e300},          {-100000, 0, 1.0},
      {2147483647.0, 0, 1.0}, {-2147483648.0, 0, 1.0}, {0, 2147483647.0, 1.0},
  };
  // Every row here would exceed 255 bytes, through its width, its precision or, for 1e300, its 301
  // integer digits.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.width);
    const RtString r = NUMBERFORMAT(c.width, c.decimals, c.value);
    EXPECT_EQ(r.length(), 0u);
    EXPECT_STREQ(r.c_str(), "");
  }
}

}  // namespace
