// General commands: random numbers, time, angles, powers, the overlap test, other programs.
#include "runtime/commands.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/render.h"
#include "runtime/engine.h"
#include "runtime/random.h"

namespace {

constexpr Number kDegreesPerRadian = 57.29577951308232;

}  // namespace

// n + 1 overflows for n = 4294967295 (and every larger n saturates to it); taking the modulus
// in 64 bits makes that case the full 32-bit range, which is still "0 to n".
Number RANDOMINT(Number n) {
  const uint64_t limit = static_cast<uint64_t>(to_unsigned(n)) + 1;
  IsaacState& gen = random_generator();
  isaac_generate(gen);
  return static_cast<Number>(gen.r[0] % limit);
}

void RANDOMSEED(Number seed) {
  seed_random_generator(seed);
}

Number MILLISECONDS() {
  return renderer_clock_ms() - frame_timer().start;
}

Number BOXOVERLAP(Number x1, Number y1, Number w1, Number h1, Number x2, Number y2, Number w2,
                  Number h2) {
  const Number left = std::max(std::min(x1, x1 + w1), std::min(x2, x2 + w2));
  const Number right = std::min(std::max(x1, x1 + w1), std::max(x2, x2 + w2));
  if (left > right) return 0.0;
  const Number top = std::max(std::min(y1, y1 + h1), std::min(y2, y2 + h2));
  const Number bottom = std::min(std::max(y1, y1 + h1), std::max(y2, y2 + h2));
  if (top > bottom) return 0.0;
  return 1.0;
}

Number SINDEG(Number angle) {
  return std::sin(angle / kDegreesPerRadian);
}
Number COSDEG(Number angle) {
  return std::cos(angle / kDegreesPerRadian);
}
Number TANDEG(Number angle) {
  return std::tan(angle / kDegreesPerRadian);
}
Number ATANDEG(Number y, Number x) {
  return std::atan2(y, x) * kDegreesPerRadian;
}

Number ASINDEG(Number v) {
  if (v >= 1.0) return 90.0;
  if (v <= -1.0) return -90.0;
  return std::asin(v) * kDegreesPerRadian;
}

Number ACOSDEG(Number v) {
  if (v >= 1.0) return 0.0;
  if (v <= -1.0) return 180.0;
  return std::acos(v) * kDegreesPerRadian;
}

Number POWER(Number a, Number b) {
  return std::pow(a, b);
}
Number SQUAREROOT(Number v) {
  return std::sqrt(v);
}

// The renderer's mode flag is cleared while the shell runs and restored afterwards.
Number RUNCOMMANDLINE(TextArg command, Number wait, Number& result) {
  OpenGLRainbows* r = renderer();
  const bool mode_was_set = r && r->mode_flag;
  if (r) r->clear_mode_flag();
  std::string text(command.data, command.length);
  if (wait == 0.0) text += " &";
  // Our buffered output must come before whatever the command prints.
  std::fflush(stdout);
  const int status = std::system(text.c_str());
  result = static_cast<Number>(status);
  if (mode_was_set && renderer()) renderer()->set_mode_flag();
  return 1.0;
}

void REPLACEPROGRAM(TextArg path) {
  const std::string program(path.data, path.length);
  engine_shutdown();
  std::fflush(stdout);
  execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  std::printf("failed to call: %s\n", program.c_str());
  std::fflush(stdout);
  set_runtime_error(0.0);
  engine_end();
}

// A divisor whose integer part is 0 gives 0, as a divisor of 0 does. The remainder is taken in
// 64 bits so that -2147483648 by -1 gives 0 instead of trapping.
Number INTREMAINDER(Number a, Number b) {
  const int64_t divisor = to_signed(b);
  if (divisor == 0) return 0.0;
  return static_cast<Number>(static_cast<int64_t>(to_signed(a)) % divisor);
}
