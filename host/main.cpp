// Desktop entry: takes out the front-end options, checks the script, installs the emulated board
// with its front-end (window or headless), then hands what is left of the command line to the
// runtime's entry, which never returns (every way out is the END path).
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "host/headless.h"
#include "host/options.h"
#include "host/recorder.h"
#include "host/script.h"
#include "host/window.h"
#include "hw/board.h"
#include "hw/emulated_board.h"
#include "runtime/engine.h"
#include "sound/sound.h"

namespace {

// The front-end and the recorder live until the process ends (the END path exits from inside
// their calls); held here so they stay reachable to the end.
hw::Frontend* g_frontend = nullptr;
host::Recorder* g_recorder = nullptr;

std::string current_folder() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer)) return buffer;
  return std::string();
}

std::string g_program_name = "quorvex";

// The window plays through the real audio device; without one the game goes on silent.
void say_no_sound(const char* reason) {
  std::fprintf(stderr, "%s: no sound (%s); playing on without it\n", g_program_name.c_str(),
               reason);
}

std::string program_name(const char* argv0) {
  std::string name = argv0 ? argv0 : "quorvex";
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string start_folder = current_folder();
  const std::string name = program_name(argc > 0 ? argv[0] : nullptr);

  host::HostOptions options;
  std::string error;
  if (!host::parse_options(argc, argv, start_folder, options, error)) {
    std::fprintf(stderr, "%s: %s\n\n%s", name.c_str(), error.c_str(),
                 host::usage_text(name).c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(host::usage_text(name).c_str(), stdout);
    return 0;
  }

  std::vector<host::ScriptCommand> script;
  if (!options.script_path.empty() &&
      !host::load_script(options.script_path, start_folder, script, error, options.script_name)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }

  hw::EmulatedOptions board_options;
  board_options.model = options.model;
  board_options.clock = hw::ClockMode::Virtual;
  auto board = std::make_unique<hw::EmulatedBoard>(board_options);

  if (options.headless) {
    // SDL's silent driver: a run without a window needs no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    g_frontend = new host::HeadlessFrontend(*board, std::move(script), [] { engine_end(); });
    board->set_frontend(g_frontend);
  } else {
    // The recording file is made only once the window is open, so a failed start leaves none.
    host::Recorder* recorder = options.record_path.empty() ? nullptr : new host::Recorder();
    g_recorder = recorder;
    host::WindowSettings settings;
    settings.scale = options.scale;
    settings.fullscreen = options.fullscreen;
    settings.model = options.model;
    settings.shot_folder = start_folder;
    auto* window = new host::WindowFrontend(*board, settings, recorder, [] { engine_end(); });
    g_frontend = window;
    if (!window->open(error)) {
      std::fprintf(stderr,
                   "%s: %s\nWithout a display, play a script headless: %s --headless --script "
                   "FILE\n",
                   name.c_str(), error.c_str(), name.c_str());
      return 1;
    }
    if (recorder && !recorder->open(options.record_path, options.model, error)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      return 2;
    }
    board->set_frontend(window);
    g_program_name = name;
    set_sound_unavailable_notice(say_no_sound);
  }
  hw::install_board(std::move(board));

  std::vector<char*> args;
  for (std::string& a : options.remaining) args.push_back(a.data());
  args.push_back(nullptr);
  return runtime_main(int(args.size()) - 1, args.data(), game_main);
}
