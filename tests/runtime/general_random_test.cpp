// The random generator: the generation step against the algorithm's published output, the
// engine's seeding, and RANDOMINT's range.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/commands.h"
#include "runtime/engine.h"
#include "runtime/random.h"

namespace {

// The algorithm's author's own initialisation (all result words as seed, here all 0), which his
// published test vector starts from; the engine's seeding differs only in its first pass.
void reference_init(IsaacState& s) {
  s = IsaacState{};
  uint32_t w[8];
  for (uint32_t& v : w) v = 0x9E3779B9u;
  for (int n = 0; n < 4; ++n) isaac_mix(w);
  for (int pass = 0; pass < 2; ++pass) {
    const uint32_t* add = pass == 0 ? s.r : s.m;
    for (int i = 0; i < 256; i += 8) {
      for (int k = 0; k < 8; ++k) w[k] += add[i + k];
      isaac_mix(w);
      for (int k = 0; k < 8; ++k) s.m[i + k] = w[k];
    }
  }
  isaac_generate(s);
}

std::vector<Number> draws(int count, Number n) {
  std::vector<Number> out;
  for (int i = 0; i < count; ++i) out.push_back(RANDOMINT(n));
  return out;
}

}  // namespace

// The first sixteen words of the published vector (zero seed, the step after initialisation).
TEST(GeneralRandom, GenerationStepMatchesPublishedVector) {
  static const uint32_t kExpected[16] = {0xf650e4c8, 0xe448e96d, 0x98db2fb4, 0xf5fad54f,
                                         0x433f1afb, 0xedec154a, 0xd8370487, 0x46ca4f9a,
                                         0x5de3743e, 0x88381097, 0xf1d444eb, 0x823cedb6,
                                         0x6a83e1e0, 0x4a5f6355, 0xc7442433, 0x25890e2e};
  IsaacState s;
  reference_init(s);
  isaac_generate(s);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(s.r[i], kExpected[i]) << "word " << i;
  EXPECT_EQ(s.cc, 2u);
}

TEST(GeneralRandom, SeedingDependsOnSeedAndIsRepeatable) {
  IsaacState a, b, c;
  isaac_seed(a, 2147483647);
  isaac_seed(b, 2147483647);
  isaac_seed(c, 12345);
  EXPECT_EQ(a.count, 256u);
  EXPECT_EQ(a.cc, 1u);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(a.r[i], b.r[i]);
  int differing = 0;
  for (int i = 0; i < 256; ++i) differing += a.r[i] != c.r[i];
  EXPECT_GT(differing, 250);
}

// Every present-day clock reading saturates to the same seed, so two runs, started at different
// times, draw the same sequence.
TEST(GeneralRandom, TwoRunsDrawTheSameSequence) {
  seed_random_generator(1.7e12);
  const std::vector<Number> first = draws(50, 1000);
  seed_random_generator(1.8e12 + 0.25);
  const std::vector<Number> second = draws(50, 1000);
  EXPECT_EQ(first, second);

  IsaacState manual;
  isaac_seed(manual, 2147483647);
  isaac_generate(manual);
  seed_random_generator(1.7e12);
  EXPECT_EQ(RANDOMINT(4294967295.0), static_cast<Number>(manual.r[0]));
}

// RANDOMSEED restarts the sequence from its seed: the same seed, the same draws; another seed,
// others; the engine start's sequence is the seed 2147483647's.
TEST(GeneralRandom, RandomSeedRestartsTheSequence) {
  RANDOMSEED(42);
  const std::vector<Number> first = draws(20, 1000);
  RANDOMINT(5);
  RANDOMSEED(42.9);
  EXPECT_EQ(draws(20, 1000), first);
  RANDOMSEED(43);
  EXPECT_NE(draws(20, 1000), first);
  seed_random_generator(1.7e12);
  const std::vector<Number> at_start = draws(20, 1000);
  RANDOMSEED(2147483647);
  EXPECT_EQ(draws(20, 1000), at_start);
}

TEST(GeneralRandom, RandomIntStaysInRange) {
  seed_random_generator(1.7e12);
  struct Case {
    Number n;
    Number max;
  };
  for (const Case& c : {Case{0, 0}, Case{-5, 0}, Case{-0.5, 0}, Case{1, 1}, Case{2.9, 2}}) {
    bool seen_max = false;
    for (Number v : draws(400, c.n)) {
      ASSERT_GE(v, 0.0) << c.n;
      ASSERT_LE(v, c.max) << c.n;
      ASSERT_EQ(v, static_cast<Number>(static_cast<int64_t>(v))) << c.n;
      seen_max |= v == c.max;
    }
    EXPECT_TRUE(seen_max) << "never drew " << c.max << " for " << c.n;
  }
}

// The sequence every run draws, written out: a faster generation step must not move it. The
// second row is the ending screen's first lights (0..8, 0..18, 0..10 in turn).
TEST(GeneralRandom, FirstDrawsOfEveryRunArePinned) {
  seed_random_generator(1.7e12);
  const std::vector<Number> words = draws(8, 4294967295.0);
  const std::vector<Number> expected_words = {0x6353f8dd, 0x3f1ee367, 0x79762681, 0xb7b606c9,
                                              0xc9172fcc, 0x0a1f8d74, 0xc639e353, 0x48bc7fc6};
  EXPECT_EQ(words, expected_words);

  seed_random_generator(1.7e12);
  std::vector<Number> lights;
  for (int i = 0; i < 4; ++i) {
    for (Number n : {8.0, 18.0, 10.0}) lights.push_back(RANDOMINT(n));
  }
  const std::vector<Number> expected_lights = {3, 1, 7, 8, 2, 10, 4, 11, 7, 2, 12, 3};
  EXPECT_EQ(lights, expected_lights);
}

// n + 1 would wrap to 0 here: the draw is the whole 32-bit word instead of a division by zero.
TEST(GeneralRandom, RandomIntAtTheTopOfTheRangeGivesTheWholeWord) {
  seed_random_generator(1.7e12);
  bool above_31_bits = false;
  for (Number n : {4294967295.0, 4294967296.0, 1e300}) {
    for (Number v : draws(64, n)) {
      ASSERT_GE(v, 0.0);
      ASSERT_LE(v, 4294967295.0);
      above_31_bits |= v >= 2147483648.0;
    }
  }
  EXPECT_TRUE(above_31_bits);
}

// The engine start seeds from the clock; at any present-day time that is the saturated seed,
// so a program's first draws are always these.
TEST(GeneralRandomDeathTest, EngineStartSeedsForARepeatableSequence) {
  IsaacState expected;
  isaac_seed(expected, 2147483647);
  std::string pattern = "draws";
  for (int i = 0; i < 3; ++i) {
    isaac_generate(expected);
    pattern += " " + std::to_string(expected.r[0] % 1000001u);
  }
  EXPECT_EXIT(
      {
        if (!std::freopen("/dev/null", "w", stdout)) _exit(2);  // the start-up lines
        engine_start("GP2X_Quorvex");
        std::fprintf(stderr, "draws");
        for (int i = 0; i < 3; ++i) std::fprintf(stderr, " %.0f", RANDOMINT(1000000));
        std::fprintf(stderr, "\n");
        std::fflush(nullptr);
        _exit(0);
      },
      testing::ExitedWithCode(0), pattern + "\n");
}
