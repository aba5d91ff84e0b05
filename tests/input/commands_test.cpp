// Pointer, key and joystick commands and the short wait, over the emulated board.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "commands_fixture.h"
#include "render/commands.h"

namespace {

using commandstest::emulated_board;
using commandstest::InputCommandsTest;
using namespace hw;

using PointerCommands = InputCommandsTest;
using KeyCommands = InputCommandsTest;
using JoystickCommands = InputCommandsTest;
using WaitAnyInput = InputCommandsTest;

TEST_F(PointerCommands, ReadReportsTheCalibratedTouch) {
  touch_screen(50, 60);
  Number x = -1, y = -1, b1 = -1, b2 = -1;
  POINTERREAD(x, y, b1, b2);
  EXPECT_EQ(x, 50.0);
  EXPECT_EQ(y, 60.0);
  EXPECT_EQ(b1, 1.0);
  EXPECT_EQ(b2, 0.0);
}

// Raw x 3623 calibrates to 320, raw y 3900 to a negative row: both end on the screen's edge,
// and the stored position keeps the clamped values.
TEST_F(PointerCommands, ReadClampsTheStoredPositionInPlace) {
  touch_raw(3623, 3900);
  Number x, y, b1, b2;
  POINTERREAD(x, y, b1, b2);
  EXPECT_EQ(x, 319.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(device().x, 319);
  EXPECT_EQ(device().y, 0);
}

TEST_F(PointerCommands, MoveIsClampedByTheNextReadOnly) {
  close();
  open(Model::F100);
  POINTERMOVE(500.9, -7.9);
  EXPECT_EQ(device().x, 500);
  EXPECT_EQ(device().y, -7);
  Number x, y, b1, b2;
  POINTERREAD(x, y, b1, b2);
  EXPECT_EQ(x, 319.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(b1, 0.0);
  EXPECT_EQ(device().x, 319);
  EXPECT_EQ(device().y, 0);
  POINTERREAD(x, y, b1, b2);
  EXPECT_EQ(x, 319.0);
  EXPECT_EQ(y, 0.0);
}

TEST_F(PointerCommands, ValueByIndex) {
  touch_screen(100, 100);
  struct Case {
    Number index;
    Number expected;
  };
  // Start position 100, 100: the first sample moves nothing; button 1 is down.
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{4, 0}, Case{5, 0},
                        Case{6, 0}, Case{-1, 0}, Case{3.7, 1}})
    EXPECT_EQ(POINTERVALUE(c.index), c.expected) << "index " << c.index;
  touch_screen(110, 95);
  EXPECT_EQ(POINTERVALUE(0), 10.0);
  touch_screen(120, 95);
  EXPECT_EQ(POINTERVALUE(1), 0.0);
}

TEST_F(PointerCommands, ShowSetsTheVisibleFlag) {
  POINTERSHOW(1);
  EXPECT_EQ(device().pointer_visible, 1);
  POINTERSHOW(0);
  EXPECT_EQ(device().pointer_visible, 0);
  POINTERSHOW(-0.5);
  EXPECT_EQ(device().pointer_visible, 1);
}

// The stylus is down at first: the wait lasts through its lifting and ends at the next touch.
TEST_F(PointerCommands, AwaitTouchWaitsForANewTouch) {
  uint16_t rx, ry;
  raw_from_screen(10, 10, rx, ry);
  frontend_.steps = {{0, 0, true, rx, ry}, {40, 0, false, 0, 0}, {2000, 0, true, rx, ry}};
  AWAITTOUCH();
  EXPECT_GE(frontend_.reads, 2000);
}

TEST_F(KeyCommands, IsDownMapsScanCodes) {
  struct Case {
    uint32_t buttons;
    Number code;
    Number expected;
  };
  const uint32_t kVolumes = kButtonVolUp | kButtonVolDown;
  const Case cases[] = {
      {kVolumes, 257, 1},  // 257 wraps to 1, Escape: both volume buttons
      {kButtonVolUp, 257, 0},
      {kVolumes, 1.9, 1},
      {0x7FFFF, -3, 0},  // negative counts as 0, which no control reads
      {kButtonUp, 200, 1},
      {kButtonUpLeft, 200, 1},
      {kButtonUpRight, 200, 1},
      {kButtonUp | kButtonUpRight, 200, 1},
      {kButtonUp | kButtonRight, 200, 0},  // straight directions without their diagonal cancel
      {kButtonUpLeft | kButtonLeft, 200, 0},
      {kButtonUpLeft | kButtonLeft, 203, 1},
      {kButtonDown, 208, 1},
      {kButtonStart, 28, 1},
      {kButtonStart, 28 + 256, 1},
      {kButtonA, 30, 1},
      {kButtonA, 44, 1},
      {kButtonB, 30, 0},
  };
  for (const Case& c : cases) {
    hold(c.buttons);
    EXPECT_EQ(KEYISDOWN(c.code), c.expected)
        << "buttons " << std::hex << c.buttons << std::dec << " code " << c.code;
  }
}

// A press counts in the frame it is first seen down, however often it is asked there, and not
// again while held; a release and a new press count anew.
TEST_F(KeyCommands, PressedCountsAPressOnce) {
  commandstest::test_renderer();
  hold(0);
  PRESENTFRAME();
  hold(kButtonB);
  EXPECT_EQ(KEYPRESSED(kKeyB), 1.0);
  EXPECT_EQ(KEYPRESSED(kKeyB), 1.0);
  EXPECT_EQ(KEYPRESSED(kKeyA), 0.0);
  EXPECT_EQ(KEYISDOWN(kKeyB), 1.0);
  PRESENTFRAME();
  EXPECT_EQ(KEYPRESSED(kKeyB), 0.0);
  PRESENTFRAME();
  hold(0);
  EXPECT_EQ(KEYPRESSED(kKeyB), 0.0);
  PRESENTFRAME();
  hold(kButtonUpLeft);  // a diagonal is a press of both its directions
  EXPECT_EQ(KEYPRESSED(kKeyUp), 1.0);
  EXPECT_EQ(KEYPRESSED(kKeyLeft), 1.0);
  EXPECT_EQ(KEYPRESSED(kKeyRight), 0.0);
}

TEST_F(KeyCommands, ConsoleModelFollowsTheTouchScreen) {
  EXPECT_EQ(CONSOLEMODEL(), kModelF200);
  close();
  open(Model::F100);
  EXPECT_EQ(CONSOLEMODEL(), kModelF100);
  close();
  EXPECT_EQ(CONSOLEMODEL(), 0.0);
  open(Model::F200);
}

TEST_F(KeyCommands, IsDownReadsTheDeviceEachTime) {
  hold(kButtonA);
  EXPECT_EQ(KEYISDOWN(30), 1.0);
  hold(0);
  EXPECT_EQ(KEYISDOWN(30), 0.0);
}

// Codes asked one after another share the first one's reading: a press that comes in the
// middle of such a walk is seen by the next walk, and any other order reads every time.
TEST_F(KeyCommands, IsDownWalkingTheCodesReadsOnceWhereReadsRepeat) {
  emulated_board().set_button_reads_repeat(true);
  const long before = frontend_.reads;
  hold(kButtonB);
  hold_at(before + 1, kButtonA | kButtonB);
  std::vector<Number> down;
  for (Number k = 0; k <= 255; k = k + 1) down.push_back(KEYISDOWN(k));
  EXPECT_EQ(frontend_.reads - before, 1);
  EXPECT_EQ(down[32], 1.0);  // B
  EXPECT_EQ(down[44], 0.0);  // A came after the walk's one reading
  EXPECT_EQ(KEYISDOWN(30), 1.0);
  EXPECT_EQ(KEYISDOWN(32), 1.0);
  EXPECT_EQ(KEYISDOWN(32), 1.0);
  EXPECT_EQ(frontend_.reads - before, 4);
  emulated_board().set_button_reads_repeat(false);
}

// The emulated board plays its input read by read: every code reads, and a press that comes
// in the middle of a walk is seen from that code on.
TEST_F(KeyCommands, IsDownReadsEveryCodeOnTheEmulatedBoard) {
  const long before = frontend_.reads;
  hold(kButtonB);
  hold_at(before + 31, kButtonA | kButtonB);
  std::vector<Number> down;
  for (Number k = 0; k <= 255; k = k + 1) down.push_back(KEYISDOWN(k));
  EXPECT_EQ(frontend_.reads - before, 256);
  EXPECT_EQ(down[30], 0.0);  // A, read before the press came
  EXPECT_EQ(down[32], 1.0);  // B
  EXPECT_EQ(down[44], 1.0);  // A again, after it
}

TEST_F(KeyCommands, CharGivesANewlyPressedKeyOnce) {
  hold(kButtonB);
  EXPECT_STREQ(KEYCHAR().c_str(), " ");
  EXPECT_STREQ(KEYCHAR().c_str(), "");
  EXPECT_STREQ(KEYCHAR().c_str(), "");
  hold(0);
  EXPECT_STREQ(KEYCHAR().c_str(), "");
  hold(kButtonB | kButtonA);
  EXPECT_STREQ(KEYCHAR().c_str(), " ");
  hold(kButtonA);
  EXPECT_STREQ(KEYCHAR().c_str(), ",");
  hold(kButtonRight);
  const RtString right = KEYCHAR();
  ASSERT_EQ(right.length(), 1u);
  EXPECT_EQ(static_cast<uint8_t>(right.c_str()[0]), 205);
}

// The key is still held when the wait returns: its character came once and then nothing.
TEST_F(KeyCommands, AwaitKeyReturnsOnceAKeyGaveItsCharacter) {
  hold_at(3000, kButtonB);
  AWAITKEY();
  EXPECT_GE(frontend_.reads, 3000);
  EXPECT_EQ(KEYISDOWN(32), 1.0);
  EXPECT_STREQ(KEYCHAR().c_str(), "");
}

TEST_F(KeyCommands, EscapeEndsSetsTheFlag) {
  ESCAPEENDS(0);
  EXPECT_EQ(escape_ends(), 0);
  ESCAPEENDS(2);
  EXPECT_EQ(escape_ends(), 1);
}

TEST_F(JoystickCommands, DecodeTheLastButtonWordRead) {
  hold(kButtonA | kButtonRight | kButtonL);
  device().read_buttons();
  hold(0);  // not read: the joystick commands keep seeing the word above
  struct Case {
    const char* what;
    Number value;
    Number expected;
  };
  const Case cases[] = {
      {"button 0 (A)", JOYBUTTONDOWN(0, 0), 1},
      {"button 0.9", JOYBUTTONDOWN(0, 0.9), 1},
      {"button 1 (B)", JOYBUTTONDOWN(0, 1), 0},
      {"button 9 (L)", JOYBUTTONDOWN(0, 9), 1},
      {"button 31", JOYBUTTONDOWN(0, 31), 0},
      {"button 32", JOYBUTTONDOWN(0, 32), 0},
      {"button -1", JOYBUTTONDOWN(0, -1), 0},
      {"button -0.5", JOYBUTTONDOWN(0, -0.5), 0},
      {"axis x", JOYAXISX(0), 1},
      {"axis y", JOYAXISY(0), 0},
      {"axis z", JOYAXISZ(0), 0},
      {"axis rx", JOYAXISRX(0), -1},
      {"axis ry", JOYAXISRY(0), 0},
      {"axis rz", JOYAXISRZ(0), 0},
      {"hat x", JOYHATX(0), 0},
      {"hat y", JOYHATY(0), 0},
      {"count", JOYCOUNT(), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;

  Number x = -9, y = -9, a = -9, b = -9;
  JOYREAD(x, y, a, b);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(a, 1.0);
  EXPECT_EQ(b, 0.0);
  EXPECT_STREQ(JOYNAME(0).c_str(), "GP2X");
  EXPECT_STREQ(JOYNAME(1).c_str(), "");
  EXPECT_STREQ(JOYNAME(-1).c_str(), "");
  JOYRUMBLE(0, 1, 1, 1);
}

// Nothing changes: fifteen passes, each ending in a 5 ms sleep of the board's clock.
TEST_F(WaitAnyInput, WithoutInputReturnsAfterFifteenPasses) {
  wait_any_input();  // takes in the current pointer report
  const int64_t before = emulated_board().now_us();
  const long reads_before = frontend_.reads;
  wait_any_input();
  EXPECT_GE(emulated_board().now_us() - before, 15 * 5000);
  EXPECT_EQ(frontend_.reads - reads_before, 15 * 257);
}

TEST_F(WaitAnyInput, ReturnsAtOnceOnAKeyOrAPointerChange) {
  wait_any_input();
  hold(kButtonY);
  int64_t before = emulated_board().now_us();
  wait_any_input();
  EXPECT_LT(emulated_board().now_us() - before, 5000);

  touch_screen(200, 20);
  before = emulated_board().now_us();
  wait_any_input();
  EXPECT_LT(emulated_board().now_us() - before, 5000);
}

TEST_F(WaitAnyInput, VolumeButtonsWithoutTheEscapeFlagAreAKey) {
  wait_any_input();
  ESCAPEENDS(0);
  hold(kButtonVolUp | kButtonVolDown);
  wait_any_input();
  EXPECT_EQ(KEYISDOWN(1), 1.0);
}

// Standard output of the child goes to its standard error, where the death test can see it.
TEST_F(WaitAnyInput, VolumeButtonsWithTheEscapeFlagEndTheProgram) {
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        ESCAPEENDS(1);
        hold(kButtonVolUp | kButtonVolDown);
        wait_any_input();
        std::puts("still running");
        std::exit(3);
      },
      testing::ExitedWithCode(0), "shutdown");
}

}  // namespace
