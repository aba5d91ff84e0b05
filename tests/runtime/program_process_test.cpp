// The whole program as a process: a copy of the program folder is started from another working
// directory, and its standard output, exit status and the console-menu hand-over are checked.
// Other subsystems print their own lines between the runtime's, so most tests check the
// runtime's lines in order; one pins the whole output of a plain run, every subsystem's lines
// included.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/process_run.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Stand-in for the console's menu program. The tests link it into a program folder as
// "gp2xmenu"; started under that name, this executable records the arguments it was given in
// "menu_started" (in its working directory) and leaves before any test runs.
[[maybe_unused]] const bool menu_stand_in = [] {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  for (size_t at = 0; at < cmdline.size();) {
    const size_t end = cmdline.find('\0', at);
    args.push_back(cmdline.substr(at, end - at));
    at = end == std::string::npos ? cmdline.size() : end + 1;
  }
  if (args.empty() || fs::path(args[0]).filename().string().rfind("gp2xmenu", 0) != 0) {
    return false;
  }
  std::ofstream out("menu_started");
  out << args.size();
  for (const std::string& a : args) out << "|" << a;
  out << "\n";
  out.close();
  std::puts("menu stand-in running");
  std::fflush(stdout);
  _exit(0);
}();

std::string bin_dir() {
  const char* env = std::getenv("QUORVEX_BIN_DIR");
  return env && *env ? env : QUORVEX_BIN_DIR;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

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

std::string chdir_line(const std::string& folder, int ok) {
  return "chdir(\"" + folder + "\") = " + std::to_string(ok);
}

// After the final "exit" only other subsystems' exit-time clean-ups may print, each once (the
// END handler returns instead of exiting again, so they are not cut short or run twice).
void expect_nothing_of_ours_after_the_last_exit(const std::vector<std::string>& lines) {
  const auto last_exit = std::find(lines.rbegin(), lines.rend(), "exit");
  ASSERT_NE(last_exit, lines.rend());
  for (auto it = lines.rbegin(); it != last_exit; ++it) {
    EXPECT_NE(*it, "shutdown");
    EXPECT_EQ(it->rfind("chdir(", 0), std::string::npos) << *it;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), *it), 1) << *it;
  }
}

struct RunResult {
  int status = -1;  // exit status, or -1 when killed by a signal
  std::vector<std::string> lines;
  bool last_line_ended = false;  // the output ends with a line feed
  std::string errors;            // all of standard error
};

// A copy of the program folder in a fresh temporary folder, run from a second one.
class ProgramProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(bin_dir()) / "quorvex")) {
      GTEST_SKIP() << "no program at " << bin_dir() << "/quorvex: build the quorvex target first";
    }
    ASSERT_FALSE(temp_.path().empty());
    root_ = temp_.path();
    folder_ = root_ / "bin";
    fs::copy(bin_dir(), folder_, fs::copy_options::recursive);
    fs::remove(folder_ / "quorvex.sav");
    start_dir_ = root_ / "elsewhere";
    fs::create_directory(start_dir_);
    script_ = root_ / "empty.script";
    // Long enough for the start-up to finish; the end of the script ends the run as by quit.
    std::ofstream(script_) << "wait 10\n";
  }

  // Runs the program with the front-end options for an unattended run, then `args`; the
  // environment's "_" is set to `underscore` (or removed when null).
  RunResult run(const std::vector<std::string>& args, const char* underscore) {
    std::vector<std::string> argv_text = {(folder_ / "quorvex").string(), "--headless", "--script",
                                          script_.string()};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
      if (std::strncmp(*e, "_=", 2) != 0) env_text.push_back(*e);
    }
    if (underscore) env_text.push_back(std::string("_=") + underscore);
    env_text.push_back("SDL_VIDEODRIVER=dummy");
    env_text.push_back("SDL_AUDIODRIVER=dummy");
    env_text.push_back("QUORVEX_SD=" + (root_ / "sd").string());

    const testsupport::ProcessRun run = testsupport::run_process(argv_text, start_dir_, env_text);
    RunResult result;
    result.status = run.status;
    result.lines = lines_of(run.out);
    result.last_line_ended = !run.out.empty() && run.out.back() == '\n';
    result.errors = run.err;
    return result;
  }

  std::string folder() const { return folder_.string(); }
  std::string menu_chdir() const {
    return chdir_line("/usr/gp2x", fs::is_directory("/usr/gp2x") ? 1 : 0);
  }

  test_support::TempFolder temp_{"quorvex_process"};
  fs::path root_, folder_, start_dir_, script_;
};

// Start and END with no menu program anywhere: both END runs (the END itself, then the exit
// handler during its exit) print their lines, the last line is "exit", status 0.
TEST_F(ProgramProcess, StartAndEndWithoutAMenuProgram) {
  const RunResult r = run({}, nullptr);
  EXPECT_EQ(r.status, 0);
  const std::string exe_line = "exepath via /proc/ = " + (folder_ / "quorvex").string();
  const std::string here = chdir_line(folder(), 1);
  EXPECT_TRUE(
      in_order(r.lines, {exe_line, here, "Init OK", "shutdown", exe_line, here, menu_chdir(),
                         "exit", "shutdown", exe_line, here, menu_chdir(), "exit"}));
  EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "Init OK"), 1);
  EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "shutdown"), 2);
  EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "exit"), 2);
  expect_nothing_of_ours_after_the_last_exit(r.lines);
  // The video clean-up at exit frees nothing that was not allocated: the back buffer is a
  // mapping of its own, and handing it to UpperFree was what printed a complaint at every exit.
  EXPECT_EQ(r.errors, "");
}

// The whole standard output of a plain run, line for line: the video output's mapping lines,
// the renderer's "Extensions", the input device's report, the folder lines, whatever the font
// lookup prints, "Init OK", and both END runs down to the video clean-up's "Cleaning up...",
// whose line is ended like every other (a shell's prompt starts on a line of its own).
// Addresses are replaced by %p.
TEST_F(ProgramProcess, WholeOutputOfAPlainRun) {
  const std::string exe_line = "exepath via /proc/ = " + (folder_ / "quorvex").string();
  const std::string here = chdir_line(folder(), 1);
  const std::vector<std::string> video = {
      "Got /dev/mem at %p", "Got blitter at: %p",         "dummy blit",
      "clear bb",           "BackBuffer is %p (virtual)", "Extensions"};
  const std::vector<std::string> end = {"shutdown",      exe_line, here, menu_chdir(), "exit",
                                        "shutdown",      exe_line, here, menu_chdir(), "exit",
                                        "Cleaning up..."};
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::function<void(const fs::path&)> prepare;
    // Lines between "Extensions" and "Init OK".
    std::vector<std::string> middle;
  };
  const std::vector<Case> cases = {
      {"F200", {}, [](const fs::path&) {}, {exe_line, here}},
      // No touch screen: the message carries its own line feed and gets one more.
      {"F100",
       {"--model", "f100"},
       [](const fs::path&) {},
       {"wm97xx device not present", "", exe_line, here}},
      // No smalfont.bmp: the case-insensitive search gives up, and the archive lookup, whose
      // path the start-up sets to the program folder, finds no archive trailer there.
      {"no smalfont.bmp",
       {},
       [](const fs::path& folder) { fs::remove(folder / "smalfont.bmp"); },
       {exe_line, here, "fopen(\"smalfont.bmp\", \"rb\") failed. Mode is rb",
        "fopen_case - bailing out", "can't open(3): smalfont.bmp"}},
  };
  const std::regex address("0x[0-9a-fA-F]+");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare(folder_);
    const RunResult r = run(c.args, nullptr);
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> wanted = video;
    wanted.insert(wanted.end(), c.middle.begin(), c.middle.end());
    wanted.push_back("Init OK");
    wanted.insert(wanted.end(), end.begin(), end.end());
    std::vector<std::string> got;
    for (const std::string& line : r.lines) got.push_back(std::regex_replace(line, address, "%p"));
    EXPECT_EQ(got, wanted);
    EXPECT_TRUE(r.last_line_ended);
  }
}

// "_" as a shell sets it (this very program) is used without the /proc line; a stale one left
// by another program is ignored and the folder still comes from /proc.
TEST_F(ProgramProcess, UnderscoreOnlyWhenItNamesThisProgram) {
  const std::string exe = (folder_ / "quorvex").string();
  const std::string exe_line = "exepath via /proc/ = " + exe;
  const std::string here = chdir_line(folder(), 1);

  const RunResult trusted = run({}, exe.c_str());
  EXPECT_EQ(trusted.status, 0);
  EXPECT_TRUE(in_order(trusted.lines, {here, "Init OK", "shutdown", here, "exit"}));
  EXPECT_EQ(std::count(trusted.lines.begin(), trusted.lines.end(), exe_line), 0);

  for (const char* stale : {"/bin/sh", "/usr/bin/env", "../elsewhere/quorvex"}) {
    SCOPED_TRACE(stale);
    const RunResult r = run({}, stale);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(in_order(r.lines, {exe_line, here, "Init OK", "shutdown", exe_line, here, "exit"}));
  }
}

// The emulated board has no menu program: executables under the console's menu names in the
// program folder are left alone, and the END path's lines run to "exit" as without them.
TEST_F(ProgramProcess, NoMenuProgramIsStartedOnTheDesktop) {
  char self[PATH_MAX + 1];
  ASSERT_NE(realpath("/proc/self/exe", self), nullptr);
  fs::create_symlink(self, folder_ / "gp2xmenu.pge");
  fs::create_symlink(self, folder_ / "gp2xmenu");
  const RunResult r = run({}, nullptr);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(
      in_order(r.lines, {"Init OK", "shutdown", chdir_line(folder(), 1), menu_chdir(), "exit"}));
  EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "menu stand-in running"), 0);
  EXPECT_FALSE(fs::exists(folder_ / "menu_started"));
}

// --menu PROGRAM names one: it replaces the program at END, started under its own name with no
// other argument; nothing after the hand-over is printed by the program.
TEST_F(ProgramProcess, MenuProgramNamedOnTheCommandLineIsStartedAtEnd) {
  char self[PATH_MAX + 1];
  ASSERT_NE(realpath("/proc/self/exe", self), nullptr);
  const fs::path menu = root_ / "menus" / "gp2xmenu";
  fs::create_directories(menu.parent_path());
  fs::create_symlink(self, menu);
  const RunResult r = run({"--menu", menu.string()}, nullptr);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(
      in_order(r.lines, {"Init OK", "shutdown", chdir_line(folder(), 1), "menu stand-in running"}));
  EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "exit"), 0);
  // The stand-in writes its record in its working directory: the program folder at END.
  std::ifstream started(folder_ / "menu_started");
  std::string record;
  std::getline(started, record);
  EXPECT_EQ(record, "1|" + menu.string());
}

}  // namespace
