// The program's spine: process entry, the engine start in its fixed order, the END path, the
// shutdown and the return to the console's menu program.
#include "runtime/engine.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/files.h"
#include "hw/board.h"
#include "input/input.h"
#include "mesh/mesh.h"
#include "net/net.h"
#include "render/render.h"
#include "runtime/core/program_end.h"
#include "runtime/core/rt_string.h"
#include "runtime/random.h"
#include "sound/sound.h"

namespace {

// Namespace-scope objects are built before main and so outlive the exit handler engine_start
// registers: the END path that runs as that handler may still use them.
Engine g_engine;
RtString g_command_line;
RtString g_app_name;
char g_program_folder[PATH_MAX + 1];
// Whether the last find_program_folder made that folder the working directory.
bool g_in_program_folder = false;

EndBehaviour g_end_behaviour;
int g_exit_status = 0;

// Set while the process exit is under way (exit() called, or the handler running): exit must
// not be called a second time then.
volatile bool g_exiting = false;

void print_chdir(const char* path, bool ok) {
  std::printf("chdir(\"%s\") = %d\n", path, ok ? 1 : 0);
}

// exec replaces the process image and with it any unwritten stdout buffer.
void try_menu(const char* file, const char* argument) {
  std::fflush(stdout);
  execl(file, argument, static_cast<char*>(nullptr));
}

// Steps of the END path up to "exit" and the flush. Shared by engine_end and the exit handler.
void end_steps() {
  Engine& e = engine();
  engine_shutdown();
  if (e.settings.end_trace) {
    std::printf("-End On Line\n");
    std::printf("%d\n", to_signed(e.errors.error_number));
    std::printf("%d\n", to_signed(e.errors.error_line - 1.0));
    std::printf("%d\n", to_signed(e.errors.current_line));
    std::printf("%d\n", to_signed(e.errors.current_mark));
  }
  find_program_folder();
  // The menu names are relative: they are tried only while the working directory is the folder
  // meant, never a folder that merely happened to be current when the program was started.
  const EndBehaviour& how = g_end_behaviour;
  if (!how.menu_program.empty()) try_menu(how.menu_program.c_str(), how.menu_program.c_str());
  if (g_in_program_folder && how.console_menu) {
    try_menu("gp2xmenu.pge", "gp2xmenu.gpe");
    try_menu("gp2xmenu.pgu", "gp2xmenu.gpu");
    try_menu("gp2xmenu", "gp2xmenu");
  }
  const bool in_menu_folder = chdir("/usr/gp2x") == 0;
  print_chdir("/usr/gp2x", in_menu_folder);
  if (in_menu_folder && how.console_menu) try_menu("gp2xmenu", "gp2xmenu");
  std::puts("exit");
  std::fflush(stdout);
}

// The exit handler: the exit is already under way, so after the END steps it returns and lets
// that exit finish (the other handlers and static clean-ups then run once, status unchanged).
void end_at_exit() {
  g_exiting = true;
  end_steps();
}

// The folder part of a path: cut at the last '/' or '\\' after position 0. A path whose only
// separator is the leading one stays whole.
void cut_to_folder(char* path) {
  for (size_t i = std::strlen(path); i >= 1; --i) {
    if (path[i] == '/' || path[i] == '\\') {
      path[i] = '\0';
      return;
    }
  }
}

}  // namespace

Engine& engine() {
  return g_engine;
}
EndBehaviour& end_behaviour() {
  return g_end_behaviour;
}
void set_exit_status(int status) {
  g_exit_status = status;
}
int exit_status() {
  return g_exit_status;
}
RtString& command_line() {
  return g_command_line;
}
RtString& app_name() {
  return g_app_name;
}
const char* program_folder() {
  return g_program_folder;
}

void build_command_line(int argc, char** argv) {
  g_command_line = RtString();
  for (int i = 0; i < argc; ++i) {
    g_command_line += argv[i];
    g_command_line += " ";
  }
}

int runtime_main(int argc, char** argv, GameMain game) {
  build_command_line(argc, argv);
  app_main(g_command_line.c_str(), game);
  return 0;
}

void set_start_values() {
  StartSettings& s = engine().settings;
  s.screen_width = 320;
  s.screen_height = 240;
  s.frame_rate = 60;
  s.hide_pointer = 1;
  s.renderer_mode = 1;
  s.renderer_option = 0;
  s.end_trace = 0;
}

void app_main(const char* text, GameMain game) {
  g_command_line = text;
  set_start_values();
  engine_start("GP2X_Quorvex");
  ErrorRecord& errors = engine().errors;
  errors.current_line = 0.0;
  errors.error_line = 0.0;
  errors.error_number = 0.0;
  game();
  engine_end();
}

void engine_start(const char* name) {
  Engine& e = engine();
  install_engine_handlers();
  // The board is made first (when no front-end installed one), then the exit handler registered:
  // a plain exit anywhere takes the END path, whose shutdown still talks to the devices through
  // the board. The board is never destroyed (hw/board.cpp), so it is there whenever that runs.
  hw::board();
  std::atexit(end_at_exit);
  // The renderer opens the video output and prints "Extensions"; the mode flag is set later.
  set_renderer(new OpenGLRainbows());
  renderer()->renderer_setup(e.settings.screen_width, e.settings.screen_height, 0,
                             e.settings.frame_rate, e.settings.renderer_option,
                             e.settings.renderer_mode != 0);
  g_app_name = name;
  // The input device starts unopened; its devices open once the other objects exist.
  set_input_device(new Gp2xInput());
  // The mixer opens, with 256 empty sound slots.
  sound_start();
  set_net_connection(new NetConnection());
  create_store3d(renderer());
  // The seed is a renderer-clock reading, so the renderer must exist by now.
  seed_random_generator_at_start();
  if (e.settings.renderer_mode != 0)
    renderer()->set_mode_flag();
  else
    renderer()->clear_mode_flag();
  input_device()->open_devices();
  CHOOSEFONT(0);
  // The archive and smalfont.bmp are found relative to the program folder.
  find_program_folder();
  spare_archive() = create_media_archive();
  lookup_archive() = create_media_archive();
  SETMEDIAARCHIVE(program_folder(), program_folder());
  CLEARFRAME();
  set_all_timer_marks(renderer_clock_ms());
  renderer()->present_frame();
  renderer()->set_viewport(0, 0, 0, 0);
  Number screen_w = 0.0, screen_h = 0.0;
  SCREENDIMENSIONS(screen_w, screen_h);
  // The built-in font fills slot 0 first, so a missing smalfont.bmp still leaves a font there.
  FONTLOAD("", 0.0);
  FONTLOAD("smalfont.bmp", 0.0);
  Number char_w = 0.0, char_h = 0.0;
  FONTDIMENSIONS(char_w, char_h);
  PRINTTEXT("Loading...", (screen_w - 10.0 * char_w) * 0.5, (screen_h - char_h) * 0.5);
  PRESENTFRAME();
  // The marks again, so the game's first frame does not count the start-up's loading.
  set_all_timer_marks(renderer_clock_ms());
  // Written only when it differs.
  const uint8_t visible = e.settings.hide_pointer ? 0 : 1;
  if (input_device()->pointer_visible != visible) input_device()->pointer_visible = visible;
  std::puts("Init OK");
}

// Every engine object goes once and its pointer is cleared, so a second call only prints
// "shutdown" again.
void engine_shutdown() {
  std::puts("shutdown");
  std::fflush(stdout);
  // The music piece goes before anything else.
  sound_free_music();
  // The 3D store draws through the renderer, so it goes before the renderer does.
  release_store3d();
  delete renderer();
  set_renderer(nullptr);
  if (Gp2xInput* in = input_device()) {
    in->close_devices();
    delete in;
    set_input_device(nullptr);
  }
  // Each sound is freed from the last slot down to the first, then the table; the slots'
  // sounds belong to the mixer, so the mixer closes after them.
  sound_shutdown();
  if (NetConnection* net = net_connection()) {
    net->close();
    delete net;
    set_net_connection(nullptr);
  }
  // Each handle removes the file it last extracted.
  release_media_archive(spare_archive());
  release_media_archive(lookup_archive());
}

void engine_end() {
  if (g_exiting) {
    // Reached again while the process exit is already running (a command failing inside an
    // exit-time clean-up): calling exit a second time would be undefined, so leave at once.
    end_steps();
    std::_Exit(g_exit_status);
  }
  end_steps();
  g_exiting = true;
  std::exit(g_exit_status);
}

void set_runtime_error(Number number) {
  ErrorRecord& errors = engine().errors;
  errors.error_number = number;
  errors.error_line = errors.current_line;
}

namespace {
[[noreturn]] void record_and_end(int number) {
  set_runtime_error(static_cast<Number>(number));
  // Only the first: one raised again by the exit-time END (shutdown) adds nothing.
  static bool reported = false;
  if (g_end_behaviour.report_runtime_errors && !reported) {
    reported = true;
    const std::string& cause = runtime_error_cause();
    const std::string& name = g_end_behaviour.program_name;
    std::fprintf(stderr, "%s%sruntime error %d (%s)%s%s\n", name.c_str(), name.empty() ? "" : ": ",
                 number, runtime_error_name(number), cause.empty() ? "" : ": ", cause.c_str());
    g_exit_status = 1;
  }
  engine_end();
}
}  // namespace

void install_engine_handlers() {
  set_runtime_error_handler(record_and_end);
  set_program_end_handler(engine_end);
}

// "_" is the shell's record of the command it ran; any other parent leaves a stale value naming
// some other program. It is trusted only when it resolves to this very executable.
void find_program_folder() {
  char exe_link[64];
  std::snprintf(exe_link, sizeof exe_link, "/proc/%d/exe", static_cast<int>(getpid()));
  char path[PATH_MAX + 1] = {0};
  bool found = false;

  const char* underscore = std::getenv("_");
  if (underscore && *underscore) {
    char from_env[PATH_MAX + 1];
    char from_proc[PATH_MAX + 1];
    if (realpath(underscore, from_env) && realpath(exe_link, from_proc) &&
        std::strcmp(from_env, from_proc) == 0) {
      std::memcpy(path, from_env, sizeof path);
      found = true;
    }
  }
  if (!found) {
    const ssize_t n = readlink(exe_link, path, PATH_MAX);
    if (n <= 0) {
      path[0] = '\0';
      std::puts("exepath via /proc/ failed");
    } else {
      path[n] = '\0';
      std::printf("exepath via /proc/ = %s\n", path);
    }
  }
  cut_to_folder(path);
  const bool ok = chdir(path) == 0;
  print_chdir(path, ok);
  std::memcpy(g_program_folder, path, sizeof g_program_folder);
  g_in_program_folder = ok;
}
