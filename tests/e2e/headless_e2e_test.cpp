// The whole program run headless: the command line, a script refused before the engine
// starts, and scripted runs giving the same screenshots every time.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;

class HeadlessProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!program_.ok()) GTEST_SKIP() << program_.error();
  }
  e2e::ProgramCopy program_;
};

// Asks for help and then gives an unknown option; in neither case may the engine print "Init OK",
// so both are handled before the engine starts.
TEST_F(HeadlessProgram, HelpAndBadOptions) {
  const std::string exe = program_.executable().string();
  const e2e::RunResult help = e2e::run_program(program_, {exe, "--help"}, 30);
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_NE(help.out.find("--headless"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("Caps Lock"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("Init OK"), std::string::npos) << "the engine must not start";

  const e2e::RunResult bad = e2e::run_program(program_, {exe, "--warp", "9"}, 30);
  // An unknown option exits with status 2, the same status a refused script gives below.
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("unknown option '--warp'"), std::string::npos) << bad.err;
  // One line, pointing at --help instead of repeating it.
  EXPECT_EQ(bad.err, "quorvex: unknown option '--warp' (see quorvex --help)\n");
  EXPECT_EQ(bad.out.find("Init OK"), std::string::npos);
}

TEST_F(HeadlessProgram, BadScriptIsRefusedBeforeTheEngineStarts) {
  const e2e::RunResult r =
      e2e::run_headless(program_, "# start\nwait 10\npress A\nwait 2 3\nshot x.png\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(".txt:4: wait takes one number"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("Init OK"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(program_.work() / "x.png"));

  const std::string exe = program_.executable().string();
  const e2e::RunResult missing =
      e2e::run_program(program_, {exe, "--headless", "--script", "nowhere.txt"}, 30);
  EXPECT_EQ(missing.status, 2);
  // rfind with position 0 only matches at the start, so the message must begin with the file's
  // name.
  EXPECT_EQ(missing.err.rfind("nowhere.txt: cannot read", 0), 0u) << missing.err;
}

TEST_F(HeadlessProgram, RelativeNamesAreTakenFromTheStartFolder) {
  {
    // The inner block closes the stream, so the script is complete on disk before the program
    // reads it.
    std::ofstream out(program_.work() / "short.txt");
    out << "wait 2\nshot here.png\n";
  }
  const e2e::RunResult r = e2e::run_program(
      program_, {program_.executable().string(), "--headless", "--script", "short.txt"}, 60);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(program_.work() / "here.png"));
  // here.png must land in the work folder, where the program was started, and not beside the
  // executable.
  EXPECT_FALSE(fs::exists(program_.folder() / "here.png")) << "not in the program folder";
}

TEST_F(HeadlessProgram, SameScriptTwiceGivesIdenticalScreenshots) {
  const std::string script =
      "wait 90\nshot a.png\npress START\nwait 3\nrelease all\nwait 60\nshot b.png\n"
      "touch 160 120\nwait 3\nlift\nwait 60\nshot c.png\n";
  std::string first[3];
  for (int run = 0; run < 2; ++run) {
    const e2e::RunResult r = e2e::run_headless(program_, script);
    ASSERT_FALSE(r.timed_out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Init OK"), std::string::npos) << r.out;
    const char* names[3] = {"a.png", "b.png", "c.png"};
    for (int i = 0; i < 3; ++i) {
      e2e::Picture picture;
      std::string error;
      ASSERT_TRUE(e2e::read_png(program_.work() / names[i], picture, error)) << error;
      EXPECT_EQ(picture.width, 320);
      EXPECT_EQ(picture.height, 240);
      const std::string bytes = e2e::read_file(program_.work() / names[i]);
      if (run == 0) {
        first[i] = bytes;
        // Removing the first run's files makes sure that the second run's comparison reads freshly
        // written files, not leftovers.
        fs::remove(program_.work() / names[i]);
      } else {
        // The comparison runs inside EXPECT_TRUE so a mismatch does not print the whole PNG bytes.
        EXPECT_TRUE(bytes == first[i]) << names[i] << " differs between two runs";
      }
    }
  }
}

TEST_F(HeadlessProgram, F100HasNoTouchDevice) {
  const e2e::RunResult r = e2e::run_headless(program_, "wait 5\nquit\n", {"--model", "f100"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("wm97xx device not present"), std::string::npos) << r.out;
  // The run without --model must not report the missing touch device.
  const e2e::RunResult f200 = e2e::run_headless(program_, "wait 5\nquit\n");
  EXPECT_EQ(f200.out.find("wm97xx device not present"), std::string::npos) << f200.out;
}

}  // namespace
