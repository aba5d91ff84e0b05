// The install: staged with DESTDIR, the tree holds the program folder under share/quorvex, a
// bin/quorvex that finds it, the desktop entry and the icon; the staged program plays the demo.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e_support.h"
#include "game_e2e.h"

namespace {

namespace fs = std::filesystem;

TEST(Install, StagedTreePlaysTheDemo) {
  const fs::path build = fs::path(QUORVEX_BIN_DIR).parent_path();
  if (!fs::exists(build / "cmake_install.cmake")) GTEST_SKIP() << "no install rules in " << build;
  if (!e2e::have_program("cmake")) GTEST_SKIP() << "cmake is not on PATH";
  e2e::ProgramCopy scratch;
  ASSERT_TRUE(scratch.ok()) << scratch.error();
  const fs::path stage = scratch.root() / "stage";
  const e2e::RunResult install =
      e2e::run_program(scratch, {"cmake", "--install", build.string(), "--prefix", "/usr"}, 120,
                       {"DESTDIR=" + stage.string()});
  ASSERT_EQ(install.status, 0) << install.out << install.err;

  const fs::path usr = stage / "usr";
  for (const char* file :
       {"share/quorvex/quorvex", "share/quorvex/PFont.bpa", "share/quorvex/smalfont.bmp",
        "share/quorvex/gp2x_quorvex.sbx", "share/quorvex/grafica/n_schermo.png",
        "share/quorvex/grafica/n_15.png", "share/applications/quorvex.desktop",
        "share/icons/hicolor/64x64/apps/quorvex.png"}) {
    EXPECT_TRUE(fs::is_regular_file(usr / file)) << file;
  }
  ASSERT_TRUE(fs::is_symlink(usr / "bin/quorvex"));
  EXPECT_EQ(fs::read_symlink(usr / "bin/quorvex"), "../share/quorvex/quorvex");
  const std::string entry = e2e::read_file(usr / "share/applications/quorvex.desktop");
  EXPECT_NE(entry.find("\nExec=quorvex\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=quorvex\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nName=La Patente di Babbo Natale\n"), std::string::npos) << entry;

  // The staged program, started through its bin link from elsewhere, finds its media and plays
  // the bundled demo to its end; its pictures land where it was started.
  std::ofstream(scratch.work() / "demo.txt") << game_e2e::script_file("demo.txt");
  const e2e::RunResult run = e2e::run_program(
      scratch, {(usr / "bin/quorvex").string(), "--headless", "--script", "demo.txt"}, 300);
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("chdir(\"" + (usr / "share/quorvex").string() + "\") = 1"),
            std::string::npos)
      << run.out;
  size_t pictures = 0;
  for (const auto& e : fs::directory_iterator(scratch.work())) {
    if (e.path().extension() == ".png") ++pictures;
  }
  EXPECT_GT(pictures, 0u);
  EXPECT_FALSE(fs::exists(usr / "share/quorvex/quorvex.sav"));
}

}  // namespace
