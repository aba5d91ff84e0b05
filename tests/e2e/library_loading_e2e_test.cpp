// What the program loads: a headless run of the game loads neither SDL nor the mixer (they are
// loaded when a window or a sound first needs them) nor libcurl (loaded at a first HTTPGET), and a
// program that plays sounds without a mixer library to load goes on silently.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;

// The dynamic loader's own account of the files it opens (glibc's LD_DEBUG), on standard error.
TEST(LibraryLoading, HeadlessGameLoadsNeitherSdlNorTheMixer) {
  e2e::ProgramCopy program;
  ASSERT_TRUE(program.ok()) << program.error();
  const fs::path script = program.work() / "play.txt";
  std::ofstream(script) << "wait 90\npress START\nwait 3\nrelease all\nwait 30\nquit\n";
  const e2e::RunResult r = e2e::run_program(
      program, {program.executable().string(), "--headless", "--script", script.string()}, 120,
      {"LD_DEBUG=files"});
  ASSERT_FALSE(r.timed_out);
  ASSERT_EQ(r.status, 0) << r.err;
  if (r.err.find("libpng") == std::string::npos) {
    GTEST_SKIP() << "the dynamic loader does not list what it loads here";
  }
  EXPECT_EQ(r.err.find("libSDL2"), std::string::npos) << "SDL was loaded";
  EXPECT_EQ(r.err.find("libcurl"), std::string::npos) << "libcurl was loaded";
  EXPECT_EQ(r.err.find("libssl"), std::string::npos) << "a TLS library was loaded";
  EXPECT_NE(r.out.find("Init OK"), std::string::npos) << r.out;
}

// The tour's sound page with no mixer library to load: the chime's lamp stays off when A plays
// it (no sound, no busy channel), and the tour runs to its end as usual.
TEST(LibraryLoading, TourPlaysOnWithoutTheMixerLibrary) {
  e2e::ProgramCopy program;
  ASSERT_TRUE(program.ok()) << program.error();
  if (!fs::exists(program.folder() / "tour")) GTEST_SKIP() << "the tour is not built";
  auto press = [](const char* button) {
    return std::string("press ") + button + "\nwait 2\nrelease all\nwait 2\n";
  };
  std::string text = "wait 30\n";
  for (int page = 1; page < 5; ++page) text += press("R");
  text += "wait 5\n" + press("A") + "wait 1\nshot sound.png\n" + press("START");
  const fs::path script = program.work() / "tour-script.txt";
  std::ofstream(script) << text;
  const e2e::RunResult r = e2e::run_program(program,
                                            {(program.folder() / "tour").string(), "--headless",
                                             "--model", "f100", "--script", script.string()},
                                            180, {"QUORVEX_MIXER_LIBRARY=libquorvex-no-such.so.0"});
  ASSERT_FALSE(r.timed_out);
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_NE(r.out.find("tour page 5:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("tour ends"), std::string::npos) << r.out;
  e2e::Picture shot;
  std::string error;
  ASSERT_TRUE(e2e::read_png(program.work() / "sound.png", shot, error)) << error;
  const uint16_t lamp_off = uint16_t((50 >> 3) << 11 | (50 >> 2) << 5 | (60 >> 3));
  EXPECT_EQ(shot.rgb565(140, 52), lamp_off) << "SOUNDBUSY is 0: nothing plays";
}

}  // namespace
