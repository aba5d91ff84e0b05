// The engine's random generator: Bob Jenkins' ISAAC (32-bit words, 256-word state). One
// generator serves the whole run; the engine start seeds it once from the renderer clock and
// RANDOMINT draws from it. The state and its two primitives are public so the generation step
// can be checked against the algorithm's published output.
#pragma once

#include <cstdint>

#include "runtime/core/number.h"

struct IsaacState {
  uint32_t r[256] = {};  // results of the last generation step
  uint32_t m[256] = {};  // internal memory
  uint32_t aa = 0;
  uint32_t bb = 0;
  uint32_t cc = 0;
  uint32_t count = 0;  // results left to hand out (kept for the record; RANDOMINT uses r[0])
};

// ISAAC's eight-word mix, used by every seeding scheme.
void isaac_mix(uint32_t w[8]);
// One complete generation step: 256 fresh words in r.
void isaac_generate(IsaacState& s);
// The engine's seeding from one 32-bit seed (the seed is added to the first mixing word
// before every group of the first pass), ending with one generation step.
void isaac_seed(IsaacState& s, int32_t seed);

// The process-wide generator.
IsaacState& random_generator();
// Engine start: seed the generator with a renderer-clock reading in milliseconds, converted by
// the signed rule. Any present-day reading saturates to 2147483647, so every run draws the same
// sequence.
void seed_random_generator(Number clock_ms);
// The same, reading the renderer clock itself: the engine start's seeding step.
void seed_random_generator_at_start();

// The renderer clock in milliseconds: the time of day, read through the renderer once it exists
// and through the board before that.
Number renderer_clock_ms();
