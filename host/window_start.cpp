// The window front-end of a desktop run. It and the recorder live until the process ends (the
// END path exits from inside their calls), so they are made once and never deleted.
#include <cstdio>

#include "host/control_map.h"
#include "host/frontend_start.h"  // IWYU pragma: associated
#include "host/identity.h"
#include "host/recorder.h"
#include "host/window.h"
#include "runtime/engine.h"
#include "sound/sound.h"

namespace host {

namespace {

// The window plays through the real audio device; without one the program goes on silent.
void say_no_sound(const char* reason) {
  std::fprintf(stderr, "%s: no sound (%s); playing on without it\n", program_name().c_str(),
               reason);
}

}  // namespace

bool start_window(hw::EmulatedBoard& board, const HostOptions& options,
                  const std::string& shot_folder, const std::string& program_folder, int& status) {
  const std::string& name = program_name();
  // The recording file is made only once the window is open, so a failed start leaves none.
  Recorder* recorder = options.record_path.empty() ? nullptr : new Recorder();
  WindowSettings settings;
  settings.scale = options.scale;
  settings.fullscreen = options.fullscreen;
  settings.model = options.model;
  settings.shot_folder = shot_folder;
  settings.icon_path = program_folder + "/quorvex.png";
  // A bad line of the player's map is reported and skipped; the rest still applies.
  std::vector<std::string> problems;
  const std::string map_path = control_map_path();
  if (!map_path.empty()) load_control_map(map_path, settings.controls, problems);
  for (const std::string& p : problems) std::fprintf(stderr, "%s: %s\n", name.c_str(), p.c_str());
  auto* window = new WindowFrontend(board, settings, recorder, [] { engine_end(); });
  std::string error;
  if (!window->open(error)) {
    std::fprintf(stderr,
                 "%s: %s\nWithout a display, play a script headless: %s --headless --script "
                 "FILE\n",
                 name.c_str(), error.c_str(), name.c_str());
    status = 1;
    return false;
  }
  if (recorder && !recorder->open(options.record_path, options.model, error)) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    status = 2;
    return false;
  }
  board.set_frontend(window);
  set_sound_unavailable_notice(say_no_sound);
  return true;
}

}  // namespace host
