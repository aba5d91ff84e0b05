// The engine's spine inside the test process: the END path after a runtime error, the exit
// handler, the shutdown's release order, command_line and the program-folder lookup. Paths that
// end the process run as death tests whose standard output goes to a file the test then reads.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "net/net.h"
#include "runtime/engine.h"
#include "runtime/runtime.h"
#include "sound/sound.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// True when `wanted` appear in `lines` in this order (other lines may come between).
::testing::AssertionResult in_order(const std::vector<std::string>& lines,
                                    const std::vector<std::string>& wanted) {
  size_t at = 0;
  for (const std::string& line : lines) {
    if (at < wanted.size() && line == wanted[at]) ++at;
  }
  if (at == wanted.size()) return ::testing::AssertionSuccess();
  std::string all;
  for (const std::string& line : lines) all += "  " + line + "\n";
  return ::testing::AssertionFailure()
         << "missing \"" << wanted[at] << "\" (line " << at << " of the expected order) in:\n"
         << all;
}

std::string this_folder() {
  char exe[PATH_MAX + 1];
  EXPECT_NE(realpath("/proc/self/exe", exe), nullptr);
  return fs::path(exe).parent_path().string();
}

std::string chdir_line(const std::string& folder, int ok) {
  return "chdir(\"" + folder + "\") = " + std::to_string(ok);
}

// A temporary file for a death-test child's standard output.
class ChildOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = fs::temp_directory_path() /
            ("quorvex_engine_test_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove(path_);
  }
  void TearDown() override { fs::remove(path_); }
  // Call first thing inside the child.
  void redirect() const {
    std::fflush(stdout);
    if (!std::freopen(path_.c_str(), "w", stdout)) std::abort();
  }
  std::vector<std::string> output() const { return lines_of(read_file(path_)); }

  fs::path path_;
};

void start_like_the_program() {
  set_start_values();
  engine_start("GP2X_Quorvex");
}

using EngineDeathTest = ChildOutput;

// A runtime error ends exactly as END does: shutdown, the folder lines, the menu tries, "exit"
// and status 0, twice over (engine_end's own exit runs the handler once more), and no word
// about the error.
TEST_F(EngineDeathTest, RuntimeErrorEndsLikeEnd) {
  EXPECT_EXIT(
      {
        redirect();
        start_like_the_program();
        RtArray<Number> a;
        a.dim(3);
        a.at(3);
      },
      ::testing::ExitedWithCode(0), "");
  const std::vector<std::string> lines = output();
  const std::string folder = chdir_line(this_folder(), 1);
  const std::string menu = chdir_line("/usr/gp2x", fs::is_directory("/usr/gp2x") ? 1 : 0);
  EXPECT_TRUE(in_order(lines, {folder, "Init OK", "shutdown", folder, menu, "exit", "shutdown",
                               folder, menu, "exit"}));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "exit"), 2);
  // Only other subsystems' exit-time clean-ups may follow the last "exit", each once.
  const auto last_exit = std::find(lines.rbegin(), lines.rend(), "exit");
  for (auto it = lines.rbegin(); it != last_exit; ++it) {
    EXPECT_NE(*it, "shutdown");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), *it), 1) << *it;
  }
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("rror"), std::string::npos) << line;
    EXPECT_NE(line, "-End On Line");
    EXPECT_NE(line, "9");
  }
}

TEST_F(EngineDeathTest, EndTracePrintsTheErrorRecord) {
  EXPECT_EXIT(
      {
        redirect();
        start_like_the_program();
        engine().settings.end_trace = 1;
        runtime_error(9);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(in_order(output(), {"Init OK", "shutdown", "-End On Line", "9", "-1", "0", "0",
                                  chdir_line(this_folder(), 1), "exit"}));
}

// A plain exit after the start runs the END steps once, as the exit handler, and that handler
// returns: the exit under way finishes with its own status and the handlers registered before
// the engine start still run after it.
TEST_F(EngineDeathTest, PlainExitRunsTheEndPathOnceAsHandler) {
  EXPECT_EXIT(
      {
        redirect();
        std::atexit([] {
          std::puts("earlier handler");
          std::fflush(stdout);
        });
        start_like_the_program();
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  const std::vector<std::string> lines = output();
  EXPECT_TRUE(in_order(lines, {"Init OK", "shutdown", "exit", "earlier handler"}));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "shutdown"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "exit"), 1);
}

// command_line: every argument, the program's own name included, followed by one blank.
TEST(CommandLine, EveryArgumentFollowedByOneBlank) {
  const struct {
    std::vector<const char*> args;
    const char* joined;
  } cases[] = {
      {{}, ""},
      {{"quorvex"}, "quorvex "},
      {{"./quorvex", "uno", "due tre", ""}, "./quorvex uno due tre  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.joined);
    std::vector<char*> argv;
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    build_command_line(static_cast<int>(c.args.size()), argv.data());
    EXPECT_STREQ(command_line().c_str(), c.joined);
    EXPECT_EQ(command_line().length(), std::strlen(c.joined));
  }
}

TEST(EngineShutdown, ReleasesEachObjectOnceAndClearsItsPointer) {
  sound_start();
  set_net_connection(new NetConnection());
  create_store3d(nullptr);
  ::testing::internal::CaptureStdout();
  engine_shutdown();
  engine_shutdown();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "shutdown\nshutdown\n");
  EXPECT_EQ(sound_objects().device, nullptr);
  EXPECT_EQ(sound_objects().slots, nullptr);
  EXPECT_EQ(sound_objects().music, nullptr);
  EXPECT_EQ(net_connection(), nullptr);
  EXPECT_EQ(store3d(), nullptr);
}

TEST(EngineErrors, SetRuntimeErrorCopiesTheCurrentLine) {
  ErrorRecord& errors = engine().errors;
  const ErrorRecord saved = errors;
  errors.current_line = 12;
  set_runtime_error(9);
  EXPECT_EQ(errors.error_number, 9.0);
  EXPECT_EQ(errors.error_line, 12.0);
  errors = saved;
}

// "_" names this executable only when a shell started it; a stale value naming another program
// must not move the program folder there.
TEST(ProgramFolder, UnderscoreIsTrustedOnlyWhenItIsThisExecutable) {
  char exe[PATH_MAX + 1];
  ASSERT_NE(realpath("/proc/self/exe", exe), nullptr);
  const std::string folder = fs::path(exe).parent_path().string();
  const std::string proc_line = std::string("exepath via /proc/ = ") + exe;
  const char* saved = std::getenv("_");
  const std::string saved_value = saved ? saved : "";
  const fs::path saved_cwd = fs::current_path();

  const struct {
    const char* what;
    const char* underscore;  // null: unset
    bool proc_line_printed;
  } cases[] = {
      {"unset", nullptr, true},
      {"stale, another program", "/bin/sh", true},
      {"stale, no such file", "/nonexistent/quorvex", true},
      {"empty", "", true},
      {"this executable", exe, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.underscore) {
      setenv("_", c.underscore, 1);
    } else {
      unsetenv("_");
    }
    fs::current_path("/");
    ::testing::internal::CaptureStdout();
    find_program_folder();
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string expected =
        (c.proc_line_printed ? proc_line + "\n" : "") + chdir_line(folder, 1) + "\n";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(fs::current_path().string(), folder);
    EXPECT_STREQ(program_folder(), folder.c_str());
  }
  if (saved) {
    setenv("_", saved_value.c_str(), 1);
  } else {
    unsetenv("_");
  }
  fs::current_path(saved_cwd);
}

}  // namespace
