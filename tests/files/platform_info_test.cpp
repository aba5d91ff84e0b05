// PLATFORMINFO on the emulated console of either model, with and without a data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/commands.h"
#include "files_test_support.h"
#include "hw/emulated_board.h"

namespace {

// Returns the answer for one PLATFORMINFO key as a std::string, so each EXPECT_EQ compares the
// text itself and not a pointer.
std::string info(const char* key) {
  return PLATFORMINFO(key).c_str();
}

TEST(PlatformInfo, NamesTheBoardTheModelAndTheFolders) {
  files_test::WorkFolder folder;
  const std::string here = std::filesystem::current_path().string() + "/";
  // A new emulated board is installed for each model, and the "MODEL" answer follows whichever
  // board was installed last. The checks after the loop therefore run against the F200 board.
  for (const hw::Model model : {hw::Model::F100, hw::Model::F200}) {
    hw::EmulatedOptions options;
    options.model = model;
    options.sd_folder = folder.sd();
    hw::install_board(std::make_unique<hw::EmulatedBoard>(options));
    EXPECT_EQ(info("board"), "emulated");
    EXPECT_EQ(info("MODEL"), model == hw::Model::F100 ? "f100" : "f200");
  }
  // rfind from position 0 only matches at the start, so the answer must begin with "Linux ".
  EXPECT_EQ(info("system").rfind("Linux ", 0), 0u) << info("system");
  EXPECT_EQ(info("programfolder"), here);
  EXPECT_EQ(info("datafolder"), here) << "no save folder: the program folder, as on the console";
  const std::string free = info("freespace");
  EXPECT_FALSE(free.empty());
  // The free space must be digits only, with no sign, unit or separator.
  EXPECT_EQ(free.find_first_not_of("0123456789"), std::string::npos) << free;
  EXPECT_EQ(info("nonsense"), "");
  EXPECT_EQ(info(""), "");

  // A board with a save folder set: datafolder becomes that folder plus a trailing slash, while
  // programfolder stays the current folder.
  hw::EmulatedOptions options;
  options.sd_folder = folder.sd();
  options.save_folder = folder.path() + "/data";
  hw::install_board(std::make_unique<hw::EmulatedBoard>(options));
  EXPECT_EQ(info("datafolder"), folder.path() + "/data/");
  EXPECT_EQ(info("programfolder"), here);
  files_test::use_sd_folder(folder.sd());
}

}  // namespace
