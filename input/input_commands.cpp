// Input commands over the engine's one Gp2xInput: pointer, keys, text entry, joystick.
#include "input/input_commands.h"

#include <algorithm>
#include <cmath>

#include "hw/board.h"
#include "input/gp2x_input.h"
#include "render/render.h"
#include "runtime/core/program_end.h"

namespace {

Gp2xInput* g_device = nullptr;
uint8_t g_escape_ends = 1;

// The code KEYISDOWN answered last, and for which device: the walk it may continue.
Gp2xInput* g_walk_device = nullptr;
int32_t g_walk_code = -2;

// What wait_any_input last saw of the pointer: x, y, button 1, button 2.
Number g_last_pointer[4] = {0.0, 0.0, 0.0, 0.0};

constexpr int kWaitPasses = 15;
constexpr int64_t kWaitSleepUs = 5000;
// Extra surface the text entry keeps the frame under the edited text in.
constexpr int32_t kLineInputSurface = 3;

Gp2xInput* device() {
  return g_device;
}

void screen_size(int32_t& width, int32_t& height) {
  if (const OpenGLRainbows* r = renderer()) {
    width = r->width;
    height = r->height;
  } else {
    width = 320;
    height = 240;
  }
}

Number limit_axis(int32_t value) {
  return std::clamp(static_cast<Number>(value) / 32767.0, -1.0, 1.0);
}

JoystickState decoded(Number joystick) {
  JoystickState state{};
  if (Gp2xInput* in = device()) in->decode_joystick(state, to_signed(joystick));
  return state;
}

// Both volume buttons end the program while the escape flag is on.
void check_escape(Gp2xInput& in) {
  if (!g_escape_ends) return;
  JoystickState state{};
  in.decode_joystick(state, 0);
  if (state.button[kJoyVolUp] && state.button[kJoyVolDown]) end_program();
}

// The button word the program saw last before the frame was shown: what KEYPRESSED compares with.
uint32_t g_word_at_last_frame = 0;

// Every frame starts from a fresh button word, so the joystick commands see this frame's state.
void read_at_frame_start() {
  if (Gp2xInput* in = g_device) {
    g_word_at_last_frame = in->buttons;
    in->read_buttons();
    check_escape(*in);
  }
}

// One fresh touch sample; the stored position is clamped to the screen in place (the larger
// edge first, so a screen of size 0 still ends at 0) and reported with buttons 1 and 2.
void read_clamped_pointer(Number out[4]) {
  PointerState p{};
  Gp2xInput* in = device();
  if (!in) {
    out[0] = out[1] = out[2] = out[3] = 0.0;
    return;
  }
  in->read_pointer(p);
  int32_t width, height;
  screen_size(width, height);
  if (in->x >= width) in->x = width - 1;
  if (in->y >= height) in->y = height - 1;
  if (in->x < 0) in->x = 0;
  if (in->y < 0) in->y = 0;
  out[0] = in->x;
  out[1] = in->y;
  out[2] = truth(p.button1 != 0);
  out[3] = truth(p.button2 != 0);
}

bool pointer_pressed() {
  Gp2xInput* in = device();
  return in && in->pointer_pressed();
}

int read_key_char() {
  Gp2xInput* in = device();
  return in ? in->read_key_char() : 0;
}

// Any joystick control that counts as input for wait_any_input.
bool joystick_active(Gp2xInput& in) {
  for (int32_t j = in.joystick_count() - 1; j >= 0; --j) {
    JoystickState state{};
    in.decode_joystick(state, j);
    for (int b = 0; b < 32; ++b)
      if (state.button[b]) return true;
    for (int32_t axis : {state.x, state.y, state.z})
      if (std::fabs(limit_axis(axis)) > 0.1) return true;
    const uint32_t hat = state.hat[0];
    if (hat == 9000 || hat == 27000) return true;
    if (hat == 0 || hat == 18000) return true;
  }
  return false;
}

}  // namespace

Gp2xInput* input_device() {
  return g_device;
}
void set_input_device(Gp2xInput* device) {
  g_device = device;
  g_walk_device = nullptr;
  g_walk_code = -2;
  g_word_at_last_frame = 0;
  set_frame_start_hook(read_at_frame_start);
}
uint8_t& escape_ends() {
  return g_escape_ends;
}

void POINTERREAD(Number& x, Number& y, Number& b1, Number& b2) {
  Number report[4];
  read_clamped_pointer(report);
  b1 = report[2];
  b2 = report[3];
  x = report[0];
  y = report[1];
}

Number POINTERVALUE(Number index) {
  Gp2xInput* in = device();
  if (!in) return 0.0;
  PointerState p{};
  in->read_pointer(p);
  switch (to_signed(index)) {
    case 0:
      return p.dx;
    case 1:
      return p.dy;
    case 2:
      return p.wheel;
    case 3:
      return truth(p.button1 != 0);
    case 4:
      return truth(p.button2 != 0);
    case 5:
      return truth(p.button3 != 0);
    default:
      return 0.0;
  }
}

void POINTERSHOW(Number flag) {
  if (Gp2xInput* in = device()) in->pointer_visible = flag != 0.0 ? 1 : 0;
}

void POINTERMOVE(Number x, Number y) {
  if (Gp2xInput* in = device()) {
    in->x = to_signed(x);
    in->y = to_signed(y);
  }
}

void AWAITTOUCH() {
  while (pointer_pressed()) {
  }
  while (!pointer_pressed()) wait_any_input();
}

// A program that walks the codes one after another (the game does all 256 every frame) asks
// the same question of the device 256 times within microseconds. Where the board's driver
// answers each with the same word, each step of such a walk decodes the word its first code
// read; any other code, or the same one again, reads afresh.
Number KEYISDOWN(Number scan_code) {
  Gp2xInput* in = device();
  if (!in) return 0.0;
  const int32_t code = std::max(to_signed(scan_code), 0) % 256;
  const bool walking = in == g_walk_device && code == g_walk_code + 1;
  if (!walking || !hw::board().button_reads_repeat()) in->read_buttons();
  g_walk_device = in;
  g_walk_code = code;
  return truth(in->key_down(code));
}

Number KEYPRESSED(Number scan_code) {
  Gp2xInput* in = device();
  if (!in) return 0.0;
  if (KEYISDOWN(scan_code) == 0.0) return 0.0;
  const int32_t code = std::max(to_signed(scan_code), 0) % 256;
  // The device decodes its current word: let it decode the last frame's for a moment.
  const uint32_t now = in->buttons;
  in->buttons = g_word_at_last_frame;
  const bool was_down = in->key_down(code);
  in->buttons = now;
  return truth(!was_down);
}

Number CONSOLEMODEL() {
  const Gp2xInput* in = device();
  if (!in || in->gpio_descriptor == 0) return 0.0;
  return in->touch_descriptor > 0 ? kModelF200 : kModelF100;
}

RtString KEYCHAR() {
  const int c = read_key_char();
  if (c == 0) return RtString();
  const char text[2] = {static_cast<char>(c), 0};
  return RtString(text);
}

void AWAITKEY() {
  if (read_key_char() == 0) {
    do {
      wait_any_input();
    } while (read_key_char() == 0);
  }
  while (read_key_char() != 0) {
  }
}

void ESCAPEENDS(Number flag) {
  g_escape_ends = flag != 0.0 ? 1 : 0;
}

void wait_any_input() {
  Gp2xInput* in = device();
  if (!in) return;
  for (int pass = 0; pass < kWaitPasses; ++pass) {
    in->read_buttons();
    check_escape(*in);
    for (int code = 0; code < 255; ++code) {
      in->read_buttons();
      if (in->key_down(code)) return;
    }
    Number report[4];
    read_clamped_pointer(report);
    if (!std::equal(report, report + 4, g_last_pointer)) {
      std::copy(report, report + 4, g_last_pointer);
      return;
    }
    if (joystick_active(*in)) return;
    hw::board().sleep_us(kWaitSleepUs);
  }
}

// The frame under the text is kept in a scratch surface and drawn again before each turn, so
// the text can shrink without leaving traces.
void LINEINPUT(RtString& text, Number x, Number y) {
  OpenGLRainbows* r = renderer();
  if (!r) return;
  BlitSurface& saved = *r->extra(kLineInputSurface);
  // The whole back buffer, whatever the viewport: captures are made in viewport coordinates,
  // so the viewport is the whole screen for the copy and is set back before the drawing, which
  // starts at the viewport origin. The copy is plain: pixels that happen to have the key colour
  // stay visible. The first PRESENTFRAME resets the viewport, so every later turn draws the
  // copy back over the whole screen, unmoved.
  const int32_t vx = r->viewport_x, vy = r->viewport_y;
  const int32_t vw = r->viewport_width, vh = r->viewport_height;
  const Gp2xVideo& video = gp2x_video();
  r->set_viewport(0, 0, video.width, video.height);
  surface_from_screen(saved, 0, 0, video.width, video.height, r->sprite_key);
  r->set_viewport(vx, vy, vw, vh);
  saved.has_key = false;
  r->draw_extra(kLineInputSurface);
  PRINTTEXT(text, x, y);
  PRESENTFRAME();
  bool blink = false;
  int idle = 0;
  for (;;) {
    const int c = read_key_char();
    if (c == 0) {
      if (++idle > 20) {
        idle = 0;
        blink = !blink;
      }
    } else if (c == 10) {
      break;
    } else if (c == 8) {
      if (text.length() > 0) text.cut(text.length() - 1);
    } else {
      const char one[2] = {static_cast<char>(c), 0};
      text += one;
    }
    renderer()->draw_extra(kLineInputSurface);
    if (blink) {
      PRINTTEXT(text + "_", std::trunc(x), std::trunc(y));
    } else {
      PRINTTEXT(text, std::trunc(x), std::trunc(y));
    }
    PRESENTFRAME();
  }
  renderer()->extra(kLineInputSurface)->reset();
}

RtString ASKFILENAME() {
  RtString text("File:");
  LINEINPUT(text, 0, 100);
  return text;
}

Number NUMBERINPUT(Number x, Number y) {
  RtString text;
  LINEINPUT(text, x, y);
  return text_to_number(text.c_str());
}

Number JOYCOUNT() {
  Gp2xInput* in = device();
  return in ? in->joystick_count() : 0;
}

RtString JOYNAME(Number joystick) {
  Gp2xInput* in = device();
  if (!in) return RtString();
  char name[256] = {};
  in->joystick_name(name, to_signed(joystick));
  name[255] = 0;
  return RtString(name);
}

Number JOYBUTTONDOWN(Number joystick, Number button) {
  if (!(button >= 0.0 && button < 32.0)) return 0.0;
  return static_cast<uint8_t>(decoded(joystick).button[to_signed(button)]);
}

Number JOYAXISX(Number joystick) {
  return limit_axis(decoded(joystick).x);
}
Number JOYAXISY(Number joystick) {
  return limit_axis(decoded(joystick).y);
}
Number JOYAXISZ(Number joystick) {
  return limit_axis(decoded(joystick).z);
}
Number JOYAXISRX(Number joystick) {
  return limit_axis(decoded(joystick).rx);
}
Number JOYAXISRY(Number joystick) {
  return limit_axis(decoded(joystick).ry);
}
Number JOYAXISRZ(Number joystick) {
  return limit_axis(decoded(joystick).rz);
}

Number JOYHATX(Number joystick) {
  const uint32_t hat = decoded(joystick).hat[0];
  return hat == 9000 ? 1.0 : hat == 27000 ? -1.0 : 0.0;
}

Number JOYHATY(Number joystick) {
  const uint32_t hat = decoded(joystick).hat[0];
  return hat == 0 ? -1.0 : hat == 18000 ? 1.0 : 0.0;
}

void JOYREAD(Number& x, Number& y, Number& a, Number& b) {
  const JoystickState state = decoded(0);
  x = std::trunc(static_cast<Number>(state.x) / 30000.0);
  y = std::trunc(static_cast<Number>(state.y) / 30000.0);
  a = static_cast<uint8_t>(state.button[kJoyA]);
  b = static_cast<uint8_t>(state.button[kJoyB]);
}

void JOYRUMBLE(Number, Number, Number, Number) {}
