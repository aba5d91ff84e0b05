// RtString: the memory policy (shared empty text, 512-byte steps, never shrinking, no sharing),
// construction, assignment, appending, concatenation and comparison.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>

#include "runtime/engine.h"
#include "runtime/runtime.h"

namespace {

// Globals of the game are valid before any static initialiser runs.
constinit RtString global_text;
constinit RtArray<Number> global_numbers;
constinit RtArray<RtString> global_texts;

TEST(RtString, GlobalsStartEmptyWithoutAnInitialiser) {
  EXPECT_EQ(global_text.length(), 0u);
  EXPECT_STREQ(global_text.c_str(), "");
  EXPECT_EQ(global_numbers.data, nullptr);
  EXPECT_EQ(global_texts.dims, 0);
}

TEST(RtString, DefaultIsTheSharedEmptyText) {
  RtString a, b;
  EXPECT_EQ(a.length(), 0u);
  EXPECT_EQ(a.capacity(), 0u);
  EXPECT_STREQ(a.c_str(), "");
  EXPECT_EQ(a.data(), b.data());  // one shared empty text, nothing allocated
}

TEST(RtString, ReserveRoundsUpInStepsOf512) {
  const struct {
    uint32_t request;
    uint32_t capacity;
  } cases[] = {{0, 512}, {1, 512}, {511, 512}, {512, 1024}, {1023, 1024}, {1024, 1536}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    RtString s;
    s.reserve(c.request);
    EXPECT_EQ(s.capacity(), c.capacity);
    EXPECT_EQ(s.length(), 0u);
    EXPECT_STREQ(s.c_str(), "");
  }
  RtString s("keep me");
  s.reserve(2000);
  EXPECT_EQ(s.capacity(), 2048u);
  s.reserve(10);  // smaller requests change nothing
  EXPECT_EQ(s.capacity(), 2048u);
  EXPECT_STREQ(s.c_str(), "keep me");
}

// Capacity and length after the edge cases of the memory policy.
TEST(RtString, CapacityAfterOperations) {
  RtString big(std::string(600, 'x').c_str());
  EXPECT_EQ(big.capacity(), 1024u);
  big = "";
  EXPECT_EQ(big.capacity(), 1024u);  // never shrinks
  EXPECT_EQ(big.length(), 0u);

  RtString from_empty("");
  EXPECT_EQ(from_empty.capacity(), 512u);  // constructing from a text always reserves
  const RtString empty;
  RtString copy_of_empty(empty);
  EXPECT_EQ(copy_of_empty.capacity(), 512u);
  RtString assigned;
  assigned = RtString();
  EXPECT_EQ(assigned.capacity(), 512u);

  RtString grow;
  for (uint32_t i = 1; i <= 1100; ++i) {
    grow += "y";
    const uint32_t expected = i < 512 ? 512u : i < 1024 ? 1024u : 1536u;
    ASSERT_EQ(grow.capacity(), expected) << "length " << i;
    ASSERT_EQ(grow.length(), i);
  }
}

TEST(RtString, CopiesOwnTheirBytes) {
  RtString a("Babbo");
  RtString b(a);
  RtString c;
  c = a;
  EXPECT_NE(a.data(), b.data());
  EXPECT_NE(a.data(), c.data());
  b += "!";
  EXPECT_STREQ(a.c_str(), "Babbo");
  EXPECT_STREQ(b.c_str(), "Babbo!");

  RtString moved(std::move(b));
  EXPECT_STREQ(moved.c_str(), "Babbo!");
  EXPECT_EQ(b.capacity(), 0u);  // NOLINT: the moved-from text is the shared empty text again
  EXPECT_EQ(b.length(), 0u);
}

TEST(RtString, AppendingATextToItself) {
  RtString s("abc");
  s += s;
  EXPECT_STREQ(s.c_str(), "abcabc");
  // Across a step the buffer moves while its own bytes are the source.
  RtString long_text(std::string(300, 'q').c_str());
  long_text += long_text;
  EXPECT_EQ(long_text.length(), 600u);
  EXPECT_EQ(std::string(long_text.c_str()), std::string(600, 'q'));
  // A text assigned a part of itself.
  RtString part("0123456789");
  part = part.c_str() + 4;
  EXPECT_STREQ(part.c_str(), "456789");
}

TEST(RtString, NumberAndIntegerForms) {
  const struct {
    RtString text;
    const char* expected;
  } cases[] = {
      {RtString(42), "42"},
      {RtString(-7), "-7"},
      {RtString(INT32_MIN), "-2147483648"},
      {RtString(0.5), ".5"},
      {RtString(320.0), "320"},
      {RtString(1e10), "1.000000000e+10"},
      {RtString(1.5f), "1.5"},
      {RtString(0.1f), ".1000000015"},  // widened to double first
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.text.c_str(), c.expected);
    EXPECT_EQ(c.text.capacity(), 512u);
  }
  RtString s("old");
  s = 12;
  EXPECT_STREQ(s.c_str(), "12");
  s = 2.25;
  EXPECT_STREQ(s.c_str(), "2.25");
  s += 3;
  s += 0.5;
  EXPECT_STREQ(s.c_str(), "2.253.5");
}

TEST(RtString, ConcatenationLeavesOperandsAlone) {
  const RtString n("n=");
  const RtString x("x");
  EXPECT_STREQ((n + 3).c_str(), "n=3");
  EXPECT_STREQ((n + 0.5).c_str(), "n=.5");
  EXPECT_STREQ((n + 1.5f).c_str(), "n=1.5");
  EXPECT_STREQ((2.5 + x).c_str(), "2.5x");
  EXPECT_STREQ((7 + x).c_str(), "7x");
  EXPECT_STREQ((0.25f + x).c_str(), ".25x");
  EXPECT_STREQ(("Vedo " + x).c_str(), "Vedo x");
  EXPECT_STREQ((x + " e basta").c_str(), "x e basta");
  EXPECT_STREQ((n + x).c_str(), "n=x");
  EXPECT_STREQ(n.c_str(), "n=");
  EXPECT_STREQ(x.c_str(), "x");
}

TEST(RtString, TextComparisons) {
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"abc", "abc", 0}, {"abc", "abd", -1}, {"B", "a", -1},   {"", "a", -1},
      {"", "", 0},       {"ab", "abc", -1},  {"\xC8", "a", 1}, {"abc", "ab", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const RtString a(c.a), b(c.b);
    EXPECT_EQ(text_compare(a, b), c.sign);
    EXPECT_EQ(a == b, truth(c.sign == 0));
    EXPECT_EQ(a != b, truth(c.sign != 0));
    EXPECT_EQ(a < b, truth(c.sign < 0));
    EXPECT_EQ(a <= b, truth(c.sign <= 0));
    EXPECT_EQ(a > b, truth(c.sign > 0));
    EXPECT_EQ(a >= b, truth(c.sign >= 0));
    // Raw texts on either side compare alike.
    EXPECT_EQ(a == c.b, truth(c.sign == 0));
    EXPECT_EQ(c.a < b, truth(c.sign < 0));
    EXPECT_EQ(a >= c.b, truth(c.sign >= 0));
  }
}

TEST(RtString, TextAgainstNumberComparesItsNumericPrefix) {
  EXPECT_EQ(RtString("abc") == 0, 1.0);
  EXPECT_EQ(RtString("12abc") == 12, 1.0);
  EXPECT_EQ(RtString(" 7") < 8, 1.0);
  EXPECT_EQ(8 > RtString(" 7"), 1.0);
  EXPECT_EQ(RtString("2.5") == 2.5, 1.0);
  EXPECT_EQ(RtString("2.5") != 2.5f, 0.0);
  EXPECT_EQ(1.0 <= RtString("1"), 1.0);
  EXPECT_EQ(text_compare(RtString("3"), 4.0), -1);
  EXPECT_EQ(text_compare(RtString("5x"), 4.0), 1);
  EXPECT_EQ(text_compare(RtString("4"), 4.0), 0);
}

TEST(RtString, BufferRecountAndCut) {
  RtString s;
  char* out = s.buffer(10);
  EXPECT_EQ(s.capacity(), 512u);
  std::snprintf(out, 11, "hello");
  s.recount();
  EXPECT_EQ(s.length(), 5u);
  s.cut(2);
  EXPECT_STREQ(s.c_str(), "he");
  s.cut(4000);  // outside the buffer: nothing to cut
  EXPECT_STREQ(s.c_str(), "he");
  RtString empty;
  empty.cut(0);  // the shared empty text is never written
  empty.recount();
  EXPECT_EQ(empty.length(), 0u);
  EXPECT_EQ(empty.capacity(), 0u);
}

// A size whose rounded capacity does not fit 32 bits ends the program with runtime error 7
// instead of wrapping to a tiny buffer.
TEST(RtStringDeathTest, ImpossibleReserveIsRuntimeError7) {
  for (uint32_t request : {0xFFFFFFFFu, 0xFFFFFE00u}) {
    EXPECT_EXIT(
        {
          dup2(2, 1);
          engine().settings.end_trace = 1;
          RtString s("x");
          s.reserve(request);
        },
        testing::ExitedWithCode(0), "-End On Line\n7\n");
  }
}

}  // namespace
