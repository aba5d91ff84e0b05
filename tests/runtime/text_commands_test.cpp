// The language's text commands over raw texts and RtStrings alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace {

// TEXTLENGTH and CHARCODE accept raw texts and RtStrings. CHARCODE gives 0 for an empty text.
TEST(TextCommands, LengthAndCodes) {
  EXPECT_EQ(TEXTLENGTH(""), 0.0);
  EXPECT_EQ(TEXTLENGTH(RtString("Babbo")), 5.0);
  EXPECT_EQ(CHARCODE(""), 0.0);
  EXPECT_EQ(CHARCODE(RtString()), 0.0);
  // The literal is split in two so the hex escape ends at C8 and does not swallow the letters that
  // follow.
  EXPECT_EQ(CHARCODE("\xC8"
                     "abc"),
            200.0);  // unsigned, not -56
  EXPECT_EQ(CHARCODE(RtString("A")), 65.0);

  // 321 gives "A" like 65, and 256 gives an empty text like 0. Fractions truncate, so 65.9 gives
  // "A". -1 gives an empty text, and 1e12 gives byte 255.
  const struct {
    Number code;
    const char* text;
  } codes[] = {{65, "A"}, {321, "A"},  {0, ""},       {-1, ""},
               {256, ""}, {65.9, "A"}, {255, "\xFF"}, {1e12, "\xFF"}};
  for (const auto& c : codes) {
    SCOPED_TRACE(c.code);
    EXPECT_STREQ(CODECHAR(c.code).c_str(), c.text);
  }
}

// The start is a 0-based index, and the count is clipped to the text's end: (3, 10) gives "bo". A
// start at or past the length, a negative start and a negative count all give an empty text.
// Fractions truncate, so 4.5 starts at index 4. Values of 1e12 neither overflow nor fail.
TEST(TextCommands, TextPart) {
  const struct {
    Number start, count;
    const char* part;
  } cases[] = {
      {1, 3, "abb"}, {3, 10, "bo"},    {5, 1, ""},         {-1, 2, ""},
      {0, 0, ""},    {0, 5, "Babbo"},  {0, 1e12, "Babbo"}, {6, 1, ""},
      {4.5, 1, "o"}, {1.5, 10, "abb"}, {2, -3, ""},        {1e12, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "," << c.count);
    EXPECT_STREQ(TEXTPART("Babbo", c.start, c.count).c_str(), c.part);
    EXPECT_STREQ(TEXTPART(RtString("Babbo"), c.start, c.count).c_str(), c.part);
  }
  EXPECT_STREQ(TEXTPART("", 0, 5).c_str(), "");
}

// The result is the 0-based index of the first match, or -1. An empty sought text is found at 0,
// even in an empty text. With "aab", a partial match at 0 is retried from 1.
TEST(TextCommands, TextFind) {
  const struct {
    const char* text;
    const char* sought;
    Number at;
  } cases[] = {{"Babbo Natale", "Natale", 6},
               {"abc", "x", -1},
               {"abc", "", 0},
               {"", "", 0},
               {"ab", "abc", -1},
               {"abcabc", "ca", 2},
               {"aab", "ab", 1},
               {"abc", "c", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sought) + " in " + c.text);
    EXPECT_EQ(TEXTFIND(c.text, c.sought), c.at);
    EXPECT_EQ(TEXTFIND(RtString(c.text), RtString(c.sought)), c.at);
  }
}

// The characters @ [ ` { border A-Z and a-z and stay unchanged, and bytes above 127 are never
// changed.
TEST(TextCommands, UpperAndLowerTouchOnlyAsciiLetters) {
  EXPECT_STREQ(TEXTUPPER("Perche' no? z@[`{").c_str(), "PERCHE' NO? Z@[`{");
  EXPECT_STREQ(TEXTLOWER("PERCHE' NO? Z@[`{").c_str(), "perche' no? z@[`{");
  EXPECT_STREQ(TEXTUPPER("\xE8\xC8").c_str(), "\xE8\xC8");
  EXPECT_STREQ(TEXTUPPER("").c_str(), "");
}

// The returned count must equal the first size of the token array. When there are no tokens, the
// array is left with no dimensions.
std::vector<std::string> split(const char* text, const char* delimiters) {
  RtArray<RtString> tokens;
  const Number n = TEXTSPLIT(text, tokens, delimiters);
  std::vector<std::string> out;
  EXPECT_EQ(tokens.size_query(0), n);
  for (int32_t i = 0; i < static_cast<int32_t>(n); ++i) out.push_back(tokens.at(i).c_str());
  if (n == 0) {
    EXPECT_EQ(tokens.dims, 0);
  }
  return out;
}

using Tokens = std::vector<std::string>;

// Runs of delimiters never make empty tokens: not at the start, not between tokens and not at
// the end, however many there are ('a--' gives only 'a'; '--' gives none).
TEST(TextCommands, TextSplit) {
  const struct {
    const char* text;
    const char* delimiters;
    Tokens tokens;
  } cases[] = {
      {"Sei nel cortile,dietro alla casa -di Babbo Natale.",
       "-",
       {"Sei nel cortile,dietro alla casa ", "di Babbo Natale."}},
      {"a--b", "-", {"a", "b"}},
      {"La porta e' chiusa a chiave.-", "-", {"La porta e' chiusa a chiave."}},
      {"", "-", {}},
      {"-a-", "-", {"a"}},
      {"a--", "-", {"a"}},
      {"--", "-", {}},
      {"-", "-", {}},
      {"a,b;c", ",;", {"a", "b", "c"}},
      {"abc", "", {"abc"}},
      {"one", "-", {"one"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(split(c.text, c.delimiters), c.tokens);
  }
}

// The source text and the delimiters live in the very array being refilled. Three tokens are still
// expected, so both must be read before the array is re-dimensioned.
TEST(TextCommands, TextSplitOfAnElementOfItsOwnArray) {
  RtArray<RtString> tokens;
  tokens.dim(2);
  tokens(0) = "x-y-z";
  tokens(1) = "-";
  EXPECT_EQ(TEXTSPLIT(tokens(0), tokens, tokens(1)), 3.0);
  EXPECT_STREQ(tokens(0).c_str(), "x");
  EXPECT_STREQ(tokens(2).c_str(), "z");
}

}  // namespace
