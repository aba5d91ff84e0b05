// commit_file: the order of its steps, and a failed step failing the replacement with the old
// file kept and the temporary one removed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/files.h"
#include "files_test_support.h"

namespace {

using files_test::bytes_of;
using files_test::read_bytes;
using files_test::WorkFolder;
using files_test::write_bytes;

std::vector<std::string> g_steps;

void record_step(FileStep step, int, const char* path) {
  static const char* const kNames[] = {"write", "flush", "rename", "flush folder"};
  g_steps.push_back(std::string(kNames[static_cast<int>(step)]) + " " + path);
}

TEST(CommitFile, FlushesThenRenamesThenFlushesTheFolder) {
  WorkFolder folder;
  std::filesystem::create_directory("saves");
  write_bytes("saves/game.sav", bytes_of("old"));
  write_bytes("saves/game.tmp", bytes_of("new"));
  g_steps.clear();
  set_file_step_hook(record_step);
  EXPECT_TRUE(commit_file("saves/game.tmp", "saves/game.sav"));
  EXPECT_TRUE(commit_file("top.tmp", "top.sav") == false) << "nothing to commit";
  set_file_step_hook(nullptr);
  EXPECT_EQ(read_bytes("saves/game.sav"), bytes_of("new"));
  EXPECT_FALSE(std::filesystem::exists("saves/game.tmp"));
  const std::vector<std::string> expected = {"flush saves/game.tmp", "rename saves/game.sav",
                                             "flush folder saves", "flush top.tmp"};
  EXPECT_EQ(g_steps, expected);
}

TEST(CommitFile, AFailedStepKeepsTheOldFile) {
  WorkFolder folder;
  write_bytes("game.sav", bytes_of("old"));
  // A temporary file that cannot be flushed (it is not there) and one that cannot be renamed
  // over a folder: both fail, and the old file stays as it was.
  EXPECT_FALSE(commit_file("missing.tmp", "game.sav"));
  std::filesystem::create_directory("taken");
  std::filesystem::create_directory("taken/inside");
  write_bytes("new.tmp", bytes_of("new"));
  EXPECT_FALSE(commit_file("new.tmp", "taken"));
  EXPECT_FALSE(std::filesystem::exists("new.tmp")) << "the temporary file is removed";
  EXPECT_EQ(read_bytes("game.sav"), bytes_of("old"));
}

}  // namespace
