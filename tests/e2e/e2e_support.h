// Helpers for end-to-end tests: run the whole program, headless, against a private copy of the
// program folder, and read back what it wrote (standard output, screenshots, the save file).
//
//   e2e::ProgramCopy program;                     // build/bin copied to a fresh temporary folder
//   ASSERT_TRUE(program.ok()) << program.error();
//   e2e::RunResult r = e2e::run_headless(program, "wait 60\nshot title.png\n");
//   ASSERT_EQ(r.status, 0) << r.err;
//   e2e::Picture title;
//   ASSERT_TRUE(e2e::read_png(program.work() / "title.png", title, error));
//   EXPECT_EQ(title.rgb565(10, 20), 0xF800);
//
// Relative shot names in a script land in program.work(), the folder the program is started
// from. A headless run keeps its save in a private folder removed at its end; tests that check
// a save pass `--save-dir` program.saves().
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

// A copy of the program folder (QUORVEX_BIN_DIR from the environment, else the build's) in a
// fresh temporary folder, with a start folder beside it and a private SD-card folder. Removed
// when the object goes (set QUORVEX_KEEP_E2E=1 to keep it for a look).
class ProgramCopy {
 public:
  ProgramCopy();
  ~ProgramCopy();
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // The temporary root; the copied program folder; the folder the program is started from.
  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& folder() const { return folder_; }
  const std::filesystem::path& work() const { return work_; }
  std::filesystem::path executable() const { return folder_ / "quorvex"; }
  // Used as QUORVEX_SD for every run, so runs never share extracted files.
  const std::filesystem::path& sd() const { return sd_; }
  // An empty folder for the save file, for `--save-dir`.
  const std::filesystem::path& saves() const { return saves_; }
  // XDG_DATA_HOME and XDG_CONFIG_HOME of every run (the per-user folders are their "quorvex").
  std::filesystem::path data_home() const { return root_ / "data"; }
  std::filesystem::path config_home() const { return root_ / "config"; }

 private:
  std::filesystem::path root_, folder_, work_, sd_, saves_;
  std::string error_;
};

struct RunResult {
  int status = -1;         // exit status; 128 + signal number when killed by a signal
  bool timed_out = false;  // killed after the time limit
  std::string out, err;    // standard output and standard error
};

// Runs `program args...` from program.work() with its standard output and error captured, and
// kills it, with every process it started, after `timeout_seconds`. `extra_env` entries
// ("NAME=value") are added to the environment; QUORVEX_SD is set to program.sd(),
// SDL_AUDIODRIVER to "dummy", XDG_DATA_HOME and XDG_CONFIG_HOME to program.data_home() and
// program.config_home() unless given.
RunResult run_program(const ProgramCopy& program, const std::vector<std::string>& args,
                      int timeout_seconds = 120, const std::vector<std::string>& extra_env = {});

// Writes `script_text` to a file in program.work() and runs
// `quorvex --headless [extra_args...] --script FILE`.
RunResult run_headless(const ProgramCopy& program, const std::string& script_text,
                       const std::vector<std::string>& extra_args = {}, int timeout_seconds = 120);

// A picture read back from a PNG, as 8-bit RGB (an alpha channel is dropped; grey is widened).
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3
  const uint8_t* at(int x, int y) const {
    return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
  }
  // The pixel as the console's RGB565 (exact for screenshots, which widen RGB565).
  uint16_t rgb565(int x, int y) const {
    const uint8_t* p = at(x, y);
    return uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
  }
  // Colour value as the engine's commands take it: R + G * 256 + B * 65536.
  uint32_t colour(int x, int y) const {
    const uint8_t* p = at(x, y);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  }
  bool operator==(const Picture&) const = default;
};

bool read_png(const std::filesystem::path& path, Picture& picture, std::string& error);
// Pixels that differ between two pictures of the same size (all of them when sizes differ).
size_t count_differences(const Picture& a, const Picture& b);
// The exact bytes of a file (empty when unreadable).
std::string read_file(const std::filesystem::path& path);
// True when `program` is found on PATH (for skipping tests that need outside tools).
bool have_program(const std::string& program);

}  // namespace e2e
