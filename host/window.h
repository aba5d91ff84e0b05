// The window front-end (SDL2): the frame on display at a whole-number scale, nearest-neighbour,
// centred with black borders in fullscreen; the keyboard as the buttons, the mouse as the
// stylus (F200). It runs on the virtual clock, held to real time at each displayed frame and
// each device read, so a 60-frame second lasts a real second and the engine's pacing loop does
// not burn a core. Input reaches the engine at whole sixtieths of that clock (see timeline.h),
// which is what lets --record write the session as a script that replays headless.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/control_map.h"
#include "host/gamepads.h"
#include "host/recorder.h"
#include "host/sdl_library.h"
#include "host/timeline.h"
#include "host/viewport.h"
#include "hw/emulated_board.h"

namespace host {

struct WindowSettings {
  int scale = 3;
  bool fullscreen = false;
  hw::Model model = hw::Model::F200;
  std::string shot_folder;  // where F12 writes (made at the first screenshot)
  std::string icon_path;    // PNG shown as the window's icon; none when empty or unreadable
  ControlMap controls = default_control_map();
};

// The largest whole scale, at most `wanted`, at which the 320 x 240 screen fits in a usable
// area of `width` x `height` (at least 1).
int fitting_scale(int wanted, int width, int height);

class WindowFrontend final : public hw::Frontend {
 public:
  // `recorder` may be null; `end` is the END path (engine_end in the program).
  WindowFrontend(hw::EmulatedBoard& board, WindowSettings settings, Recorder* recorder,
                 std::function<void()> end);
  ~WindowFrontend() override;
  WindowFrontend(const WindowFrontend&) = delete;
  WindowFrontend& operator=(const WindowFrontend&) = delete;

  // Loads SDL and opens the window; false with the reason when SDL cannot be loaded or there is
  // no display to open the window on.
  bool open(std::string& error);

  void present(const uint16_t* rgb565, int width, int height) override;
  void poll(hw::EmulatedInput& input) override;

  // Writes the end of the recording (called on every way out of the program).
  void finish_recording();

 private:
  bool create_window(bool fullscreen, std::string& error);
  void destroy_window();
  void register_exit_hook();
  void pump_events();
  void handle_event(const SDL_Event& e);
  void apply_due();
  void draw();
  void hold_to_real_time();
  void toggle_fullscreen();
  void queue_input();
  void save_shot(const std::string& name);
  void set_icon();
  void lower_scale_to_fit();
  void show_in_title(const std::string& text);
  std::string next_shot_name() const;

  hw::EmulatedBoard& board_;
  WindowSettings settings_;
  std::function<void()> end_;
  const SdlLibrary* sdl_ = nullptr;  // loaded by open(); everything below needs it
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  LiveInput live_;
  std::vector<SDL_Scancode> held_;
  bool mouse_down_ = false;
  int mouse_x_ = 0, mouse_y_ = 0;
  std::vector<uint16_t> frame_;
  uint64_t frames_ = 0;
  int64_t start_us_;          // virtual clock when the window opened
  int64_t real_base_us_ = 0;  // wall clock at that instant
  int64_t last_pump_us_ = 0;
  bool ending_ = false;
  bool exit_hook_ = false;
  bool fullscreen_ = false;
  Gamepads pads_;
  int64_t title_until_us_ = 0;  // wall clock at which a message in the title bar goes
};

}  // namespace host
