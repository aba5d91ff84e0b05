// The control map: defaults, the player's file with good, bad and missing lines, and game
// controllers pressed through SDL's virtual joystick.
#include "host/control_map.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/gamepads.h"
#include "hw/emulated_board.h"

namespace {

using namespace std::string_literals;

TEST(ControlMap, DefaultsCoverKeysAndControllerButtons) {
  const host::ControlMap map = host::default_control_map();
  EXPECT_EQ(host::key_buttons(map, {SDL_SCANCODE_B}), hw::kButtonB);
  EXPECT_EQ(host::key_buttons(map, {SDL_SCANCODE_Y, SDL_SCANCODE_RETURN}),
            hw::kButtonY | hw::kButtonStart);
  EXPECT_EQ(map.pad_buttons.at(SDL_CONTROLLER_BUTTON_A), hw::kButtonA);
  EXPECT_EQ(map.pad_buttons.at(SDL_CONTROLLER_BUTTON_BACK), hw::kButtonSelect);
  EXPECT_EQ(map.pad_buttons.at(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), hw::kButtonL);
}

// Good lines replace what their key or button did; every bad line is reported with its file
// and line and skipped, and the lines after it still apply.
TEST(ControlMap, FileLinesGoodAndBad) {
  host::ControlMap map = host::default_control_map();
  std::vector<std::string> problems;
  host::read_control_map(
      "# my keys\n"
      "key F = A\n"
      "key Left Shift = none\n"
      "  KEY   keypad 8 = up   # keypad as the stick\n"
      "pad leftshoulder = R L\n"
      "key Nowhere = A\n"
      "key F2 = JUMP\n"
      "pad zz = A\n"
      "this is not a line\n"
      "key = A\n"
      "key G =\n"
      "key Q = VOLUP VOLDOWN\n"
      "pad lefttrigger = SELECT\n"
      "pad RightTrigger = none\n"
      "key A\0junk = B\n"s,
      "controls.txt", map, problems);
  EXPECT_EQ(map.left_trigger, hw::kButtonSelect);
  EXPECT_EQ(map.right_trigger, 0u);
  EXPECT_EQ(host::key_buttons(map, {SDL_SCANCODE_F}), hw::kButtonA);
  EXPECT_EQ(host::key_buttons(map, {SDL_SCANCODE_LSHIFT}), 0u);
  EXPECT_EQ(host::key_buttons(map, {SDL_SCANCODE_KP_8}), hw::kButtonUp);
  EXPECT_EQ(map.pad_buttons.at(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), hw::kButtonL | hw::kButtonR);
  EXPECT_EQ(host::key_buttons(map, {SDL_SCANCODE_Q}), hw::kButtonVolUp | hw::kButtonVolDown);
  // Untouched defaults stay.
  EXPECT_EQ(host::key_buttons(map, {SDL_SCANCODE_A}), hw::kButtonA) << "A stays A";
  const std::vector<std::string> wanted = {"controls.txt:6: unknown key 'Nowhere'",
                                           "controls.txt:7: unknown control 'JUMP'",
                                           "controls.txt:8: unknown controller button 'zz'",
                                           "controls.txt:9: expected 'key NAME",
                                           "controls.txt:10: key needs a name",
                                           "controls.txt:11: no control after '='",
                                           "controls.txt:15: key name holds a NUL byte"};
  ASSERT_EQ(problems.size(), wanted.size());
  for (size_t i = 0; i < wanted.size(); ++i) {
    EXPECT_EQ(problems[i].rfind(wanted[i], 0), 0u) << problems[i];
  }
}

TEST(ControlMap, MissingFileIsNoProblemAndAFolderIsOne) {
  host::ControlMap map = host::default_control_map();
  std::vector<std::string> problems;
  EXPECT_FALSE(host::load_control_map("/nonexistent/quorvex/controls.txt", map, problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_FALSE(host::load_control_map("/tmp", map, problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("it is a folder"), std::string::npos);
  // Not a regular file: refused, never read without end.
  problems.clear();
  EXPECT_FALSE(host::load_control_map("/dev/zero", map, problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "/dev/zero: cannot read: not a regular file");

  const auto path = std::filesystem::temp_directory_path() / "quorvex_controls_test.txt";
  std::ofstream(path) << "key J = B\n";
  problems.clear();
  EXPECT_TRUE(host::load_control_map(path.string(), map, problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(host::key_buttons(map, {SDL_SCANCODE_J}), hw::kButtonB);
  std::filesystem::remove(path);
}

// A controller that SDL reports, pressed through its virtual joystick API: plugging in opens
// it, its buttons and stick reach the button word through the map, unplugging closes it.
class VirtualController : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }

  // Feeds SDL's events to the pads until `done` holds (or a generous time-out).
  template <typename Done>
  bool pump_until(host::Gamepads& pads, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) pads.handle_event(e);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
};

TEST_F(VirtualController, ButtonsStickAndHotPlug) {
  host::Gamepads pads;
  std::string error;
  const host::SdlLibrary* sdl = host::load_sdl_library(error);
  ASSERT_NE(sdl, nullptr) << error;
  ASSERT_TRUE(pads.start(*sdl, error)) << error;
  EXPECT_EQ(pads.count(), 0u);

  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_TRUE(pump_until(pads, [&] { return pads.count() == 1; }));
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(stick, nullptr);

  host::ControlMap map = host::default_control_map();
  const struct {
    SDL_GameControllerButton button;
    uint32_t bits;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_A, hw::kButtonA},
      {SDL_CONTROLLER_BUTTON_B, hw::kButtonB},
      {SDL_CONTROLLER_BUTTON_X, hw::kButtonX},
      {SDL_CONTROLLER_BUTTON_Y, hw::kButtonY},
      {SDL_CONTROLLER_BUTTON_START, hw::kButtonStart},
      {SDL_CONTROLLER_BUTTON_BACK, hw::kButtonSelect},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, hw::kButtonL},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, hw::kButtonR},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, hw::kButtonUp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, c.button, 1), 0) << SDL_GetError();
    EXPECT_TRUE(pump_until(pads, [&] { return pads.buttons(map) == c.bits; })) << pads.buttons(map);
    SDL_JoystickSetVirtualButton(stick, c.button, 0);
    EXPECT_TRUE(pump_until(pads, [&] { return pads.buttons(map) == 0; }));
  }

  // The left stick pushed down and to the left: both straight bits (folded later).
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -30000);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 30000);
  EXPECT_TRUE(
      pump_until(pads, [&] { return pads.buttons(map) == (hw::kButtonLeft | hw::kButtonDown); }));
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 0);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_TRUE(pump_until(pads, [&] { return pads.buttons(map) == 0; }));

  // The player's map applies to the controller too.
  map.pad_buttons[SDL_CONTROLLER_BUTTON_A] = hw::kButtonB;
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_TRUE(pump_until(pads, [&] { return pads.buttons(map) == hw::kButtonB; }));
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);

  // The triggers: L and R by default, or what the map gives them.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000);
  EXPECT_TRUE(pump_until(pads, [&] { return pads.buttons(map) == hw::kButtonL; }));
  map.left_trigger = hw::kButtonSelect;
  EXPECT_EQ(pads.buttons(map), hw::kButtonSelect);
  // A virtual trigger's whole range is the joystick axis's: its low end is released.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
  EXPECT_TRUE(pump_until(pads, [&] { return pads.buttons(map) == 0; })) << pads.buttons(map);

  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  EXPECT_TRUE(pump_until(pads, [&] { return pads.count() == 0; }));
  EXPECT_EQ(pads.buttons(map), 0u);
}

}  // namespace
