// The GP2X input device: the button word of /dev/GPIO, the F200 touch screen
// (/dev/touchscreen/wm97xx) with its calibration, and three views on the button word for the
// input commands: a joystick view, a pointer view and a keyboard view of PC scan codes (set 1,
// extended keys 128 and up). Devices are reached through hw::board().
#pragma once

#include <cstddef>
#include <cstdint>

#include "hw/touch_calibration.h"

// Full deflection of an axis in the joystick view. The stick is digital: each axis reads
// -kAxisFull, 0 or +kAxisFull, so the axis commands (which divide by 32767) see -1, 0 or 1.
inline constexpr int32_t kAxisFull = 32767;
// The hat word of a pad with no hat: centred, which is none of 0, 9000, 18000 and 27000.
inline constexpr uint32_t kHatCentred = 0xFFFFFFFFu;

// Joystick button numbers of the console's controls (the joystick view's button array).
enum JoyButton : int {
  kJoyA = 0,
  kJoyB,
  kJoyX,
  kJoyY,
  kJoyPush,
  kJoyStart,
  kJoySelect,
  kJoyVolUp,
  kJoyVolDown,
  kJoyL,
  kJoyR,
  kJoyButtons  // how many the console has
};

// The joystick view. decode_joystick writes x, y, rx, rz and buttons 0..10; the other fields
// keep these defined values (the GP2X has no z axis, sliders or hat).
struct JoystickState {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  int32_t rx = 0;
  int32_t ry = 0;
  int32_t rz = 0;
  int32_t slider[2] = {0, 0};
  uint32_t hat[4] = {kHatCentred, kHatCentred, kHatCentred, kHatCentred};
  uint8_t button[32] = {};
};

// The pointer view of one touch sample.
struct PointerState {
  int16_t button1 = 0;
  int16_t button2 = 0;
  int16_t button3 = 0;
  int16_t dx = 0;
  int16_t dy = 0;
  int16_t wheel = 0;
};

// Built-in calibration of the F200 (used when /etc/pointercal is missing or unusable).
using hw::kBuiltinCalibration;

class Gp2xInput {
 public:
  Gp2xInput() = default;
  Gp2xInput(const Gp2xInput&) = delete;
  Gp2xInput& operator=(const Gp2xInput&) = delete;

  // Opens the button and touch devices and loads the calibration; prints a line for each device
  // that is not present.
  void open_devices();
  void close_devices();
  // Reads the button word (0 and "GPIO READ ERROR" when the read is not exactly 4 bytes).
  void read_buttons();
  // Fills the written fields of `state` from the current button word. Returns 1.
  int32_t decode_joystick(JoystickState& state, int32_t joystick) const;
  // Reads one touch sample; 1 on success, 0 when there is no touch device or the read fails.
  int32_t read_pointer(PointerState& state);
  // True when a fresh touch sample has a button down.
  bool pointer_pressed();
  int32_t joystick_count() const { return joystick_count_; }
  // "GP2X" for joystick 0, else the empty text; `buffer` holds at least 5 bytes.
  void joystick_name(char* buffer, int32_t number) const;
  // The control mapped onto the PC scan code is down in the current button word.
  bool key_down(int32_t scan_code) const;
  // The character of a newly pressed key, or 0 (reads the buttons once).
  int32_t read_key_char();

  // Fields, in their traditional order.
  int32_t x = 100;
  int32_t y = 100;
  uint32_t buttons = 0;
  int32_t gpio_descriptor = 0;   // 0 before opening, negative when the open failed
  int32_t touch_descriptor = 0;  // 0 before opening, negative when absent (F100)
  uint8_t pointer_visible = 0;

 private:
  int32_t joystick_count_ = 0;
};

// Process-wide input state beside the object: the calibration a0..a6 and the last key character
// of read_key_char's edge detection.
const int32_t* input_calibration();
// Back to the built-in calibration and no last key (a fresh process; for tests).
void input_reset_process_state();
// Calibrates a raw sample with the current calibration (signed 32-bit arithmetic; shift when
// a6 is 65536, else division by a6).
void calibrate_raw(uint16_t raw_x, uint16_t raw_y, int32_t& x, int32_t& y);
