// How the desktop program fails: each failure ends with a failure status and one message that
// names its cause, while the console's END lines on standard output stay as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;

class DesktopFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!program_.ok()) GTEST_SKIP() << program_.error();
  }
  e2e::RunResult headless(const std::string& script) {
    return e2e::run_headless(program_, script, {}, 120);
  }
  e2e::ProgramCopy program_;
};

size_t lines_in(const std::string& text) {
  return size_t(std::count(text.begin(), text.end(), '\n'));
}

// Lines on standard error that are ours (the video clean-up prints one more at exit when the
// engine's memory was handed out, which is not a failure message).
std::vector<std::string> our_lines(const std::string& err) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < err.size()) {
    size_t end = err.find('\n', at);
    if (end == std::string::npos) end = err.size();
    const std::string line = err.substr(at, end - at);
    if (line.rfind("quorvex", 0) == 0) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

TEST_F(DesktopFailures, CommandLineErrorsAreOneLineAndStatusTwo) {
  const std::string exe = program_.executable().string();
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--headless"}, "--headless needs --script"},
      {{"--headless", "--scale", "2", "--script", "x.txt"}, "--scale applies to the window"},
      {{"--headless", "--script", "a.txt", "--script", "b.txt"}, "--script given twice"},
      {{"--scale", "99"}, "--scale must be a whole number from 1 to 16"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {exe};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const e2e::RunResult r = e2e::run_program(program_, args, 30);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines_in(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("see quorvex --help"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Init OK"), std::string::npos) << "the engine must not start";
  }
}

// A runtime error (here the game's font file cut short: reading it runs past its end) ends the
// run with status 1 and one line naming the error, the channel and the file; the END lines are
// those of the console.
TEST_F(DesktopFailures, RuntimeErrorNamesItsCauseAndEndsWithStatusOne) {
  const std::string font = e2e::read_file(program_.folder() / "PFont.bpa");
  ASSERT_GT(font.size(), 100u);
  std::ofstream(program_.folder() / "PFont.bpa", std::ios::binary) << font.substr(0, 100);
  const e2e::RunResult r = headless("wait 60\nshot never.png\n");
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  const std::vector<std::string> lines = our_lines(r.err);
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_EQ(lines[0],
            "quorvex: runtime error 3 (file read or write failed): channel 1 (PFont.bpa): read "
            "past the end");
  EXPECT_NE(r.out.find("Init OK"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nshutdown\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nexit\n"), std::string::npos) << r.out;
}

// A shot that cannot be written is reported when it happens; the run goes on to its end and
// then ends with status 1.
TEST_F(DesktopFailures, FailedShotEndsTheRunWithStatusOne) {
  const e2e::RunResult r = headless("wait 10\nshot no/such/folder/a.png\nwait 10\nshot b.png\n");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("quorvex: shot " + (program_.work() / "no/such/folder/a.png").string()),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(fs::exists(program_.work() / "b.png")) << "the run stopped at the failed shot";
  EXPECT_NE(r.out.find("\nexit\n"), std::string::npos) << r.out;
}

// The game's font or one of its pictures neither loose nor in the archive: one message naming
// the file and the folder, status 1, before the engine starts. The archive alone is enough.
TEST_F(DesktopFailures, MissingGameFilesAreNamedBeforeTheStart) {
  fs::remove_all(program_.folder() / "grafica");
  e2e::RunResult r = headless("wait 30\nshot title.png\n");
  EXPECT_EQ(r.status, 0) << "the archive holds every picture: " << r.err;
  EXPECT_TRUE(fs::exists(program_.work() / "title.png"));

  // A damaged archive is named as damaged, not the picture as missing: one cut short (its
  // trailer gone), one whose first member's packed bytes are overwritten.
  const fs::path archive = program_.folder() / "gp2x_quorvex.sbx";
  const fs::path intact = program_.work() / "intact.sbx";
  fs::copy_file(archive, intact);
  fs::resize_file(archive, fs::file_size(archive) - 3);
  r = headless("wait 30\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvex: the game's file grafica/n_schermo.png is not in " +
                       program_.folder().string() + " and its archive is damaged: " +
                       archive.string() + ": it is not a media archive\n");
  fs::copy_file(intact, archive, fs::copy_options::overwrite_existing);
  {
    std::FILE* f = std::fopen(archive.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 8, SEEK_SET);
    const std::string junk(64, '\xff');
    std::fwrite(junk.data(), 1, junk.size(), f);
    std::fclose(f);
  }
  r = headless("wait 30\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(" and its archive is damaged: " + archive.string() + ": its "),
            std::string::npos)
      << r.err;
  fs::remove(archive);
  r = headless("wait 30\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvex: the game's file grafica/n_schermo.png is missing from " +
                       program_.folder().string() + " (neither there nor in its archive)\n");
  EXPECT_EQ(r.out.find("Init OK"), std::string::npos) << r.out;

  fs::remove(program_.folder() / "PFont.bpa");
  r = headless("wait 30\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the game's file PFont.bpa is missing from " + program_.folder().string()),
            std::string::npos)
      << r.err;
}

}  // namespace
