// Desktop entry of a program on the engine: the program's identity, the command line, the
// program folder and the data folder, the emulated board with its front-end (window or
// headless), then what is left of the command line for the runtime's entry, which never returns
// (every way out is the END path).
#include "host/entry.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/data_folder.h"
#include "host/frontend_start.h"
#include "host/game_files.h"
#include "host/identity.h"
#include "host/options.h"
#include "host/script.h"
#include "hw/board.h"
#include "hw/emulated_board.h"

namespace {

std::string current_folder() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer)) return buffer;
  return std::string();
}

// The name the program was started by, for the usage text.
std::string command_name(const char* argv0, const char* fallback) {
  std::string name = argv0 && *argv0 ? argv0 : fallback;
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The command line and the script. Returns -1 to go on, else the exit status (the message said).
int read_command_line(int argc, char** argv, const std::string& start_folder,
                      host::HostOptions& options, std::vector<host::ScriptCommand>& script) {
  const std::string command =
      command_name(argc > 0 ? argv[0] : nullptr, host::program_name().c_str());
  const char* name = host::program_name().c_str();
  std::string error;
  if (!host::parse_options(argc, argv, start_folder, options, error)) {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", name, error.c_str(), command.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(host::usage_text(command).c_str(), stdout);
    return 0;
  }
  if (!options.script_path.empty() &&
      !host::load_script(options.script_path, start_folder, script, error, options.script_name)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  return -1;
}

}  // namespace

int host::host_main(int argc, char** argv, const ProgramEntry& program) {
  set_identity(program.title ? program.title : "", program.name);
  const std::string& name = program_name();
  const std::string start_folder = current_folder();

  HostOptions options;
  std::vector<ScriptCommand> script;
  if (int status = read_command_line(argc, argv, start_folder, options, script); status >= 0) {
    return status;
  }

  // The engine says its progress on standard output and its errors on standard error.
  if (options.quiet && !std::freopen("/dev/null", "w", stdout)) {
    std::fprintf(stderr, "%s: --quiet: cannot open /dev/null\n", name.c_str());
    return 1;
  }

  // Without its font and pictures the game cannot show anything: say so before a window opens.
  const std::string program_folder = executable_folder();
  std::string problem;
  if (program.needs_game_files && !program_folder.empty() &&
      !find_game_files(program_folder, problem)) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), problem.c_str());
    return 1;
  }

  DataFolders folders;
  std::string error;
  if (!settle_data_folders(name, options.save_dir, options.headless, start_folder, program_folder,
                           folders, error)) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    return 1;
  }

  hw::EmulatedOptions board_options;
  board_options.model = options.model;
  board_options.clock = hw::ClockMode::Virtual;
  board_options.save_folder = folders.data;
  auto board = std::make_unique<hw::EmulatedBoard>(board_options);

  // The emulated board has no menu program to go back to, and failures end with a failure status.
  EndBehaviour& end = end_behaviour();
  end.console_menu = false;
  end.menu_program = options.menu_program;
  end.report_runtime_errors = true;
  end.program_name = name;

  if (options.headless) {
    start_headless(*board, std::move(script));
  } else if (int status = 0;
             !start_window(*board, options, folders.shots, program_folder, status)) {
    return status;
  }
  hw::install_board(std::move(board));

  std::vector<char*> args;
  for (std::string& a : options.remaining) args.push_back(a.data());
  args.push_back(nullptr);
  return runtime_main(int(args.size()) - 1, args.data(), program.main);
}
