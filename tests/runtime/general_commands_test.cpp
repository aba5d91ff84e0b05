// General commands: the overlap test, angle functions and remainder as one table; the elapsed
// time; running a shell command; replacing the program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "hw/board.h"
#include "hw/emulated_board.h"
#include "render/render.h"
#include "runtime/commands.h"
#include "runtime/engine.h"
#include "runtime/random.h"

namespace {

struct Case {
  const char* what;
  std::function<Number()> run;
  Number expected;
};

}  // namespace

// The 1e-12 tolerance is absolute, so rows such as 1024 or 0.5 must come out essentially exact.
// Arcsine and arccosine inputs outside -1..1 give the end angles (2 gives 90, -3 gives 180) rather
// than NaN. ATANDEG takes y before x: (1, 0) is 90 and (-1, -1) is -135.
TEST(GeneralCommands, ValueTable) {
  // INTREMAINDER converts both operands by the signed rule first. So 7.9, 3.9 is 7 % 3 = 1, and
  // 1e12 saturates to 2147483647, whose remainder by 10 is 7. Any divisor that truncates to 0,
  // such as 0.5 or -0.9, gives 0, and the sign follows the dividend.
  const Case cases[] = {
      {"box touching at a corner", [] { return BOXOVERLAP(0, 0, 10, 10, 10, 10, 5, 5); }, 1.0},
      {"box half a pixel apart", [] { return BOXOVERLAP(0, 0, 10, 10, 10.5, 0, 5, 5); }, 0.0},
      {"box with negative size", [] { return BOXOVERLAP(0, 0, 10, 10, 5, 5, -10, -10); }, 1.0},
      {"box sharing an edge", [] { return BOXOVERLAP(0, 0, 10, 10, 10, 0, 10, 10); }, 1.0},
      {"box below the other", [] { return BOXOVERLAP(0, 0, 10, 10, 0, 11, 10, 10); }, 0.0},
      {"box inside the other", [] { return BOXOVERLAP(0, 0, 100, 100, 40, 40, 2, 2); }, 1.0},
      {"box both sizes negative", [] { return BOXOVERLAP(10, 10, -10, -10, 20, 20, -10, -10); },
       1.0},
      {"asin above range", [] { return ASINDEG(2); }, 90.0},
      {"asin below range", [] { return ASINDEG(-1.5); }, -90.0},
      {"acos below range", [] { return ACOSDEG(-3); }, 180.0},
      {"acos above range", [] { return ACOSDEG(1); }, 0.0},
      {"acos of 0", [] { return ACOSDEG(0); }, 90.0},
      {"asin of 0.5", [] { return ASINDEG(0.5); }, 30.0},
      {"atan of 1, 0", [] { return ATANDEG(1, 0); }, 90.0},
      {"atan of 0, -1", [] { return ATANDEG(0, -1); }, 180.0},
      {"atan of -1, -1", [] { return ATANDEG(-1, -1); }, -135.0},
      {"sin of 90", [] { return SINDEG(90); }, 1.0},
      {"sin of 30", [] { return SINDEG(30); }, 0.5},
      {"cos of 180", [] { return COSDEG(180); }, -1.0},
      {"tan of 45", [] { return TANDEG(45); }, 1.0},
      {"power 2^10", [] { return POWER(2, 10); }, 1024.0},
      {"power 9^0.5", [] { return POWER(9, 0.5); }, 3.0},
      {"square root", [] { return SQUAREROOT(2.25); }, 1.5},
      {"remainder 7, 3", [] { return INTREMAINDER(7, 3); }, 1.0},
      {"remainder -7, 3", [] { return INTREMAINDER(-7, 3); }, -1.0},
      {"remainder 7, -3", [] { return INTREMAINDER(7, -3); }, 1.0},
      {"remainder 7.9, 3.9", [] { return INTREMAINDER(7.9, 3.9); }, 1.0},
      {"remainder by 0", [] { return INTREMAINDER(5, 0); }, 0.0},
      {"remainder by 0.5", [] { return INTREMAINDER(5, 0.5); }, 0.0},
      {"remainder by -0.9", [] { return INTREMAINDER(5, -0.9); }, 0.0},
      {"remainder of the lowest by -1", [] { return INTREMAINDER(-2147483648.0, -1); }, 0.0},
      {"remainder of a saturated value", [] { return INTREMAINDER(1e12, 10); }, 7.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.run(), c.expected, 1e-12) << c.what;
  // NaN cannot be a table row because EXPECT_NEAR against NaN never passes.
  EXPECT_TRUE(std::isnan(SQUAREROOT(-1)));
}

// On the board's virtual clock: close to 0 right after the start mark, then 1000 a second.
TEST(GeneralCommands, MillisecondsCountsFromTheStartMark) {
  // The virtual clock exists only on the emulated board, so on any other board the test is
  // skipped.
  auto* board = dynamic_cast<hw::EmulatedBoard*>(&hw::board());
  if (!board) GTEST_SKIP() << "needs the emulated board";
  // In virtual mode time moves only through advance_clock, so the two readings differ by exactly
  // the amount added.
  board->set_clock_mode(hw::ClockMode::Virtual);
  // Setting the start mark to the current renderer time makes MILLISECONDS begin near 0.
  frame_timer().start = renderer_clock_ms();
  const Number first = MILLISECONDS();
  EXPECT_GE(first, 0.0);
  EXPECT_LT(first, 1.0);
  // Advancing by a million clock units has to show as 1000 milliseconds in the bounds below.
  board->advance_clock(1'000'000);
  const Number later = MILLISECONDS();
  EXPECT_GE(later - first, 1000.0);
  EXPECT_LT(later - first, 1001.0);
  // Restores the real clock and the start mark for later tests.
  board->set_clock_mode(hw::ClockMode::Real);
  frame_timer().start = 0.0;
}

namespace {

// The process id in the name keeps parallel runs from sharing a marker file.
std::string temp_path(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string("quorvex_general_") + std::to_string(getpid()) + "_" + name))
      .string();
}

// Polls every 10 ms for up to 1000 tries, about ten seconds.
bool wait_for_file(const std::string& path) {
  for (int i = 0; i < 1000 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return std::filesystem::exists(path);
}

}  // namespace

TEST(GeneralCommands, RunCommandLineWaitsForTheCommandAndGivesItsStatus) {
  const std::string marker = temp_path("waited");
  // A marker left by an earlier run would let the existence check pass without this command.
  std::filesystem::remove(marker);
  // The status starts at -99 so the checks below pass only if the call wrote a value into it.
  Number status = -99;
  const std::string command = "sleep 0.2; touch '" + marker + "'; exit 3";
  // With the wait flag 1, the call returns only after the shell ends, so the marker written after
  // the 0.2 s sleep must already exist.
  EXPECT_EQ(RUNCOMMANDLINE(command.c_str(), 1, status), 1.0);
  EXPECT_TRUE(std::filesystem::exists(marker));
  // The status is the raw wait status, so exit code 3 has to be decoded with the wait macros.
  ASSERT_TRUE(WIFEXITED(static_cast<int>(status)));
  EXPECT_EQ(WEXITSTATUS(static_cast<int>(status)), 3);
  std::filesystem::remove(marker);
}

TEST(GeneralCommands, RunCommandLineWithoutWaitReturnsBeforeTheCommandEnds) {
  const std::string marker = temp_path("background");
  std::filesystem::remove(marker);
  Number status = -99;
  // " &" is appended to the text as it stands, so it backgrounds the last command of a list:
  // the whole job is one command here.
  const std::string command = "sh -c 'sleep 1; touch \"" + marker + "\"; exit 3'";
  // The one-second sleep keeps the marker absent for a while after a background start, which a
  // foreground run could not do.
  EXPECT_EQ(RUNCOMMANDLINE(command.c_str(), 0, status), 1.0);
  EXPECT_FALSE(std::filesystem::exists(marker)) << "the command ran in the foreground";
  EXPECT_EQ(status, 0.0);  // the shell's own status: it only started the command
  EXPECT_TRUE(wait_for_file(marker)) << "the background command never ran";
  std::filesystem::remove(marker);
}

// The renderer's mode flag is cleared only while the shell runs: set or clear, it is what it
// was afterwards.
TEST(GeneralCommands, RunCommandLineRestoresTheRendererModeFlag) {
  // The renderer is registered so RUNCOMMANDLINE finds its mode flag, and it is unregistered
  // before deletion so no renderer pointer outlives it.
  auto* r = new OpenGLRainbows();
  set_renderer(r);
  Number status = -1;
  for (bool mode : {true, false}) {
    r->mode_flag = mode;
    // The variable is unset, so test -n fails, and the non-zero status shows the shell really ran.
    RUNCOMMANDLINE("test -n \"$QUORVEX_NO_SUCH_VARIABLE\"", 1, status);
    EXPECT_EQ(r->mode_flag, mode);
    EXPECT_NE(status, 0.0);
  }
  set_renderer(nullptr);
  delete r;
}

// The child writes its standard output into standard error so the death test can match it.
TEST(GeneralCommandsDeathTest, ReplaceProgramOfAMissingProgramEndsAfterShutdown) {
  // The threadsafe style starts the child by re-running the test binary instead of forking this
  // process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        REPLACEPROGRAM("/no/such/quorvex_program");
      },
      testing::ExitedWithCode(0),
      "shutdown\n(.|\n)*failed to call: /no/such/quorvex_program\n(.|\n)*exit");
}
