// Desktop entry of a program on the engine: takes out the front-end options, checks the script
// and the program folder, settles the save folder, installs the emulated board with its
// front-end (window or headless), then hands what is left of the command line to the runtime's
// entry, which never returns (every way out is the END path).
#include "host/entry.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/control_map.h"
#include "host/game_files.h"
#include "host/headless.h"
#include "host/options.h"
#include "host/recorder.h"
#include "host/script.h"
#include "host/window.h"
#include "hw/board.h"
#include "hw/emulated_board.h"
#include "sound/sound.h"

namespace {

// The front-end and the recorder live until the process ends (the END path exits from inside
// their calls); held here so they stay reachable to the end.
hw::Frontend* g_frontend = nullptr;
host::HeadlessFrontend* g_headless = nullptr;
host::Recorder* g_recorder = nullptr;
// The headless run's own save folder, removed when the process ends.
std::string g_private_save_folder;

void remove_private_save_folder() {
  if (g_private_save_folder.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(g_private_save_folder, ec);
}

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

std::string program_name(const char* argv0, const char* fallback) {
  std::string name = argv0 ? argv0 : fallback;
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A folder made for this run only, so a script never reads or writes a player's save and gives
// the same frames wherever it runs.
bool make_private_save_folder(std::string& folder, std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvex-save-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    error = "cannot make a save folder in " + pattern.substr(0, pattern.rfind('/'));
    return false;
  }
  folder = pattern;
  return true;
}

}  // namespace

int host::host_main(int argc, char** argv, const ProgramEntry& program) {
  const std::string start_folder = current_folder();
  const std::string name = program_name(argc > 0 ? argv[0] : nullptr, program.name);

  host::HostOptions options;
  std::string error;
  if (!host::parse_options(argc, argv, start_folder, options, error)) {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", name.c_str(), error.c_str(), name.c_str());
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

  // Without its font and pictures the game cannot show anything: say so before a window opens.
  const std::string program_folder = host::executable_folder();
  std::string problem;
  if (program.needs_game_files && !program_folder.empty() &&
      !host::find_game_files(program_folder, problem)) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), problem.c_str());
    return 1;
  }

  hw::EmulatedOptions board_options;
  board_options.model = options.model;
  board_options.clock = hw::ClockMode::Virtual;
  if (!options.save_dir.empty()) {
    if (!host::make_folder(options.save_dir, error)) {
      std::fprintf(stderr, "%s: save folder: %s\n", name.c_str(), error.c_str());
      return 1;
    }
    board_options.save_folder = options.save_dir;
  } else if (options.headless) {
    if (!make_private_save_folder(g_private_save_folder, error)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      return 1;
    }
    std::atexit(remove_private_save_folder);
    board_options.save_folder = g_private_save_folder;
  } else {
    board_options.save_folder = host::user_data_folder();
    // Made now, so the first save finds it; a failure here shows as the game's save error.
    if (!host::make_folder(board_options.save_folder, error)) {
      std::fprintf(stderr, "%s: saving will not work: %s\n", name.c_str(), error.c_str());
    }
  }
  auto board = std::make_unique<hw::EmulatedBoard>(board_options);

  // The emulated board has no menu program to go back to, and failures end with a failure status.
  EndBehaviour& end = end_behaviour();
  end.console_menu = false;
  end.menu_program = options.menu_program;
  end.report_runtime_errors = true;

  if (options.headless) {
    // SDL's silent driver: a run without a window needs no sound card. The mixer is loaded and
    // opened only once the program asks for a sound: a script that plays none starts without it.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    set_sound_open_deferred(true);
    g_headless = new host::HeadlessFrontend(*board, std::move(script), [] {
      if (g_headless->shot_failed()) set_exit_status(1);
      engine_end();
    });
    g_frontend = g_headless;
    board->set_frontend(g_frontend);
  } else {
    // The recording file is made only once the window is open, so a failed start leaves none.
    host::Recorder* recorder = options.record_path.empty() ? nullptr : new host::Recorder();
    g_recorder = recorder;
    host::WindowSettings settings;
    settings.scale = options.scale;
    settings.fullscreen = options.fullscreen;
    settings.model = options.model;
    const std::string data = host::user_data_folder();
    settings.shot_folder = data.empty() ? start_folder : data + "/screenshots";
    settings.icon_path = program_folder + "/quorvex.png";
    // A bad line of the player's map is reported and skipped; the rest still applies.
    std::vector<std::string> problems;
    const std::string map_path = host::control_map_path();
    if (!map_path.empty()) host::load_control_map(map_path, settings.controls, problems);
    for (const std::string& p : problems) std::fprintf(stderr, "%s: %s\n", name.c_str(), p.c_str());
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
  return runtime_main(int(args.size()) - 1, args.data(), program.main);
}
