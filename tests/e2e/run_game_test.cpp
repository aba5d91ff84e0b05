// `make run` without a display plays the demo headless; options meant for the window are not
// passed to it, and the script says so instead of dropping them silently. A stand-in program
// takes the place of the game, so only the script's own choices are tested.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;

TEST(RunGame, WithoutADisplayTheDemoSaysItIgnoresTheOptions) {
  const fs::path root =
      fs::temp_directory_path() / ("quorvex_run_game_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "bin");
  {
    std::ofstream stand_in(root / "bin/quorvex");
    stand_in << "#!/bin/sh\necho \"ran with: $*\"\n";
  }
  fs::permissions(root / "bin/quorvex", fs::perms::owner_all);
  std::ofstream(root / "demo.txt") << "wait 1\n";
  const std::string script = (fs::path(QUORVEX_SOURCE_DIR) / "scripts/run-game").string();
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY RUN_DEMO='" +
                              (root / "demo.txt").string() + "' bash '" + script + "' '" +
                              root.string() + "' --scale 2 >'" + (root / "out.txt").string() +
                              "' 2>'" + (root / "err.txt").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << e2e::read_file(root / "err.txt");
  const std::string err = e2e::read_file(root / "err.txt");
  EXPECT_NE(err.find("the options '--scale 2' are for the window and are not used by the demo"),
            std::string::npos)
      << err;
  EXPECT_NE(e2e::read_file(root / "demo/demo.log").find("ran with: --headless --script"),
            std::string::npos);

  // Without options there is nothing to say.
  const std::string plain = "env -u DISPLAY -u WAYLAND_DISPLAY RUN_DEMO='" +
                            (root / "demo.txt").string() + "' bash '" + script + "' '" +
                            root.string() + "' >/dev/null 2>'" + (root / "err.txt").string() + "'";
  ASSERT_EQ(std::system(plain.c_str()), 0);
  EXPECT_EQ(e2e::read_file(root / "err.txt"), "");
  fs::remove_all(root);
}

}  // namespace
