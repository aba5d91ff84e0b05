// The GP2X input device: button word, touch samples and their calibration, and the joystick,
// pointer and keyboard views the input commands use.
#include "input/gp2x_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hw/board.h"
#include "hw/gp2x_map.h"

namespace {

int32_t g_calibration[7] = {kBuiltinCalibration[0], kBuiltinCalibration[1], kBuiltinCalibration[2],
                            kBuiltinCalibration[3], kBuiltinCalibration[4], kBuiltinCalibration[5],
                            kBuiltinCalibration[6]};
uint8_t g_last_key_char = 0;

// Signed 32-bit arithmetic that wraps as the console's does, without undefined behaviour.
int32_t wrap(int64_t v) {
  return int32_t(uint32_t(uint64_t(v)));
}

// Reads the calibration file's text: tokens separated by blanks (runs of blanks count as one),
// each converted as a signed decimal number from its start (leading white space skipped, what
// follows the digits ignored, no digits at all giving 0). Only a file with seven numbers and a
// non-zero divisor a6 replaces the calibration: a shorter file or a zero divisor keeps the
// built-in values, since a mix of the two, or a division by zero, would send every touch
// somewhere absurd.
void load_calibration(const std::string& text) {
  int32_t values[7];
  int found = 0;
  size_t i = 0;
  while (found < 7 && i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    size_t end = i;
    while (end < text.size() && text[end] != ' ') ++end;
    std::string token = text.substr(i, end - i);  // a bounded copy: never read past the data
    values[found++] = int32_t(std::strtol(token.c_str(), nullptr, 10));
    i = end;
  }
  if (found < 7 || values[6] == 0) return;
  std::memcpy(g_calibration, values, sizeof values);
}

}  // namespace

const int32_t* input_calibration() {
  return g_calibration;
}

void input_reset_process_state() {
  std::memcpy(g_calibration, kBuiltinCalibration, sizeof g_calibration);
  g_last_key_char = 0;
}

// The raw vertical axis runs from the bottom up, which the negative a4 turns round. The shift
// rounds toward minus infinity, the division toward zero.
void calibrate_raw(uint16_t raw_x, uint16_t raw_y, int32_t& x, int32_t& y) {
  const int32_t* a = g_calibration;
  const int32_t nx = wrap(int64_t(raw_x) * a[0] + a[2]);
  const int32_t ny = wrap(int64_t(raw_y) * a[4] + a[5]);
  if (a[6] == 65536) {
    x = nx >> 16;
    y = ny >> 16;
  } else {
    x = wrap(int64_t(nx) / a[6]);
    y = wrap(int64_t(ny) / a[6]);
  }
}

void Gp2xInput::open_devices() {
  hw::Board& board = hw::board();
  joystick_count_ = 1;
  gpio_descriptor = board.open_device(hw::Device::Buttons);
  touch_descriptor = board.open_device(hw::Device::Touch);
  if (gpio_descriptor < 0) std::printf("GPIO device not present\n");
  if (touch_descriptor < 0) {
    std::printf("wm97xx device not present\n\n");
  } else {
    std::string text;
    if (board.read_calibration(text)) load_calibration(text.substr(0, 200));
  }
  buttons = 0;
}

void Gp2xInput::close_devices() {
  hw::Board& board = hw::board();
  pointer_visible = 1;
  if (gpio_descriptor > 0) board.close_device(gpio_descriptor);
  if (touch_descriptor > 0) board.close_device(touch_descriptor);
  gpio_descriptor = 0;
  touch_descriptor = 0;
}

// A descriptor of 0 means "not opened": it is never read, since 0 is standard input.
void Gp2xInput::read_buttons() {
  buttons = 0;
  uint32_t word = 0;
  const long n = gpio_descriptor > 0 ? hw::board().read_device(gpio_descriptor, &word, 4) : -1;
  if (n != 4) {
    std::printf("GPIO READ ERROR\n");
    return;
  }
  buttons = word;
}

int32_t Gp2xInput::decode_joystick(JoystickState& state, int32_t) const {
  const uint32_t b = buttons;
  const bool right = b & (hw::kButtonDownRight | hw::kButtonRight | hw::kButtonUpRight);
  const bool left = b & (hw::kButtonUpLeft | hw::kButtonLeft | hw::kButtonDownLeft);
  const bool down = b & (hw::kButtonDownLeft | hw::kButtonDown | hw::kButtonDownRight);
  const bool up = b & (hw::kButtonUpRight | hw::kButtonUp | hw::kButtonUpLeft);
  int32_t dir_x = int32_t(right) - int32_t(left);
  int32_t dir_y = int32_t(down) - int32_t(up);
  // A straight direction held together with a diagonal wins over the diagonal.
  if (dir_x != 0 && dir_y != 0) {
    if (b & (hw::kButtonUp | hw::kButtonDown)) dir_x = 0;
    if (b & (hw::kButtonLeft | hw::kButtonRight)) dir_y = 0;
  }
  state.x = dir_x * kAxisFull;
  state.y = dir_y * kAxisFull;
  state.rx = (int32_t((b & hw::kButtonR) != 0) - int32_t((b & hw::kButtonL) != 0)) * kAxisFull;
  state.rz =
      (int32_t((b & hw::kButtonVolUp) != 0) - int32_t((b & hw::kButtonVolDown) != 0)) * kAxisFull;
  // Joystick button number -> bit of the button word.
  static constexpr uint32_t kButtonBits[kJoyButtons] = {
      hw::kButtonA,       hw::kButtonB,     hw::kButtonX,      hw::kButtonY,
      hw::kButtonPush,    hw::kButtonStart, hw::kButtonSelect, hw::kButtonVolUp,
      hw::kButtonVolDown, hw::kButtonL,     hw::kButtonR};
  for (int i = 0; i < kJoyButtons; ++i) state.button[i] = (b & kButtonBits[i]) ? 1 : 0;
  return 1;
}

// Samples that calibrate outside the 320 x 240 screen still move the stored position, but
// report no movement (dx = dy = 0). A failed read leaves `state` and the position as they were.
int32_t Gp2xInput::read_pointer(PointerState& state) {
  if (touch_descriptor <= 0) {
    state = PointerState{};
    return 0;
  }
  uint8_t sample[16] = {};
  const long n = hw::board().read_device(touch_descriptor, sample, sizeof sample);
  if (n < 6) return 0;  // a sample without pressure and both coordinates is no sample
  uint16_t words[3];
  std::memcpy(words, sample, sizeof words);
  const uint16_t pressure = words[0];
  int32_t px = 0, py = 0;
  calibrate_raw(words[1], words[2], px, py);
  state.button1 = pressure != 0 ? 1 : 0;
  state.button2 = 0;
  state.button3 = 0;
  state.wheel = 0;
  if (px >= 0 && px < 320 && py >= 0 && py < 240) {
    // The stored position can be anything a calibration or POINTERMOVE left (INT_MIN too),
    // so the difference wraps like the rest of the calibration arithmetic.
    state.dx = int16_t(wrap(int64_t(px) - x));
    state.dy = int16_t(wrap(int64_t(py) - y));
  } else {
    state.dx = 0;
    state.dy = 0;
  }
  x = px;
  y = py;
  return 1;
}

bool Gp2xInput::pointer_pressed() {
  PointerState state;
  read_pointer(state);
  return state.button1 != 0 || state.button2 != 0 || state.button3 != 0;
}

void Gp2xInput::joystick_name(char* buffer, int32_t number) const {
  if (!buffer) return;
  if (number >= 0 && number < joystick_count_)
    std::memcpy(buffer, "GP2X", 5);
  else
    buffer[0] = 0;
}

bool Gp2xInput::key_down(int32_t scan_code) const {
  JoystickState s;
  decode_joystick(s, 0);
  switch (scan_code) {
    case 1:  // Escape: both volume buttons
      return s.button[kJoyVolUp] && s.button[kJoyVolDown];
    case 200:
      return s.y < 0;
    case 203:
      return s.x < 0;
    case 205:
      return s.x > 0;
    case 208:
      return s.y > 0;
    case 28:  // Enter
      return s.button[kJoyStart];
    case 15:  // Tab
      return s.button[kJoySelect];
    case 42:  // left Shift
      return s.button[kJoyL];
    case 54:  // right Shift
      return s.button[kJoyR];
    case 30:  // A
    case 44:  // Z
      return s.button[kJoyA];
    case 32:  // D
    case 45:  // X
      return s.button[kJoyB];
    case 29:  // left Ctrl
    case 31:  // S
      return s.button[kJoyX];
    case 17:  // W
    case 58:  // Caps Lock
      return s.button[kJoyY];
    case 209:  // Page Down
      return s.button[kJoyVolDown];
    case 201:  // Page Up
      return s.button[kJoyVolUp];
    case 57:  // Space
      return s.button[kJoyPush];
    default:
      return false;
  }
}

namespace {

// The character a pressed scan code gives, or 0 for none.
int32_t scan_code_char(int32_t s) {
  switch (s) {
    case 28:
    case 156:
      return 10;
    case 14:
      return 8;
    case 29:
    case 42:
    case 54:
    case 56:
    case 58:
    case 69:
    case 221:
      return 0;
    default:
      return s < 32 ? 0 : s;
  }
}

}  // namespace

// The lowest scan code that is down and gives a character wins; a character is returned once
// per press (edge detection against the last result, which releasing every key resets).
int32_t Gp2xInput::read_key_char() {
  read_buttons();
  int32_t c = 0;
  for (int32_t s = 0; s <= 254 && c == 0; ++s)
    if (key_down(s)) c = scan_code_char(s);
  if (c != 0) {
    JoystickState state;
    decode_joystick(state, 0);
    if ((state.button[kJoyL] || state.button[kJoyR]) && c >= 'a' && c <= 'z') c -= 32;
  }
  if (uint8_t(c) == g_last_key_char) return 0;
  g_last_key_char = uint8_t(c);
  return c;
}
