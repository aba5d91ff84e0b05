// The install: staged with DESTDIR, the tree holds the program folder under lib/quorvex (apart
// from share/quorvex, the player's folder when PREFIX is ~/.local), a bin/quorvex that finds it,
// quorvex-tool, the menu entry naming the command by its full path, the icon, the manual page
// and the documentation; the programs are stripped and the staged game plays the demo. An
// older install's program folder in share/quorvex is removed and the player's files beside it
// stay; `make uninstall` removes the game and leaves them too.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "game_e2e.h"

namespace {

namespace fs = std::filesystem;

TEST(Install, StagedTreePlaysTheDemoAndUninstallLeavesThePlayersFiles) {
  const fs::path build = fs::path(QUORVEX_BIN_DIR).parent_path();
  if (!fs::exists(build / "cmake_install.cmake")) GTEST_SKIP() << "no install rules in " << build;
  if (!e2e::have_program("cmake")) GTEST_SKIP() << "cmake is not on PATH";
  e2e::ProgramCopy scratch;
  ASSERT_TRUE(scratch.ok()) << scratch.error();
  const fs::path stage = scratch.root() / "stage";
  const fs::path usr = stage / "usr";

  // What an install before the move left: the program folder in share/quorvex, beside the
  // player's save and screenshots (PREFIX=~/.local).
  const fs::path old = usr / "share/quorvex";
  fs::create_directories(old / "grafica");
  fs::create_directories(old / "screenshots");
  for (const char* name : {"quorvex", "PFont.bpa", "smalfont.bmp", "quorvex.png",
                           "gp2x_quorvex.sbx", "grafica/n_menu.png", "grafica/n_15.png"}) {
    std::ofstream(old / name) << "old";
  }
  std::ofstream(old / "quorvex.sav") << "the player's save";
  std::ofstream(old / "screenshots/quorvex-000001.png") << "a shot";

  const e2e::RunResult install = e2e::run_program(
      scratch, {"cmake", "--install", build.string(), "--prefix", "/usr", "--strip"}, 120,
      {"DESTDIR=" + stage.string()});
  ASSERT_EQ(install.status, 0) << install.out << install.err;

  for (const char* file :
       {"lib/quorvex/quorvex", "lib/quorvex/PFont.bpa", "lib/quorvex/smalfont.bmp",
        "lib/quorvex/gp2x_quorvex.sbx", "lib/quorvex/grafica/n_schermo.png",
        "lib/quorvex/grafica/n_15.png", "bin/quorvex-tool", "share/applications/quorvex.desktop",
        "share/icons/hicolor/64x64/apps/quorvex.png", "share/man/man6/quorvex.6",
        "share/doc/quorvex/README.md", "share/doc/quorvex/commands.md",
        "share/doc/quorvex/copyright"}) {
    EXPECT_TRUE(fs::is_regular_file(usr / file)) << file;
  }
  ASSERT_TRUE(fs::is_symlink(usr / "bin/quorvex"));
  EXPECT_EQ(fs::read_symlink(usr / "bin/quorvex"), "../lib/quorvex/quorvex");
  const std::string entry = e2e::read_file(usr / "share/applications/quorvex.desktop");
  EXPECT_NE(entry.find("\nExec=/usr/bin/quorvex\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=quorvex\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nName=La Patente di Babbo Natale\n"), std::string::npos) << entry;

  // The old program folder is gone, the player's files are where they were.
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator(old)) {
    left.push_back(fs::relative(e.path(), old).string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"quorvex.sav", "screenshots",
                                            "screenshots/quorvex-000001.png"}));

  // Stripped: no symbol table left in either program.
  if (e2e::have_program("readelf")) {
    for (const char* program : {"lib/quorvex/quorvex", "bin/quorvex-tool"}) {
      const e2e::RunResult sections =
          e2e::run_program(scratch, {"readelf", "-S", (usr / program).string()});
      EXPECT_EQ(sections.out.find(".symtab"), std::string::npos) << program;
      EXPECT_EQ(sections.out.find(".debug_info"), std::string::npos) << program;
    }
  }

  // The staged program, started through its bin link from elsewhere, finds its media and plays
  // the bundled demo to its end; its pictures land where it was started.
  std::ofstream(scratch.work() / "demo.txt") << game_e2e::script_file("demo.txt");
  const e2e::RunResult run = e2e::run_program(
      scratch, {(usr / "bin/quorvex").string(), "--headless", "--script", "demo.txt"}, 300);
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("chdir(\"" + (usr / "lib/quorvex").string() + "\") = 1"),
            std::string::npos)
      << run.out;
  size_t pictures = 0;
  for (const auto& e : fs::directory_iterator(scratch.work())) {
    if (e.path().extension() == ".png") ++pictures;
  }
  EXPECT_GT(pictures, 0u);
  EXPECT_FALSE(fs::exists(usr / "lib/quorvex/quorvex.sav"));

  // The installed tool runs.
  const e2e::RunResult tool =
      e2e::run_program(scratch, {(usr / "bin/quorvex-tool").string(), "list",
                                 (usr / "lib/quorvex/gp2x_quorvex.sbx").string()});
  EXPECT_EQ(tool.status, 0) << tool.err;
  EXPECT_NE(tool.out.find("n_schermo.png"), std::string::npos) << tool.out;

  // Uninstalling removes every installed file and leaves the player's.
  const e2e::RunResult uninstall = e2e::run_program(
      scratch, {"cmake", "-DPREFIX=" + usr.string(), "-P",
                (fs::path(QUORVEX_SOURCE_DIR) / "cmake/uninstall.cmake").string()});
  ASSERT_EQ(uninstall.status, 0) << uninstall.out << uninstall.err;
  std::vector<std::string> remaining;
  for (const auto& e : fs::recursive_directory_iterator(usr)) {
    if (!fs::is_directory(e.symlink_status())) {
      remaining.push_back(fs::relative(e.path(), usr).string());
    }
  }
  std::sort(remaining.begin(), remaining.end());
  EXPECT_EQ(remaining, (std::vector<std::string>{"share/quorvex/quorvex.sav",
                                                 "share/quorvex/screenshots/quorvex-000001.png"}));
}

}  // namespace
