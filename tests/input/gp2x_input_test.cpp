// The input device through the emulated board: opening, the button word and its joystick and
// keyboard views, touch samples and both calibration paths, key characters.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/input.h"
#include "support/emulated_test_board.h"

namespace {

using namespace hw;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input_reset_process_state();
    board_.set_frontend(&frontend_);
    board_.set_model(Model::F200);
    board_.set_calibration(std::nullopt);
  }
  void TearDown() override {
    input_.close_devices();
    board_.set_frontend(nullptr);
    board_.set_model(Model::F200);
    board_.set_calibration(std::nullopt);
    input_reset_process_state();
  }
  std::string open() {
    testing::internal::CaptureStdout();
    input_.open_devices();
    return testing::internal::GetCapturedStdout();
  }
  void hold(uint32_t word) {
    frontend_.next.buttons = word;
    input_.read_buttons();
  }
  void touch(uint16_t raw_x, uint16_t raw_y, bool down = true) {
    frontend_.next.pen_down = down;
    frontend_.next.raw_x = raw_x;
    frontend_.next.raw_y = raw_y;
  }

  EmulatedBoard& board_ = hwtest::emulated_board();
  hwtest::ScriptFrontend frontend_;
  Gp2xInput input_;
};

TEST_F(InputTest, OpensBothDevicesSilentlyOnTheF200) {
  EXPECT_EQ(input_.joystick_count(), 0);
  EXPECT_EQ(input_.x, 100);
  EXPECT_EQ(input_.y, 100);
  EXPECT_EQ(open(), "");
  EXPECT_GT(input_.gpio_descriptor, 0);
  EXPECT_GT(input_.touch_descriptor, 0);
  EXPECT_EQ(input_.joystick_count(), 1);
  input_.close_devices();
  EXPECT_EQ(input_.gpio_descriptor, 0);
  EXPECT_EQ(input_.touch_descriptor, 0);
  EXPECT_EQ(input_.pointer_visible, 1);
}

TEST_F(InputTest, F100HasNoTouchDeviceAndIgnoresTheCalibration) {
  board_.set_model(Model::F100);
  board_.set_calibration("1 0 0 0 1 0 1");
  EXPECT_EQ(open(), "wm97xx device not present\n\n");
  EXPECT_LT(input_.touch_descriptor, 0);
  EXPECT_EQ(input_calibration()[0], 6203);
  PointerState p;
  p.dx = 7;
  p.button1 = 1;
  EXPECT_EQ(input_.read_pointer(p), 0);
  EXPECT_EQ(p.button1, 0);
  EXPECT_EQ(p.dx, 0);
  EXPECT_EQ(input_.x, 100);  // the stored position keeps its value
  EXPECT_FALSE(input_.pointer_pressed());
}

TEST_F(InputTest, JoystickDecodingTable) {
  open();
  const int32_t F = kAxisFull;
  struct Case {
    uint32_t word;
    int32_t x, y;
  };
  const Case cases[] = {
      {0, 0, 0},
      {kButtonUp, 0, -F},
      {kButtonUpRight, F, -F},
      {kButtonDownLeft, -F, F},
      {kButtonUp | kButtonUpRight, 0, -F},    // the straight direction wins
      {kButtonRight | kButtonUpRight, F, 0},  // likewise
      {kButtonUp | kButtonRight, 0, 0},       // up and right without their diagonal
      {kButtonLeft | kButtonRight, 0, 0},
      {kButtonUp | kButtonDown, 0, 0},
      {kButtonDownRight | kButtonDown | kButtonRight, 0, 0},
  };
  for (const Case& c : cases) {
    hold(c.word);
    JoystickState s;
    EXPECT_EQ(input_.decode_joystick(s, 0), 1);
    EXPECT_EQ(s.x, c.x) << std::hex << c.word;
    EXPECT_EQ(s.y, c.y) << std::hex << c.word;
  }
}

TEST_F(InputTest, ButtonsAndShoulderAxes) {
  open();
  struct Case {
    uint32_t word;
    int button;
  };
  const Case cases[] = {{kButtonA, 0},      {kButtonB, 1},     {kButtonX, 2},
                        {kButtonY, 3},      {kButtonPush, 4},  {kButtonStart, 5},
                        {kButtonSelect, 6}, {kButtonVolUp, 7}, {kButtonVolDown, 8},
                        {kButtonL, 9},      {kButtonR, 10}};
  for (const Case& c : cases) {
    hold(c.word);
    JoystickState s;
    input_.decode_joystick(s, 5);  // one pad: the number does not matter
    for (int b = 0; b < 32; ++b) EXPECT_EQ(s.button[b], b == c.button ? 1 : 0) << c.button;
  }
  JoystickState s;
  hold(kButtonL);
  input_.decode_joystick(s, 0);
  EXPECT_EQ(s.rx, -kAxisFull);
  hold(kButtonL | kButtonR);
  input_.decode_joystick(s, 0);
  EXPECT_EQ(s.rx, 0);
  EXPECT_EQ(s.button[9], 1);
  EXPECT_EQ(s.button[10], 1);
  hold(kButtonVolUp);
  input_.decode_joystick(s, 0);
  EXPECT_EQ(s.rz, kAxisFull);
  // Fields the device does not write hold their defined values: no z, no hat.
  EXPECT_EQ(s.z, 0);
  EXPECT_EQ(s.hat[0], kHatCentred);
}

TEST_F(InputTest, ScanCodesReadTheirControls) {
  open();
  struct Case {
    uint32_t word;
    std::vector<int> down;
  };
  const Case cases[] = {
      {kButtonA, {30, 44}},
      {kButtonB, {32, 45}},
      {kButtonX, {29, 31}},
      {kButtonY, {17, 58}},
      {kButtonStart, {28}},
      {kButtonSelect, {15}},
      {kButtonL, {42}},
      {kButtonR, {54}},
      {kButtonPush, {57}},
      {kButtonVolUp, {201}},
      {kButtonVolDown, {209}},
      {kButtonVolUp | kButtonVolDown, {1, 201, 209}},  // Escape needs both
      {kButtonUpLeft, {200, 203}},
      {kButtonDownRight, {205, 208}},
  };
  for (const Case& c : cases) {
    hold(c.word);
    for (int s = 0; s < 256; ++s) {
      const bool want = std::find(c.down.begin(), c.down.end(), s) != c.down.end();
      EXPECT_EQ(input_.key_down(s), want)
          << "word " << std::hex << c.word << std::dec << " scan " << s;
    }
  }
  EXPECT_FALSE(input_.key_down(-1));
  EXPECT_FALSE(input_.key_down(1000));
}

TEST_F(InputTest, KeyCharactersComeOncePerPress) {
  open();
  frontend_.next.buttons = kButtonB;
  std::vector<int32_t> got;
  for (int i = 0; i < 5; ++i) got.push_back(input_.read_key_char());
  EXPECT_EQ(got, (std::vector<int32_t>{32, 0, 0, 0, 0}));
  frontend_.next.buttons = 0;
  EXPECT_EQ(input_.read_key_char(), 0);
  frontend_.next.buttons = kButtonB;
  EXPECT_EQ(input_.read_key_char(), 32);

  struct Case {
    uint32_t word;
    int32_t c;
  };
  const Case cases[] = {
      {kButtonA, 44},
      {kButtonPush, 57},
      {kButtonStart, 10},
      {kButtonUp, 200},
      {kButtonLeft, 203},
      {kButtonRight, 205},
      {kButtonDown, 208},
      {kButtonVolUp, 201},
      {kButtonVolDown, 209},
      {kButtonA | kButtonB, 32},  // the lowest scan code wins
      {kButtonX, 0},
      {kButtonY, 0},
      {kButtonL, 0},
      {kButtonSelect, 0},
      {kButtonVolUp | kButtonVolDown, 201},
  };
  for (const Case& c : cases) {
    frontend_.next.buttons = 0;
    input_.read_key_char();
    frontend_.next.buttons = c.word;
    EXPECT_EQ(input_.read_key_char(), c.c) << std::hex << c.word;
  }
  // A change of key without a release in between gives the new key at once.
  frontend_.next.buttons = kButtonA;
  input_.read_key_char();
  frontend_.next.buttons = kButtonStart;
  EXPECT_EQ(input_.read_key_char(), 10);
}

TEST_F(InputTest, FailingButtonReadsReportAndReadAsNothing) {
  open();
  hold(kButtonA);
  EXPECT_EQ(input_.buttons, kButtonA);
  frontend_.next.buttons_present = false;
  testing::internal::CaptureStdout();
  input_.read_buttons();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GPIO READ ERROR\n");
  EXPECT_EQ(input_.buttons, 0u);
  EXPECT_FALSE(input_.key_down(30));

  // A device that never opened fails the same way, without touching descriptor 0.
  Gp2xInput unopened;
  testing::internal::CaptureStdout();
  unopened.read_buttons();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GPIO READ ERROR\n");
}

TEST_F(InputTest, BuiltInCalibrationExamples) {
  open();
  struct Case {
    uint16_t raw_x, raw_y;
    int32_t x, y;
  };
  const Case cases[] = {
      {243, 3841, 0, 0},    {252, 3826, 0, 0},    {242, 3842, -1, -1}, {3613, 111, 319, 239},
      {3622, 97, 319, 239}, {3623, 96, 320, 240}, {0, 0, -23, 246},
  };
  for (const Case& c : cases) {
    int32_t x = 0, y = 0;
    calibrate_raw(c.raw_x, c.raw_y, x, y);
    EXPECT_EQ(x, c.x) << c.raw_x;
    EXPECT_EQ(y, c.y) << c.raw_y;
  }
}

TEST_F(InputTest, TouchSamplesMoveThePointer) {
  open();
  uint16_t rx, ry;
  raw_from_screen(150, 120, rx, ry);
  touch(rx, ry);
  PointerState p;
  EXPECT_EQ(input_.read_pointer(p), 1);
  EXPECT_EQ(p.button1, 1);
  EXPECT_EQ(p.dx, 50);
  EXPECT_EQ(p.dy, 20);
  EXPECT_EQ(input_.x, 150);
  EXPECT_EQ(input_.y, 120);

  // The stylus lifted: no button, the position stays where it left the screen.
  touch(0, 0, false);
  EXPECT_EQ(input_.read_pointer(p), 1);
  EXPECT_EQ(p.button1, 0);
  EXPECT_EQ(p.dx, 0);
  EXPECT_EQ(input_.x, 150);

  // Outside the screen: stored anyway, no movement reported.
  touch(3623, ry);
  EXPECT_EQ(input_.read_pointer(p), 1);
  EXPECT_EQ(input_.x, 320);
  EXPECT_EQ(input_.y, 120);
  EXPECT_EQ(p.dx, 0);
  EXPECT_EQ(p.dy, 0);

  // A failed read changes nothing.
  frontend_.next.touch_present = false;
  p.dx = 9;
  EXPECT_EQ(input_.read_pointer(p), 0);
  EXPECT_EQ(p.dx, 9);
  EXPECT_EQ(input_.x, 320);
  EXPECT_FALSE(input_.pointer_pressed());
}

TEST_F(InputTest, RawFromScreenInvertsTheBuiltInCalibration) {
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      uint16_t rx, ry;
      raw_from_screen(x, y, rx, ry);
      int32_t cx, cy;
      calibrate_raw(rx, ry, cx, cy);
      ASSERT_EQ(cx, x);
      ASSERT_EQ(cy, y);
    }
  uint16_t rx, ry;
  raw_from_screen(-5, 400, rx, ry);  // clamped onto the screen
  int32_t cx, cy;
  calibrate_raw(rx, ry, cx, cy);
  EXPECT_EQ(cx, 0);
  EXPECT_EQ(cy, 239);
}

TEST_F(InputTest, CalibrationFiles) {
  struct Case {
    const char* text;
    int32_t raw_x, raw_y, x, y;
  };
  const Case cases[] = {
      // The division path: one to one.
      {"1 0 0 0 1 0 1", 200, 100, 200, 100},
      {"1 0 0 0 1 0 1\n", 17, 33, 17, 33},
      // Division rounds toward zero: (-7 * 1 + 0) / 2 = -3 where a shift would give -4.
      {"1 0 -7 0 1 -7 2", 0, 0, -3, -3},
      // Runs of blanks separate like one; trailing text after the digits is ignored.
      {"2  0 0 0 3 0 1xyz", 10, 10, 20, 30},
      // A file of the built-in shape but other numbers is taken.
      {"6203 0 -1501397 0 -4200 16132680 65536", 243, 3841, 0, 0},
      // Products past 32 bits wrap as on the console, and so does INT_MIN / -1.
      {"65536 0 0 0 1 0 -1", 32768, 5, INT32_MIN, -5},
      // Fewer than seven numbers, or a zero divisor: the built-in values stay.
      {"1 0 0 0 1", 243, 3841, 0, 0},
      {"", 3613, 111, 319, 239},
      {"1 0 0 0 1 0 0", 243, 3841, 0, 0},
  };
  for (const Case& c : cases) {
    input_reset_process_state();
    board_.set_calibration(std::string(c.text));
    Gp2xInput in;
    testing::internal::CaptureStdout();
    in.open_devices();
    testing::internal::GetCapturedStdout();
    touch(uint16_t(c.raw_x), uint16_t(c.raw_y));
    PointerState p;
    EXPECT_EQ(in.read_pointer(p), 1) << c.text;
    EXPECT_EQ(in.x, c.x) << c.text;
    EXPECT_EQ(in.y, c.y) << c.text;
    in.close_devices();
  }
}

// Whatever the file holds, the arithmetic wraps in 32 bits and never overflows (UBSan checks
// this under the sanitizers): products, sums, INT_MIN / -1 and the movement against a stored
// position of INT_MIN.
TEST_F(InputTest, CalibrationArithmeticWrapsForAnyInput) {
  // The fuzzer's find: a point at INT_MIN, then one on the screen, whose dx is 0 - INT_MIN.
  board_.set_calibration(std::string("65536 0 0 0 1 0 -1"));
  open();
  touch(32768, 5);
  PointerState p;
  ASSERT_EQ(input_.read_pointer(p), 1);
  ASSERT_EQ(input_.x, INT32_MIN);
  touch(0, 0);
  ASSERT_EQ(input_.read_pointer(p), 1);
  EXPECT_EQ(input_.x, 0);
  EXPECT_EQ(p.dx, 0) << "0 - INT_MIN wraps to INT_MIN, whose low 16 bits are 0";
  EXPECT_EQ(p.dy, 5);

  const char* extremes[] = {"2147483647 0 2147483647 0 2147483647 2147483647 65536",
                            "-2147483648 0 -2147483648 0 -2147483648 -2147483648 -1",
                            "-2147483648 0 -2147483648 0 -2147483648 -2147483648 65536",
                            "2147483647 0 -2147483648 0 -1 2147483647 -2147483648"};
  const uint16_t raws[] = {0, 1, 243, 32768, 65535};
  for (const char* text : extremes) {
    input_reset_process_state();
    board_.set_calibration(std::string(text));
    Gp2xInput in;
    testing::internal::CaptureStdout();
    in.open_devices();
    testing::internal::GetCapturedStdout();
    for (uint16_t rx : raws) {
      for (uint16_t ry : raws) {
        touch(rx, ry);
        EXPECT_EQ(in.read_pointer(p), 1) << text;
      }
    }
    in.close_devices();
  }
}

// Only the first 200 bytes of the file count; a longer file never lets the reader run on.
TEST_F(InputTest, CalibrationReadsAtMost200Bytes) {
  std::string text(196, ' ');
  text += "1 0 0 0 1 0 1";  // the numbers start past byte 196: only "1 0" fits
  board_.set_calibration(text);
  open();
  EXPECT_EQ(input_calibration()[0], 6203);
}

TEST_F(InputTest, JoystickName) {
  open();
  char name[16] = "xxxxxxxxxxxxxx";
  input_.joystick_name(name, 0);
  EXPECT_STREQ(name, "GP2X");
  input_.joystick_name(name, 1);
  EXPECT_STREQ(name, "");
  input_.joystick_name(name, -1);
  EXPECT_STREQ(name, "");
}

}  // namespace
