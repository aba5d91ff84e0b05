// commit_file and replace_file: the order of their steps, a failed step failing the replacement
// with the old file kept and the temporary one removed, and what lies under the names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <ostream>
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

// What may lie under the temporary name (a file left by a killed save, or something planted
// there): it is removed, never followed or opened, and the replacement goes through.
struct Planted {
  const char* what;
  void (*plant)(const std::string& temp);
};

void PrintTo(const Planted& planted, std::ostream* out) {
  *out << planted.what;
}

class ReplaceFileOverPlanted : public ::testing::TestWithParam<Planted> {};

TEST_P(ReplaceFileOverPlanted, WritesOnlyTheFileItReplaces) {
  WorkFolder folder;
  std::filesystem::create_directory("saves");
  write_bytes("outside", bytes_of("not to be touched"));
  write_bytes("saves/game.sav", bytes_of("old"));
  GetParam().plant("saves/game.sav.tmp");
  std::string error;
  ASSERT_TRUE(replace_file("saves/game.sav", "new", 3, error)) << error;
  EXPECT_EQ(read_bytes("saves/game.sav"), bytes_of("new"));
  EXPECT_FALSE(std::filesystem::is_symlink("saves/game.sav"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("saves/game.sav.tmp")));
  EXPECT_EQ(read_bytes("outside"), bytes_of("not to be touched"));
}

void plant_stale(const std::string& temp) {
  write_bytes(temp, bytes_of("half a save"));
}
void plant_link(const std::string& temp) {
  std::filesystem::create_symlink("../outside", temp);
}
void plant_dangling_link(const std::string& temp) {
  std::filesystem::create_symlink("../nowhere", temp);
}
void plant_fifo(const std::string& temp) {
  ASSERT_EQ(mkfifo(temp.c_str(), 0600), 0);
}

std::string planted_name(const ::testing::TestParamInfo<Planted>& param) {
  return param.param.what;
}

INSTANTIATE_TEST_SUITE_P(Files, ReplaceFileOverPlanted,
                         ::testing::Values(Planted{"stale", plant_stale},
                                           Planted{"link", plant_link},
                                           Planted{"dangling_link", plant_dangling_link},
                                           Planted{"fifo", plant_fifo}),
                         planted_name);

// Only a regular file is replaced: a FIFO, a folder or a link where the file should be is
// refused with its name, and left as it was. (No device is ever opened for writing here.)
TEST(ReplaceFile, RefusesToReplaceAnythingButARegularFile) {
  WorkFolder folder;
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  std::filesystem::create_directory("folder");
  write_bytes("target", bytes_of("kept"));
  std::filesystem::create_symlink("target", "link");
  for (const char* name : {"pipe", "folder", "link"}) {
    std::string error;
    EXPECT_FALSE(replace_file(name, "new", 3, error)) << name;
    EXPECT_EQ(error, std::string(name) + " is not a regular file");
    EXPECT_FALSE(std::filesystem::exists(std::string(name) + ".tmp")) << name;
  }
  EXPECT_TRUE(std::filesystem::is_fifo("pipe"));
  EXPECT_TRUE(std::filesystem::is_directory("folder"));
  EXPECT_EQ(read_bytes("target"), bytes_of("kept"));
}

// A failure at any step (a write refused, the card full, the rename refused, the temporary name
// taken by a folder) keeps the old file, leaves no temporary file and says why.
struct Failure {
  const char* what;
  void (*arrange)();  // before the replacement, in the working folder
  FileStepHook hook;  // during it
  const char* error_start;
};

// The temporary file's descriptor swapped for one open for reading only: the write fails.
void refuse_write(FileStep step, int fd, const char*) {
  if (step != FileStep::write) return;
  const int reading = open("game.sav", O_RDONLY);
  dup2(reading, fd);
  close(reading);
}

// The old file turned into a folder just before the rename: the rename fails.
void refuse_rename(FileStep step, int, const char* path) {
  if (step != FileStep::rename) return;
  std::filesystem::remove(path);
  std::filesystem::create_directories(std::string(path) + "/inside");
}

void PrintTo(const Failure& failure, std::ostream* out) {
  *out << failure.what;
}

class ReplaceFileFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(ReplaceFileFailure, KeepsTheOldFileAndLeavesNoTemporaryOne) {
  WorkFolder folder;
  write_bytes("game.sav", bytes_of("old"));
  if (GetParam().arrange) GetParam().arrange();
  set_file_step_hook(GetParam().hook);
  std::string error;
  const bool replaced = replace_file("game.sav", "new", 3, error);
  set_file_step_hook(nullptr);
  EXPECT_FALSE(replaced);
  EXPECT_EQ(error.rfind(GetParam().error_start, 0), 0u) << error;
  if (GetParam().hook != refuse_rename) {
    EXPECT_EQ(read_bytes("game.sav"), bytes_of("old"));
  }
  EXPECT_FALSE(std::filesystem::is_regular_file("game.sav.tmp"));
}

void folder_at_the_temporary_name() {
  std::filesystem::create_directories("game.sav.tmp/inside");
}

std::string failure_name(const ::testing::TestParamInfo<Failure>& param) {
  return param.param.what;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ReplaceFileFailure,
    ::testing::Values(Failure{"write_refused", nullptr, refuse_write, "cannot write game.sav: "},
                      Failure{"rename_refused", nullptr, refuse_rename,
                              "cannot replace game.sav: "},
                      Failure{"temporary_name_is_a_folder", folder_at_the_temporary_name, nullptr,
                              "cannot create game.sav.tmp: "}),
    failure_name);

// A full card: the file size limit stands in for it (writes past it fail as on a full card).
// In a child process, so the limit ends with it.
TEST(ReplaceFile, AFullCardKeepsTheOldFile) {
  WorkFolder folder;
  write_bytes("game.sav", bytes_of("old"));
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{2, 2};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool replaced = replace_file("game.sav", "a longer save", 13, error);
    _exit(!replaced && error.find("File too large") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(read_bytes("game.sav"), bytes_of("old"));
  EXPECT_FALSE(std::filesystem::exists("game.sav.tmp"));
}

TEST(ReplaceFile, ReportsItsStepsForThePowerCutTests) {
  WorkFolder folder;
  g_steps.clear();
  set_file_step_hook(record_step);
  std::string error;
  EXPECT_TRUE(replace_file("game.sav", "new", 3, error)) << error;
  set_file_step_hook(nullptr);
  const std::vector<std::string> expected = {"write game.sav.tmp", "flush game.sav.tmp",
                                             "rename game.sav", "flush folder ."};
  EXPECT_EQ(g_steps, expected);
}

}  // namespace
