// The engine's spine: start values, the engine start that makes every subsystem's process-wide
// object in its order, the END path and shutdown, and the error record. It sits on top of every
// subsystem; nothing below it includes this header (they raise errors through runtime/core/error.h
// and ask for the END path through runtime/core/program_end.h).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/error.h"
#include "runtime/core/number.h"

class RtString;

struct StartSettings {
  int32_t screen_width = 0;
  int32_t screen_height = 0;
  int32_t frame_rate = 0;
  int32_t hide_pointer = 0;
  int32_t renderer_mode = 0;
  int32_t renderer_option = 0;
  int32_t end_trace = 0;
};

struct ErrorRecord {
  Number error_number = 0.0;
  Number error_line = 0.0;
  Number current_line = 0.0;
  Number current_mark = 0.0;
};

// Process-wide engine state. Each subsystem's object belongs to its own folder (renderer(),
// input_device(), sound_objects(), store3d(), net_connection(), lookup_archive()); the engine
// start makes them in its order.
struct Engine {
  StartSettings settings;
  ErrorRecord errors;
};

Engine& engine();
// The command-line arguments, each followed by one blank (built by runtime_main).
RtString& command_line();
// The application name engine_start was given.
RtString& app_name();

// A game's main routine: the engine runs it between its start and the END path.
using GameMain = void (*)();

// Process entry of the runtime: builds the command-line text and runs app_main with the game's
// main routine. The desktop host calls it after installing its board; the console program calls
// it from its own main().
int runtime_main(int argc, char** argv, GameMain game);
// The console's process entry (the adventure's and every program's on the gp2x board): installs
// the real board, has a mixer that cannot open said once on standard error ("no sound"; the
// program plays on silent), then runs runtime_main.
int console_main(int argc, char** argv, GameMain game);
// command_line = every argument, the program's own name included, each followed by one blank.
void build_command_line(int argc, char** argv);
void app_main(const char* command_line, GameMain game);
// The start values the application entry sets: 320 x 240, 60 frames a second, pointer hidden,
// renderer mode on.
void set_start_values();
void engine_start(const char* app_name);
// What differs between the console and the emulated board at the END path. The console's
// entry keeps the defaults; the desktop entry sets them before runtime_main.
struct EndBehaviour {
  // Try the console's menu programs (in the program folder, then in /usr/gp2x).
  bool console_menu = true;
  // A program started at END in their place (for tests of the hand-over); empty: none.
  std::string menu_program;
  // A runtime error also prints one line on standard error and the program ends with status 1.
  bool report_runtime_errors = false;
  // The program's name that line starts with (the desktop entry sets it); none when empty.
  std::string program_name;
};
EndBehaviour& end_behaviour();
// The status the END path exits with: 0 unless a failure along the way raised it.
void set_exit_status(int status);
int exit_status();

// Makes runtime errors and END requests from the subsystems take the engine's END path. The
// engine start calls it first; code that runs commands without a started engine (tests) calls
// it itself.
void install_engine_handlers();
// The END path: shuts down, returns to the console menu program, exits with exit_status().
[[noreturn]] void engine_end();
void engine_shutdown();
void set_runtime_error(Number number);
// Finds the executable's folder and makes it the working directory (prints its lines).
void find_program_folder();
// The folder find_program_folder settled on (empty when the lookup failed).
const char* program_folder();
