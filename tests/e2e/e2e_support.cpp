// Running the whole program for end-to-end tests.
#include "e2e_support.h"

#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// The parent's environment, copied into every spawned run by run_program.
extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

namespace {

// A non-empty QUORVEX_BIN_DIR in the environment wins, then the build-time definition. An empty
// path makes ProgramCopy report an error.
fs::path bin_dir() {
  if (const char* env = std::getenv("QUORVEX_BIN_DIR"); env && *env) return env;
#ifdef QUORVEX_BIN_DIR
  return QUORVEX_BIN_DIR;
#else
  return {};
#endif
}

}  // namespace

// Each failure sets error_ and returns early, so ok() is false. root_ is set only after mkdtemp
// succeeds, so after an earlier failure the destructor removes nothing.
ProgramCopy::ProgramCopy() {
  const fs::path source = bin_dir();
  std::error_code ec;
  if (source.empty() || !fs::exists(source / "quorvex", ec)) {
    error_ = "no program folder with quorvex at '" + source.string() +
             "' (build the quorvex target, or set QUORVEX_BIN_DIR)";
    return;
  }
  std::string pattern = (fs::temp_directory_path() / "quorvex-e2e-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, which is why the writable buffer of `pattern` is passed;
  // `pattern` then holds the new folder's path.
  if (!mkdtemp(pattern.data())) {
    error_ = std::string("cannot make a temporary folder: ") + std::strerror(errno);
    return;
  }
  root_ = pattern;
  folder_ = root_ / "bin";
  work_ = root_ / "work";
  sd_ = root_ / "sd";
  saves_ = root_ / "saves";
  // copy_symlinks copies links in the program folder as links rather than the files they point to.
  fs::copy(source, folder_, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) {
    error_ = "cannot copy " + source.string() + ": " + ec.message();
    return;
  }
  // A save file left by someone playing in build/bin must not leak into a test.
  fs::remove(folder_ / "quorvex.sav", ec);
  fs::create_directories(work_, ec);
  fs::create_directories(sd_, ec);
  if (!ec) fs::create_directories(saves_, ec);
  if (ec) error_ = "cannot make the work folders: " + ec.message();
}

// A value starting with '1' in QUORVEX_KEEP_E2E leaves the folder for a look. The error_code
// overload keeps remove_all from throwing inside a destructor.
ProgramCopy::~ProgramCopy() {
  if (root_.empty()) return;
  if (const char* keep = std::getenv("QUORVEX_KEEP_E2E"); keep && *keep == '1') return;
  std::error_code ec;
  fs::remove_all(root_, ec);
}

RunResult run_program(const ProgramCopy& program, const std::vector<std::string>& args,
                      int timeout_seconds, const std::vector<std::string>& extra_env) {
  RunResult result;
  if (!program.ok()) {
    result.err = program.error();
    return result;
  }
  static int counter = 0;
  // The process id plus a per-process count gives each run its own capture files. For example,
  // process 4321's third run writes stdout-4321-3.
  const std::string tag = std::to_string(getpid()) + "-" + std::to_string(++counter);
  const fs::path out_path = program.root() / ("stdout-" + tag);
  const fs::path err_path = program.root() / ("stderr-" + tag);

  std::vector<std::string> env_strings;
  // Matches "NAME=" as a prefix, with the '=' included, so QUORVEX_SD does not match an entry for
  // QUORVEX_SDX.
  auto has = [&](const char* name) {
    const std::string prefix = std::string(name) + "=";
    for (const std::string& e : extra_env)
      if (e.rfind(prefix, 0) == 0) return true;
    return false;
  };
  // Inherited variables are dropped when extra_env gives them or when they are one of the four set
  // below, so each name appears only once.
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (has(name.c_str())) continue;
    if (name == "QUORVEX_SD" || name == "SDL_AUDIODRIVER" || name == "XDG_DATA_HOME" ||
        name == "XDG_CONFIG_HOME")
      continue;
    env_strings.push_back(entry);
  }
  for (const std::string& e : extra_env) env_strings.push_back(e);
  if (!has("QUORVEX_SD")) env_strings.push_back("QUORVEX_SD=" + program.sd().string());
  if (!has("SDL_AUDIODRIVER")) env_strings.push_back("SDL_AUDIODRIVER=dummy");
  // The per-user folders of the copy, so no test reads or writes the real user's.
  if (!has("XDG_DATA_HOME")) env_strings.push_back("XDG_DATA_HOME=" + program.data_home().string());
  if (!has("XDG_CONFIG_HOME"))
    env_strings.push_back("XDG_CONFIG_HOME=" + program.config_home().string());

  // exec-style calls take char*, so the pointers point into local copies that outlive the spawn.
  // Both lists end with nullptr.
  std::vector<char*> argv;
  std::vector<std::string> arg_strings = args;
  for (std::string& a : arg_strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input comes from /dev/null so the program never waits for input. Output and error go
  // to fresh files that only the owner can read.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // The child starts in the work folder, which is why relative shot names in a script land there.
  posix_spawn_file_actions_addchdir_np(&actions, program.work().c_str());
  // A process group of its own, so a time-out ends everything it started (xvfb-run's server
  // and the program under it), not just the first process.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child's pid its group id, which is what kill(-pid, ...) targets below.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  // posix_spawnp searches PATH when argv[0] has no slash. It returns an error number instead of
  // setting errno, hence strerror(rc).
  const int rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) {
    result.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
    return result;
  }

  // Polls every 5 ms without blocking, so the deadline can be checked between polls. An
  // interrupted waitpid is simply retried.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      // Kills the whole process group, then reaps the child. The status reports SIGKILL, 128 + 9 =
      // 137.
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.status = 128 + WTERMSIG(status);
  // The capture files are read only after the child has ended, then removed.
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  std::error_code ec;
  fs::remove(out_path, ec);
  fs::remove(err_path, ec);
  return result;
}

RunResult run_headless(const ProgramCopy& program, const std::string& script_text,
                       const std::vector<std::string>& extra_args, int timeout_seconds) {
  static int counter = 0;
  // A counter separate from run_program's names each script file. The scripts stay in the work
  // folder until the copy is removed.
  const fs::path script = program.work() / ("script-" + std::to_string(++counter) + ".txt");
  {
    std::ofstream out(script);
    out << script_text;
  }
  // --script and its file always come last, after any extra arguments.
  std::vector<std::string> args{program.executable().string(), "--headless"};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  args.push_back("--script");
  args.push_back(script.string());
  return run_program(program, args, timeout_seconds);
}

namespace {

// Reaches the libpng callbacks through the error pointer given at creation, so they can write the
// caller's error string.
struct PngReadState {
  std::string* error;
};

// Stores libpng's message and jumps back to the setjmp in decode; it never returns normally.
void on_png_error(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
  *state->error = message;
  png_longjmp(png, 1);
}

// Warnings are ignored; only errors fail a read.
void on_png_warning(png_structp, png_const_charp) {}

// The libpng part, free of objects with destructors because of its longjmp.
bool decode(FILE* file, Picture* picture, PngReadState* state) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, state, on_png_error, on_png_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // A nonzero return means on_png_error jumped here. The read structures are freed and the picture
  // may be left partly filled.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // These transforms turn palettes, low bit depths, 16-bit samples, alpha, grey and interlacing
  // into plain 8-bit RGB rows. The check below then rejects any row that is not width * 3 bytes.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  // Caps each side at 16384 pixels, so size_t(w) * h * 3 stays bounded.
  if (w == 0 || h == 0 || w > 16384 || h > 16384 || png_get_rowbytes(png, info) != w * 3) {
    *state->error = "unsupported picture layout";
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  picture->width = int(w);
  picture->height = int(h);
  picture->rgb.assign(size_t(w) * h * 3, 0);
  // Held by a raw pointer instead of a local vector, keeping objects with destructors out of the
  // stretch a longjmp can cross.
  std::vector<png_bytep>* rows = new std::vector<png_bytep>(h);
  // Each row pointer points into picture->rgb, so libpng decodes straight into the picture.
  for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = &picture->rgb[size_t(y) * w * 3];
  png_read_image(png, rows->data());
  delete rows;
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool read_png(const fs::path& path, Picture& picture, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = path.string() + ": " + std::strerror(errno);
    return false;
  }
  // Kept as the message only when decode fails without libpng reporting one, for example when its
  // structures cannot be created.
  std::string reason = "not a PNG picture";
  PngReadState state{&reason};
  const bool ok = decode(file, &picture, &state);
  std::fclose(file);
  if (!ok) error = path.string() + ": " + reason;
  return ok;
}

size_t count_differences(const Picture& a, const Picture& b) {
  // Pictures of different sizes count as wholly different, using the larger pixel count. For
  // example, 320x240 against 640x480 gives 307200.
  if (a.width != b.width || a.height != b.height) {
    return std::max(size_t(a.width) * size_t(a.height), size_t(b.width) * size_t(b.height));
  }
  size_t n = 0;
  // Compares 3 bytes per pixel, so each differing pixel counts once whatever its channels.
  for (size_t i = 0; i < a.rgb.size(); i += 3) {
    if (std::memcmp(&a.rgb[i], &b.rgb[i], 3) != 0) ++n;
  }
  return n;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // For a file that cannot be opened, nothing is copied and the result is empty.
  s << in.rdbuf();
  return s.str();
}

bool have_program(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream dirs(path);
  std::string dir;
  // Splits PATH on ':', skipping empty entries, and asks only whether an executable file exists in
  // each folder.
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    if (access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace e2e
