// Text entry on the screen and the exit combination at the end of a frame, with the renderer
// set up on the emulated board.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "commands_fixture.h"

namespace {

using commandstest::emulated_board;
using commandstest::InputCommandsTest;
using commandstest::test_renderer;
using namespace hw;

class TextEntry : public InputCommandsTest {
 protected:
  void SetUp() override {
    InputCommandsTest::SetUp();
    test_renderer();
    testing::internal::CaptureStdout();
  }
  void TearDown() override {
    testing::internal::GetCapturedStdout();
    InputCommandsTest::TearDown();
  }
};

using ExitCombination = TextEntry;

TEST_F(TextEntry, AskFileNameConfirmedAtOnceKeepsThePrompt) {
  hold(kButtonStart);
  EXPECT_STREQ(ASKFILENAME().c_str(), "File:");
  EXPECT_EQ(test_renderer().extra(3)->pixels, nullptr) << "the scratch surface was kept";
  EXPECT_EQ(test_renderer().extra(3)->width, 0);
}

// Each key gives its character once; releasing in between lets the same key count again.
TEST_F(TextEntry, NumberInputTakesOneCharacterPerPress) {
  const long t = frontend_.reads;
  frontend_.steps = {{t, kButtonPush, false, 0, 0},
                     {t + 40, 0, false, 0, 0},
                     {t + 80, kButtonPush, false, 0, 0},
                     {t + 120, 0, false, 0, 0},
                     {t + 160, kButtonStart, false, 0, 0}};
  EXPECT_EQ(NUMBERINPUT(10, 20), 99.0);
}

TEST_F(TextEntry, LineInputAppendsToTheTextAndShowsEachTurn) {
  RtString text("a");
  const long t = frontend_.reads;
  frontend_.steps = {{t, 0, false, 0, 0},
                     {t + 30, kButtonB, false, 0, 0},
                     {t + 60, kButtonA, false, 0, 0},
                     {t + 90, kButtonStart, false, 0, 0}};
  const int presents_before = frontend_.presents;
  LINEINPUT(text, 0, 0);
  EXPECT_STREQ(text.c_str(), "a ,");
  EXPECT_GE(frontend_.presents - presents_before, 4);
}

// The frame under the text comes back each turn: a box drawn before the entry is still on the
// screen after several turns, although every frame starts black.
TEST_F(TextEntry, LineInputKeepsTheFrameUnderTheText) {
  FILLBOX(200, 150, 20, 20, 0xFFFFFF);
  RtString text;
  const long t = frontend_.reads;
  frontend_.steps = {{t, 0, false, 0, 0}, {t + 200, kButtonStart, false, 0, 0}};
  LINEINPUT(text, 0, 0);
  const uint16_t* shown = emulated_board().displayed_frame();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown[160 * 320 + 210], 0xFFFF);
}

TEST_F(ExitCombination, WithTheFlagOffTheFrameIsPresented) {
  ESCAPEENDS(0);
  hold(kButtonVolUp | kButtonVolDown);
  const int presents_before = frontend_.presents;
  PRESENTFRAME();
  EXPECT_EQ(frontend_.presents, presents_before + 1);
}

// Standard output of the child goes to its standard error, where the death test can see it.
TEST_F(ExitCombination, WithTheFlagOnTheNextFrameEndsTheProgram) {
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        ESCAPEENDS(0);
        ESCAPEENDS(1);
        hold(kButtonVolUp | kButtonVolDown);
        PRESENTFRAME();
        std::puts("still running");
        std::exit(3);
      },
      testing::ExitedWithCode(0), "shutdown");
}

}  // namespace
