// fopen_case: the exact name first, then the last path component in any letter case, with the
// diagnostics the engine prints on the way; writes never search.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "files/files.h"
#include "files_test_support.h"

namespace {

using files_test::bytes_of;
using files_test::read_bytes;
using files_test::WorkFolder;
using files_test::write_bytes;

// Reads from the current position to the end in 256-byte pieces, so files of any length come back
// whole.
std::string contents(FILE* file) {
  std::string text;
  char buffer[256];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  return text;
}

// One lookup and the exact text it must print; an empty printed means nothing is printed at all.
struct CaseOpen {
  const char* label;
  const char* path;
  const char* opened;  // content of the file expected to open, or null for none
  const char* printed;
};

// Each file holds its own path as content, so the content read back shows which file was opened.
// Only the last path component is searched in other case, so a folder named in the wrong case
// fails. The internal error line appears only when the path has a folder, and a doubled slash is
// kept in the path opened.
TEST(FopenCase, FindsTheLastComponentInAnyCaseAndSaysSo) {
  WorkFolder folder;
  std::filesystem::create_directory("grafica");
  write_bytes("grafica/n_menu.png", bytes_of("grafica/n_menu.png"));
  write_bytes("save.sav", bytes_of("save.sav"));
  write_bytes("exact.txt", bytes_of("exact.txt"));

  const CaseOpen cases[] = {
      {"exact name opens silently", "exact.txt", "exact.txt", ""},
      {"other case inside a folder", "grafica/N_MENU.PNG", "grafica/n_menu.png",
       "fopen(\"grafica/N_MENU.PNG\", \"rb\") failed. Mode is rb\n"
       "internal error: relative pathname and non-matching case sensitivity\n"
       "can open(\"grafica/n_menu.png\", \"rb\");\n"},
      {"other case in the working folder", "Save.sav", "save.sav",
       "fopen(\"Save.sav\", \"rb\") failed. Mode is rb\n"
       "can open(\"save.sav\", \"rb\");\n"},
      {"folder in the wrong case", "GRAFICA/n_menu.png", nullptr,
       "fopen(\"GRAFICA/n_menu.png\", \"rb\") failed. Mode is rb\n"
       "internal error: relative pathname and non-matching case sensitivity\n"
       "cannot read directory GRAFICA - watch case sensitivity for directory names!\n"
       "fopen_case - bailing out\n"},
      {"a doubled slash stays in the path opened", "grafica//N_MENU.PNG", "grafica/n_menu.png",
       "fopen(\"grafica//N_MENU.PNG\", \"rb\") failed. Mode is rb\n"
       "internal error: relative pathname and non-matching case sensitivity\n"
       "can open(\"grafica//n_menu.png\", \"rb\");\n"},
      {"missing in every case", "missing.txt", nullptr,
       "fopen(\"missing.txt\", \"rb\") failed. Mode is rb\n"
       "fopen_case - bailing out\n"},
  };
  for (const CaseOpen& c : cases) {
    SCOPED_TRACE(c.label);
    testing::internal::CaptureStdout();
    FILE* file = fopen_case(c.path, "rb");
    // Capture ends before any check. This keeps gtest's own failure text out of printed, and stops
    // an ASSERT that returns early from leaving capture running.
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, c.printed);
    if (c.opened == nullptr) {
      EXPECT_EQ(file, nullptr);
    } else {
      // ASSERT rather than EXPECT, because reading contents from a null FILE would crash.
      ASSERT_NE(file, nullptr);
      EXPECT_EQ(contents(file), c.opened);
      std::fclose(file);
    }
  }
}

// The search happens in the absolute path's own folder, and the message names the file found there
// in its real case.
TEST(FopenCase, AbsolutePathsSearchTheirFolder) {
  WorkFolder folder;
  write_bytes("Data.BIN", bytes_of("x"));
  const std::string asked = folder.path() + "/data.bin";
  testing::internal::CaptureStdout();
  FILE* file = fopen_case(asked.c_str(), "rb");
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  // find rather than equality: only the success line is pinned here.
  EXPECT_NE(printed.find("can open(\"" + folder.path() + "/Data.BIN\", \"rb\");\n"),
            std::string::npos);
}

// Opening Save.sav for writing creates that exact name instead of reusing save.sav, and prints
// nothing. Both files then exist side by side.
TEST(FopenCase, WritingNeverSearches) {
  WorkFolder folder;
  write_bytes("save.sav", bytes_of("old"));
  testing::internal::CaptureStdout();
  FILE* file = fopen_case("Save.sav", "wb");
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_NE(file, nullptr);
  std::fputs("new", file);
  std::fclose(file);
  EXPECT_EQ(printed, "");
  EXPECT_EQ(read_bytes("Save.sav"), bytes_of("new"));
  EXPECT_EQ(read_bytes("save.sav"), bytes_of("old"));
}

// open_file_read records the size by measuring the file, yet leaves both its own position and the
// stream's offset at 0. close_file clears the record.
TEST(FopenCase, OpenForReadingMeasuresTheSize) {
  WorkFolder folder;
  write_bytes("five.bin", bytes_of("12345"));
  OpenFile record;
  ASSERT_TRUE(open_file_read(record, "five.bin"));
  EXPECT_EQ(record.size, 5);
  EXPECT_EQ(record.position, 0);
  EXPECT_EQ(std::ftell(record.file), 0) << "the measurement puts the offset back";
  close_file(record);
  EXPECT_EQ(record.file, nullptr);
  EXPECT_EQ(record.size, 0);
}

}  // namespace
