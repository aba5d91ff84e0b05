// The engine's spine: start values, the engine start, the END path and shutdown, the error
// record, the timer marks and the one pointer to each process-wide engine object.
#pragma once

#include <cstdint>

#include "runtime/error.h"
#include "runtime/number.h"

class RtString;

class OpenGLRainbows;  // render/: the renderer object
class Gp2xInput;       // input/: the input device
class NetConnection;   // net/: the network object (created closed)
struct MediaArchive;   // files/: a media-archive handle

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

// Milliseconds of the renderer clock.
struct TimerMarks {
  Number current_frame = 0.0;
  Number previous_frame = 0.0;
  Number start = 0.0;
};

// Process-wide engine state: one instance each, created by engine_start, released by shutdown.
struct Engine {
  StartSettings settings;
  ErrorRecord errors;
  TimerMarks timer;
  // While non-zero, holding both volume buttons ends the program.
  uint8_t escape_ends = 1;

  OpenGLRainbows* renderer = nullptr;
  Gp2xInput* input = nullptr;
  NetConnection* net = nullptr;
  MediaArchive* spare_archive = nullptr;
  MediaArchive* archive = nullptr;
};

Engine& engine();
// The command-line arguments, each followed by one blank (built by runtime_main).
RtString& command_line();
// The application name engine_start was given.
RtString& app_name();

// Process entry of the runtime: builds the command-line text and runs app_main. The desktop
// host calls it after installing its board; the console build's main() is this directly.
int runtime_main(int argc, char** argv);
// command_line = every argument, the program's own name included, each followed by one blank.
void build_command_line(int argc, char** argv);
void app_main(const char* command_line);
void engine_start(const char* app_name);
// The END path: shuts down, returns to the console menu program, exits with status 0.
[[noreturn]] void engine_end();
void engine_shutdown();
void set_runtime_error(Number number);
// Finds the executable's folder and makes it the working directory (prints its lines).
void find_program_folder();
// The folder find_program_folder settled on (empty when the lookup failed).
const char* program_folder();

// The game's main program (game/).
void game_main();
