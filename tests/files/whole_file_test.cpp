// Reading input files: only regular files are opened (a FIFO or a device is refused at once,
// never waited on or read without end), whole-file reads are bounded and report read errors;
// and the saved-data commands built on them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/commands.h"
#include "files/files.h"
#include "files_test_support.h"

namespace {

using files_test::bytes_of;
using files_test::read_bytes;
using files_test::WorkFolder;
using files_test::write_bytes;

struct Input {
  const char* what;
  std::string path;
  size_t limit;
  bool read;
  const char* error;  // for a refusal
};

TEST(ReadWholeFile, RegularFilesOnlyWithinTheBound) {
  WorkFolder folder;
  write_bytes("script.txt", bytes_of("wait 1\n"));
  ASSERT_EQ(mkfifo("pipe", 0600), 0);  // no writer: an open that waited would never return
  std::filesystem::create_directory("folder");
  const Input cases[] = {
      {"a regular file", "script.txt", 100, true, ""},
      {"exactly at the bound", "script.txt", 7, true, ""},
      {"over the bound", "script.txt", 6, false, "larger than 6 bytes"},
      {"a FIFO", "pipe", 100, false, "not a regular file"},
      {"an endless device", "/dev/zero", 100, false, "not a regular file"},
      {"a folder", "folder", 100, false, "Is a directory"},
      {"missing", "missing.txt", 100, false, "No such file or directory"},
      // A regular file by its kind whose read fails: an error, not an empty text.
      {"a read error", "/proc/self/mem", 100, false, "Input/output error"},
  };
  for (const Input& c : cases) {
    std::string bytes, error;
    EXPECT_EQ(read_whole_file(c.path, c.limit, bytes, error), c.read) << c.what;
    if (c.read) {
      EXPECT_EQ(bytes, "wait 1\n") << c.what;
    } else {
      EXPECT_EQ(error, c.error) << c.what;
      EXPECT_TRUE(bytes.empty()) << c.what;
    }
  }
}

TEST(FopenRegular, RefusesWhatIsNotARegularFileAndEveryWriteMode) {
  WorkFolder folder;
  write_bytes("picture.bmp", bytes_of("BM"));
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  FILE* file = fopen_regular("picture.bmp", "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fgetc(file), 'B');
  std::fclose(file);
  for (const char* path : {"pipe", "/dev/zero", "."}) EXPECT_EQ(fopen_regular(path, "rb"), nullptr);
  EXPECT_EQ(fopen_regular("picture.bmp", "wb"), nullptr);
  EXPECT_EQ(read_bytes("picture.bmp"), bytes_of("BM"));
  // The case-insensitive lookup opens through it too.
  EXPECT_EQ(fopen_case("pipe", "rb"), nullptr);
  EXPECT_EQ(fopen_case("PIPE", "rb"), nullptr);
}

TEST(SavedData, SavesWholeAndLoadsWhatIsThere) {
  WorkFolder folder;
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
  EXPECT_EQ(SAVEDATA("game.sav", bytes), 1.0);
  EXPECT_EQ(read_bytes("game.sav"), bytes);
  EXPECT_FALSE(std::filesystem::exists("game.sav.tmp"));
  std::vector<uint8_t> loaded;
  EXPECT_EQ(LOADDATA("game.sav", loaded, 3), 1.0);
  EXPECT_EQ(loaded, std::vector<uint8_t>({1, 2, 3})) << "what lies beyond the limit is not read";
  EXPECT_EQ(LOADDATA("game.sav", loaded, 100), 1.0);
  EXPECT_EQ(loaded, bytes);
}

TEST(SavedData, WhatCannotBeReadOrWrittenGivesZero) {
  WorkFolder folder;
  std::filesystem::create_directory("folder.sav");
  ASSERT_EQ(mkfifo("pipe.sav", 0600), 0);
  for (const char* name : {"folder.sav", "pipe.sav", "missing.sav"}) {
    std::vector<uint8_t> loaded = {9};
    EXPECT_EQ(LOADDATA(name, loaded, 284), 0.0) << name;
    EXPECT_TRUE(loaded.empty()) << name;
  }
  std::filesystem::create_directory("taken.sav.tmp");
  write_bytes("taken.sav", bytes_of("old"));
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(SAVEDATA("taken.sav", bytes_of("new")), 0.0);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("can't write to file: taken.sav.tmp\n", 0), 0u) << out;
  EXPECT_EQ(read_bytes("taken.sav"), bytes_of("old"));
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(SAVEDATA("pipe.sav", bytes_of("new")), 0.0);
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::filesystem::is_fifo("pipe.sav"));
}

}  // namespace
