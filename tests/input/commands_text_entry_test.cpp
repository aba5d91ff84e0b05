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

// With a viewport set, the whole back buffer is kept, not the viewport's part of it: boxes
// inside and outside the viewport stay where they were, and nothing turns black.
TEST_F(TextEntry, LineInputWithAViewportKeepsTheWholeFrameInPlace) {
  FILLBOX(10, 10, 20, 20, 0xFFFFFF);    // outside the viewport
  FILLBOX(200, 150, 20, 20, 0x0000FF);  // outside too, lower right
  FILLBOX(110, 90, 10, 10, 0x00FF00);   // inside
  CLIPAREA(100, 80, 50, 50);
  RtString text;
  const long t = frontend_.reads;
  frontend_.steps = {{t, 0, false, 0, 0}, {t + 200, kButtonStart, false, 0, 0}};
  LINEINPUT(text, 0, 0);
  const uint16_t* shown = emulated_board().displayed_frame();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown[20 * 320 + 20], 0xFFFF);
  EXPECT_EQ(shown[160 * 320 + 210], rgb565_from_colour(0x0000FF));
  EXPECT_EQ(shown[95 * 320 + 115], rgb565_from_colour(0x00FF00));
  EXPECT_EQ(shown[5 * 320 + 300], 0) << "black stays black";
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
