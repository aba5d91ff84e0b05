// Folder listings (mixed letter case, links to folders, broken links, patterns), folders made,
// and files copied, removed and renamed: in any letter case, never outside the program's
// folders, and a copy onto a full card leaves the old file and nothing half-written.
#include <gtest/gtest.h>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files/files.h"
#include "files_test_support.h"

namespace {

namespace fs = std::filesystem;
using files_test::Bytes;
using files_test::bytes_of;
using files_test::read_bytes;
using files_test::with_file_size_limit;
using files_test::WorkFolder;
using files_test::write_bytes;

// Runs FOLDERLIST and copies the names it stored, in their order, into a vector. It also checks
// that the count FOLDERLIST returns equals the number of names stored, so every listing below
// checks the count as well.
std::vector<std::string> listing(const char* folder, const char* pattern) {
  RtArray<RtString> names;
  const Number count = FOLDERLIST(folder, pattern, names);
  std::vector<std::string> out;
  for (int32_t i = 0; i < names.size1; ++i) out.push_back(names.at(i).c_str());
  EXPECT_EQ(count, static_cast<Number>(out.size()));
  return out;
}

// Gives the names in a folder as they are on disk, letter case included, as a set. A test can then
// compare the whole folder and see that no copy in another case, no temporary file and no stray
// name was left.
std::set<std::string> entries_of(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    names.insert(e.path().filename().string());
  return names;
}

using List = std::vector<std::string>;

// The listing ignores letter case when sorting, so A.LVL comes before alias.lvl because '.' sorts
// before 'l'. Folders and links to folders end in a slash, and a broken link is listed as a plain
// name.
TEST(FolderList, SortsMixedCaseMarksFoldersAndFollowsLinks) {
  WorkFolder folder;
  fs::create_directories("Levels/Extra");
  write_bytes("Levels/b.lvl", bytes_of("b"));
  write_bytes("Levels/A.LVL", bytes_of("a"));
  write_bytes("Levels/c.txt", bytes_of("c"));
  // The link target is relative to the link's own folder, so link-dir points at Levels/Extra.
  fs::create_directory_symlink("Extra", "Levels/link-dir");
  fs::create_symlink("b.lvl", "Levels/alias.lvl");
  // A link whose target does not exist; the listing must still show it rather than skip it or fail
  // on it.
  fs::create_symlink("nowhere", "Levels/broken");

  // Folder names match in any letter case, with or without a trailing slash. Patterns ignore case,
  // and ? stands for exactly one letter, so alias.lvl misses ?.LVL. A folder that is empty,
  // missing or really a file lists nothing.
  const struct {
    const char* folder;
    const char* pattern;
    List expected;
  } cases[] = {
      {"Levels", "", {"A.LVL", "alias.lvl", "b.lvl", "broken", "c.txt", "Extra/", "link-dir/"}},
      {"levels/", "*.lvl", {"A.LVL", "alias.lvl", "b.lvl"}},
      {"LEVELS", "?.LVL", {"A.LVL", "b.lvl"}},
      {"Levels", "*", {"A.LVL", "alias.lvl", "b.lvl", "broken", "c.txt", "Extra/", "link-dir/"}},
      {"Levels", "*x*", {"c.txt", "Extra/"}},
      {"Levels", "*.", {}},
      {"Levels/Extra", "", {}},
      {"missing", "", {}},
      {"Levels/b.lvl", "", {}},
  };
  for (const auto& c : cases) {
    // Names the folder and pattern in any failure message, since every case runs inside this one
    // test.
    SCOPED_TRACE(std::string(c.folder) + " " + c.pattern);
    EXPECT_EQ(listing(c.folder, c.pattern), c.expected);
  }
  // The program folder itself, for an empty folder name.
  EXPECT_EQ(listing("", "L*"), List({"Levels/"}));
}

// Twelve stars come before a final b that no name contains. A matcher that retried every way of
// splitting 200 letters among the stars would run for a very long time, so this passes only if
// matching gives up promptly. The sd folder holds no a, so neither pattern lists it.
TEST(FolderList, AStarPatternAgainstALongNameEnds) {
  WorkFolder folder;
  const std::string name(200, 'a');
  write_bytes(name, bytes_of("x"));
  EXPECT_EQ(listing(".", "*a*a*a*a*a*a*a*a*a*a*a*a*b"), List());
  EXPECT_EQ(listing(".", "*a*a*a*a*a*a*a*a*a*a*a*a"), List({name}));
}

// Success is 1.0 and failure 0.0. A path with several missing levels is made whole, and a name
// that already is a folder counts as success.
TEST(FolderMake, MakesEveryMissingFolderAndRefusesOutsideNames) {
  WorkFolder folder;
  EXPECT_EQ(FOLDERMAKE("saves/slot1/extra"), 1.0);
  EXPECT_TRUE(fs::is_directory("saves/slot1/extra"));
  EXPECT_EQ(FOLDERMAKE("saves/slot1/"), 1.0) << "already there";
  write_bytes("plain", bytes_of("x"));
  EXPECT_EQ(FOLDERMAKE("plain"), 0.0) << "a file of that name";
  // Each refused name leaves the program's folders in one of three ways: through .., through a
  // folder then two .., or by being absolute. The empty name is refused too.
  for (const char* name : {"../escaped", "saves/../../escaped", "/tmp/quorvex-escaped", ""}) {
    SCOPED_TRACE(name);
    // Capture starts anew for each name, so each refusal message is matched against its own name.
    testing::internal::CaptureStdout();
    EXPECT_EQ(FOLDERMAKE(name), 0.0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("FOLDERMAKE(\"" + std::string(name) +
                                                          "\") refused"),
              std::string::npos);
  }
  // Both .. forms would land beside the test's folder, which is where this check looks.
  EXPECT_FALSE(fs::exists(fs::path(folder.path()).parent_path() / "escaped"));
}

// copy.DAT matches the existing Copy.dat, so that file is overwritten under its own name and no
// second file appears. The source is also found in another case, and a copy onto the same file
// must keep its data.
TEST(FileCopy, CopiesInAnyLetterCaseAndReplacesTheFileOfThatName) {
  WorkFolder folder;
  const Bytes data = files_test::noise(100000, 7);
  write_bytes("Level.DAT", data);
  write_bytes("Copy.dat", bytes_of("old"));
  EXPECT_EQ(FILECOPY("level.dat", "copy.DAT"), 1.0);
  EXPECT_EQ(read_bytes("Copy.dat"), data) << "the file found in another case is replaced";
  EXPECT_EQ(entries_of("."), std::set<std::string>({"Level.DAT", "Copy.dat", "sd"}));
  fs::create_directory("backup");
  EXPECT_EQ(FILECOPY("LEVEL.dat", "backup/level.dat"), 1.0);
  EXPECT_EQ(read_bytes("backup/level.dat"), data);
  EXPECT_EQ(FILECOPY("level.dat", "level.dat"), 1.0) << "onto itself";
  EXPECT_EQ(read_bytes("Level.DAT"), data);
}

// Every failing copy must leave keep.dat and the folder as they were, whichever side is wrong. The
// source may be missing, empty or a folder; the destination may be a folder, sit in a missing
// folder, or lie outside.
TEST(FileCopy, AFailedCopyLeavesNothingHalfWritten) {
  WorkFolder folder;
  write_bytes("keep.dat", bytes_of("old"));
  fs::create_directory("taken");
  write_bytes("taken/inside", bytes_of("x"));
  EXPECT_EQ(FILECOPY("missing.dat", "keep.dat"), 0.0);
  EXPECT_EQ(FILECOPY("", "keep.dat"), 0.0);
  EXPECT_EQ(FILECOPY("taken", "keep.dat"), 0.0) << "a folder is no file to copy";
  EXPECT_EQ(FILECOPY("keep.dat", "taken"), 0.0) << "a folder is not replaced";
  EXPECT_EQ(FILECOPY("keep.dat", "nofolder/copy.dat"), 0.0);
  EXPECT_EQ(FILECOPY("keep.dat", "../escaped.dat"), 0.0);
  EXPECT_EQ(FILECOPY("keep.dat", "/tmp/quorvex-escaped.dat"), 0.0);
  EXPECT_EQ(read_bytes("keep.dat"), bytes_of("old"));
  EXPECT_EQ(entries_of("."), std::set<std::string>({"keep.dat", "taken", "sd"}));
  EXPECT_EQ(entries_of("taken"), std::set<std::string>({"inside"}));
  EXPECT_FALSE(fs::exists(fs::path(folder.path()).parent_path() / "escaped.dat"));
}

// The child may write files of at most 64 KiB, so neither 300000-byte copy fits. The lambda takes
// no captures, so it converts to the plain function pointer with_file_size_limit wants. It returns
// 0 only when both copies return 0.0.
TEST(FileCopy, ACopyOntoAFullCardKeepsTheOldFile) {
  WorkFolder folder;
  const Bytes data = files_test::noise(300000, 3);
  write_bytes("big.dat", data);
  write_bytes("save.dat", bytes_of("the old save"));
  const int status = with_file_size_limit(65536, [] {
    return FILECOPY("big.dat", "save.dat") == 0.0 && FILECOPY("big.dat", "new.dat") == 0.0 ? 0 : 1;
  });
  EXPECT_EQ(status, 0) << "both copies report the failure";
  // Checked in the parent after the child exits, so these checks see what the failed copies left
  // on disk.
  EXPECT_EQ(read_bytes("save.dat"), bytes_of("the old save"));
  EXPECT_EQ(read_bytes("big.dat"), data);
  EXPECT_EQ(entries_of("."), std::set<std::string>({"big.dat", "save.dat", "sd"}))
      << "no copy and no temporary file is left";
}

// Removal finds the file in any letter case and refuses folders. It removes a link itself rather
// than its target, and refuses names outside the program's folders with one exact message.
TEST(FileRemove, RemovesInAnyCaseButNeverOutsideOrThroughALink) {
  WorkFolder folder;
  write_bytes("Save.DAT", bytes_of("x"));
  EXPECT_EQ(FILEREMOVE("save.dat"), 1.0);
  EXPECT_FALSE(fs::exists("Save.DAT"));
  EXPECT_EQ(FILEREMOVE("save.dat"), 0.0) << "gone already";
  fs::create_directory("folder");
  EXPECT_EQ(FILEREMOVE("folder"), 0.0) << "folders are not files";
  EXPECT_TRUE(fs::exists("folder"));
  write_bytes("target.dat", bytes_of("t"));
  fs::create_symlink("target.dat", "link.dat");
  EXPECT_EQ(FILEREMOVE("link.dat"), 1.0);
  EXPECT_TRUE(fs::exists("target.dat")) << "the link goes, not what it points to";
  // The victim lies beside the test's folder. It can be reached by .., by its absolute path, or by
  // going into a folder and back out.
  const fs::path outside = fs::path(folder.path()).parent_path() / "quorvex-remove-victim";
  write_bytes(outside.string(), bytes_of("v"));
  const std::string relative = "../" + outside.filename().string();
  for (const std::string& name :
       {relative, outside.string(), std::string("folder/../") + relative}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStdout();
    EXPECT_EQ(FILEREMOVE(name.c_str()), 0.0);
    const std::string out = testing::internal::GetCapturedStdout();
    // The whole output is compared, so a refusal prints this one line and nothing else.
    EXPECT_EQ(out, "FILEREMOVE(\"" + name + "\") refused: outside the program's folders\n");
  }
  EXPECT_TRUE(fs::exists(outside));
  // The victim is outside the test's folder, so the test removes it itself.
  fs::remove(outside);
}

// A rename that would replace another file is refused, even when the names differ only in letter
// case. A rename that changes only the case of the same file is allowed.
TEST(FileRename, RenamesButNeverReplacesAnotherFile) {
  WorkFolder folder;
  write_bytes("One.txt", bytes_of("1"));
  write_bytes("two.txt", bytes_of("2"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(FILERENAME("one.txt", "TWO.TXT"), 0.0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("refused"), std::string::npos);
  EXPECT_EQ(read_bytes("two.txt"), bytes_of("2"));
  EXPECT_EQ(FILERENAME("one.txt", "ONE.TXT"), 1.0) << "only the letter case changes";
  EXPECT_EQ(entries_of("."), std::set<std::string>({"ONE.TXT", "two.txt", "sd"}));
  fs::create_directory("old");
  // one.txt still finds the file now called ONE.TXT, and the move into another folder gives it the
  // new name there.
  EXPECT_EQ(FILERENAME("one.txt", "old/first.txt"), 1.0);
  EXPECT_EQ(read_bytes("old/first.txt"), bytes_of("1"));
  EXPECT_EQ(FILERENAME("missing.txt", "other.txt"), 0.0);
  // The outside name is tried as destination, as source, and as an absolute destination.
  for (const auto& [from, to] : {std::pair{"two.txt", "../two.txt"}, std::pair{"../x", "x"},
                                 std::pair{"two.txt", "/tmp/quorvex-two.txt"}}) {
    SCOPED_TRACE(std::string(from) + " -> " + to);
    testing::internal::CaptureStdout();
    EXPECT_EQ(FILERENAME(from, to), 0.0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("refused"), std::string::npos);
  }
  EXPECT_EQ(read_bytes("two.txt"), bytes_of("2"));
}

}  // namespace
