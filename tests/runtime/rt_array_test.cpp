// RtArray: sizes, strides and dims, capacity steps and the inline block, re-dimensioning that
// keeps elements, copies, the size query, and runtime errors 9 and 7.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "runtime/engine.h"
#include "runtime/runtime.h"

namespace {

// Numbers use a heap block once the count reaches 16, and the capacity is the next multiple of 8
// above the count: 256 gives 264. A later dim to a smaller count keeps that block but zeroes the
// elements it keeps, so the 7 written at index 3 reads 0 again.
TEST(RtArray, NumberBlockIsReusedAndCleared) {
  RtArray<Number> a;
  a.dim(256);
  EXPECT_EQ(a.capacity, 264);
  EXPECT_FALSE(a.uses_inline_block());
  for (int i = 0; i < 256; ++i) ASSERT_EQ(a.at(i), 0.0);
  a(3) = 7.0;
  Number* block = a.data;
  a.dim(10);
  EXPECT_EQ(a.data, block);  // large enough: kept
  EXPECT_EQ(a.capacity, 264);
  EXPECT_EQ(a.size1, 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.at(i), 0.0);
}

// For Numbers the capacity is the count rounded down to a multiple of 8, plus 8: 15 gives 16 and
// 64 gives 72. For texts the step is 64: 63 gives 64 and 256 gives 320. Numbers stay in the inline
// block only while the capacity is at most 16.
TEST(RtArray, CapacitySteps) {
  const struct {
    Number count;
    int32_t number_capacity;
    int32_t text_capacity;
    bool inline_block;
  } cases[] = {
      {1, 8, 64, true},    {7, 8, 64, true},     {8, 16, 64, true},
      {10, 16, 64, true},  {15, 16, 64, true},   {16, 24, 64, false},
      {63, 64, 64, false}, {64, 72, 128, false}, {256, 264, 320, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    RtArray<Number> numbers;
    numbers.dim(c.count);
    EXPECT_EQ(numbers.capacity, c.number_capacity);
    EXPECT_EQ(numbers.uses_inline_block(), c.inline_block);
    RtArray<RtString> texts;
    texts.dim(c.count);
    EXPECT_EQ(texts.capacity, c.text_capacity);
    // The size is the count truncated to an integer.
    EXPECT_EQ(texts.size1, static_cast<int32_t>(c.count));
  }
}

// Each stride is the product of the sizes before it: 5x2x3 gives 5, 10 and 30. dims is the
// position of the last nonzero size, so 5x0x0x2 has 4 dims. A negative size counts as 0, so -3x4
// has strides of 0.
TEST(RtArray, ShapeStridesAndDims) {
  const struct {
    Number p, q, r, s;
    int32_t dims, stride2, stride3, stride4;
  } cases[] = {
      {5, 0, 0, 0, 1, 5, 0, 0},   {5, 2, 0, 0, 2, 5, 10, 0},         {5, 2, 3, 0, 3, 5, 10, 30},
      {5, 2, 3, 4, 4, 5, 10, 30}, {128, 6, 8, 0, 3, 128, 768, 6144}, {0, 0, 0, 0, 0, 0, 0, 0},
      {-3, 4, 0, 0, 2, 0, 0, 0},  {5, 0, 0, 2, 4, 5, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p << "x" << c.q << "x" << c.r << "x" << c.s);
    RtArray<Number> a;
    a.dim(c.p, c.q, c.r, c.s);
    EXPECT_EQ(a.dims, c.dims);
    EXPECT_EQ(a.stride2, c.stride2);
    EXPECT_EQ(a.stride3, c.stride3);
    EXPECT_EQ(a.stride4, c.stride4);
  }
  RtArray<Number> world;
  world.dim(128, 6, 8);
  // The offset is i1 + i2*stride2 + i3*stride3, which is 1 + 2*128 + 3*768.
  EXPECT_EQ(&world.at(1, 2, 3) - world.data, 1 + 256 + 2304);
  // The last element of a 128x6x8 array sits at 6143, through the call operator as well as at().
  EXPECT_EQ(&world(127, 5, 7) - world.data, 128 * 6 * 8 - 1);
}

// Selector 0 gives the first size, 1 and 2 give the next sizes, and 3 gives 0 because there is no
// fourth dimension. Selectors 4 and -1 give 0.
TEST(RtArray, SizeQuery) {
  RtArray<Number> a;
  a.dim(4, 3, 2);
  const Number expected[] = {4, 3, 2, 0, 0, 0};
  const Number k[] = {0, 1, 2, 3, 4, -1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(a.size_query(k[i]), expected[i]) << k[i];
}

TEST(RtArray, RedimKeepsTextsThatStillFit) {
  RtArray<RtString> a;
  a.dim(5);
  const char* letters[] = {"a", "b", "c", "d", "e"};
  for (int i = 0; i < 5; ++i) a(i) = letters[i];
  // Shrinking keeps the first three texts. Growing again gives empty texts at 3 and 4, not the old
  // "d" and "e".
  a.redim(3);
  EXPECT_EQ(a.size1, 3);
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(a(i).c_str(), letters[i]);
  a.redim(5);
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(a(i).c_str(), letters[i]);
  EXPECT_STREQ(a(3).c_str(), "");
  EXPECT_STREQ(a(4).c_str(), "");
}

TEST(RtArray, RedimKeepsTheCommonCornerOfTwoDimensions) {
  RtArray<Number> a;
  a.dim(30, 2);
  for (int i2 = 0; i2 < 2; ++i2)
    for (int i1 = 0; i1 < 30; ++i1) a(i1, i2) = i1 + 100 * i2;
  // Elements move by their index pair, not by raw offset. 101 sat at offset 1 + 30*1 = 31 and now
  // sits at 1 + 2*1 = 3. The new third column starts at 0.
  a.redim(2, 3);
  EXPECT_EQ(a(0, 0), 0.0);
  EXPECT_EQ(a(1, 0), 1.0);
  EXPECT_EQ(a(0, 1), 100.0);
  EXPECT_EQ(a(1, 1), 101.0);
  EXPECT_EQ(a(0, 2), 0.0);
  EXPECT_EQ(a(1, 2), 0.0);
  // The new shape holds 2x3 = 6 elements, so the array returns to the inline block.
  EXPECT_TRUE(a.uses_inline_block());
}

// Moving between the inline block and the heap in either direction keeps the values.
TEST(RtArray, RedimAcrossTheInlineBlock) {
  RtArray<Number> a;
  a.dim(10);
  for (int i = 0; i < 10; ++i) a(i) = i + 1;
  a.redim(100);
  EXPECT_FALSE(a.uses_inline_block());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a(i), i + 1);
  EXPECT_EQ(a(99), 0.0);
  a.redim(5);
  EXPECT_TRUE(a.uses_inline_block());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a(i), i + 1);
}

TEST(RtArray, CopiesAreIndependent) {
  // A shape of 6x2 (12 elements) fits the inline block. A shape of 40x2 (80 elements) needs the
  // heap.
  for (Number count : {6.0, 40.0}) {
    RtArray<Number> source;
    source.dim(count, 2);
    for (int i = 0; i < static_cast<int>(count); ++i) source(i, 1) = i * 2;
    RtArray<Number> target;
    target.dim(3);
    // The target was dimensioned to 3, yet it takes the source's shape and values.
    target.copy_from(source);
    RtArray<Number> constructed(source);
    for (RtArray<Number>* copy : {&target, &constructed}) {
      EXPECT_NE(copy->data, source.data);
      EXPECT_EQ(copy->size1, source.size1);
      EXPECT_EQ(copy->size2, 2);
      for (int i = 0; i < static_cast<int>(count); ++i) EXPECT_EQ((*copy)(i, 1), i * 2);
    }
    RtArray<Number> moved(std::move(constructed));
    EXPECT_EQ(moved(1, 1), 2.0);
    // The move leaves the values readable and keeps the kind of storage the source had.
    EXPECT_EQ(moved.uses_inline_block(), count * 2 < 16);
    source(1, 1) = -1;
    // Writing to the source after the copy leaves the copy as it was.
    EXPECT_EQ(target(1, 1), 2.0);
  }
}

// This element type mixes Numbers with a text, so a test can see each element start at its member
// initialisers.
struct Record {
  Number weight = 0;
  RtString name;
  Number room = 0;
};

TEST(RtArray, RecordsStartAtTheirInitialValues) {
  RtArray<Record> a;
  a.dim(3);
  a(1).weight = 5;
  a(1).name = "slitta";
  // Growing with redim keeps the values already set.
  a.redim(4);
  EXPECT_EQ(a(1).weight, 5.0);
  EXPECT_STREQ(a(1).name.c_str(), "slitta");
  a.dim(2);  // same block, every element reset
  EXPECT_EQ(a(1).weight, 0.0);
  EXPECT_EQ(a(1).name.length(), 0u);
  // The check is on capacity, not just on length, to show the text is not a cleared buffer.
  EXPECT_EQ(a(1).name.capacity(), 0u);  // back to the shared empty text
}

// Every failed access ends the program through the END path with runtime error 9: the trace
// (stdout sent to stderr here) shows the error number.
TEST(RtArrayDeathTest, OutOfBoundsIsRuntimeError9) {
  const struct {
    const char* what;
    std::function<void()> access;
  } cases[] = {
      {"index -1",
       [] {
         RtArray<Number> a;
         a.dim(5);
         a.at(-1);
       }},
      {"i1 = size1",
       [] {
         RtArray<Number> a;
         a.dim(5);
         a.at(5);
       }},
      {"1 x 5 at (0, 5)",
       [] {
         RtArray<RtString> a;
         a.dim(1, 5);
         a.at(0, 4);
         // (0, 4) is the last valid element, so the failure comes only from (0, 5).
         a.at(0, 5);
       }},
      {"never dimensioned", [] { RtArray<Number>().at(0); }},
      {"dimensioned to 0",
       [] {
         RtArray<Number> a;
         a.dim(0);
         a.at(0);
       }},
      {"nonzero index of an absent dimension",
       [] {
         RtArray<Number> a;
         a.dim(5);
         // The second size is 0, so any nonzero second index fails.
         a.at(0, 1);
       }},
      {"negative second size",
       [] {
         RtArray<Number> a;
         // A negative size counts as 0, so even (0, 0) fails.
         a.dim(5, -2);
         a.at(0, 0);
       }},
      {"Number subscript -0.5 is index 0 but 5.5 is 5",
       [] {
         RtArray<Number> a;
         a.dim(5);
         // The subscript is truncated toward zero, so -0.5 gives index 0 and passes. 5.5 gives 5,
         // equal to the size, and fails.
         a(-0.5);
         a(5.5);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The death test matches only stderr, so stdout, where the end trace is printed, is duplicated
    // onto it. The setting is made inside the statement, so only the child process changes it.
    EXPECT_EXIT(
        {
          dup2(2, 1);
          engine().settings.end_trace = 1;
          c.access();
        },
        testing::ExitedWithCode(0), "-End On Line\n9\n-1\n0\n0\n");
  }
}

// A count that saturates, or a rounded capacity beyond 32 bits, is runtime error 7: never a
// wrapped allocation.
TEST(RtArrayDeathTest, ImpossibleBlockIsRuntimeError7) {
  const struct {
    const char* what;
    std::function<void()> dimension;
  } cases[] = {
      {"100000 x 100000 Numbers", [] { RtArray<Number>().dim(100000, 100000); }},
      {"2147483647 Numbers", [] { RtArray<Number>().dim(2147483647.0); }},
      {"100000 x 100000 texts", [] { RtArray<RtString>().dim(100000, 100000); }},
      {"redim to 1e12",
       [] {
         RtArray<Number> a;
         a.dim(3);
         // Re-dimensioning has the same limit as a first dim.
         a.redim(1e12);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          dup2(2, 1);
          engine().settings.end_trace = 1;
          c.dimension();
        },
        testing::ExitedWithCode(0), "-End On Line\n7\n");
  }
}

}  // namespace
