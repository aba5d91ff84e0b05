// Settings files: well-formed and damaged files read as far as they are sound, a write that
// changes one line and keeps every other byte (comments, line ends, the damaged rest), names
// that cannot be written back refused, and SETTINGWRITE's file: refused outside the program's
// folders, replaced whole (a full card leaves the old file and no temporary one), read from the
// data folder first, then the program folder, then the media archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "files/files.h"
#include "files_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using files_test::bytes_of;
using files_test::read_bytes;
using files_test::with_file_size_limit;
using files_test::WorkFolder;
using files_test::write_bytes;

// Returns a file's whole content as text, so the expected file bodies can be written as string
// literals.
std::string text_of(const std::string& path) {
  const files_test::Bytes bytes = read_bytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// One parse case: the file text and the lookup to make. When found is true, value is the expected
// result. The label names the case in failure traces.
struct ReadCase {
  const char* label;
  std::string file;
  const char* section;
  const char* key;
  bool found;
  const char* value;
};

TEST(SettingsFile, ReadsWellFormedAndDamagedFilesAsFarAsTheyAreSound) {
  // One byte longer than kMaxLineLength, so this line counts as over-long and parsing stops at it.
  const std::string long_line(settings_file::kMaxLineLength + 1, 'x');
  const ReadCase cases[] = {
      {"plain", "[video]\nscale = 2\n", "video", "scale", true, "2"},
      {"before the first header", "volume=7\n[a]\nx=1\n", "", "volume", true, "7"},
      {"any letter case", "[Video]\nScale = 3\n", "VIDEO", "scale", true, "3"},
      {"CR LF lines", "[a]\r\nk = v\r\n", "a", "k", true, "v"},
      {"blanks around", "  [ a ]  \n\t k\t=\t v w \t\n", "a", "k", true, "v w"},
      {"'=' and '#' inside a value", "[a]\nurl = x=y # kept\n", "a", "url", true, "x=y # kept"},
      {"empty value", "[a]\nk =\n", "a", "k", true, ""},
      {"the first of two wins", "[a]\nk=1\nk=2\n", "a", "k", true, "1"},
      {"a section met twice", "[a]\nx=1\n[b]\ny=0\n[a]\ny=2\n", "a", "y", true, "2"},
      {"key of another section", "[a]\nx=1\n[b]\ny=2\n", "a", "y", false, ""},
      {"comments", "# k = 9\n[a]\n#k=8\nk=1\n", "a", "k", true, "1"},
      {"last line without line end", "[a]\nk=1", "a", "k", true, "1"},
      {"empty file", "", "a", "k", false, ""},
      // Damage: the lines before it are read, nothing after it.
      {"before a line without '='", "[a]\nk=1\ngarbage\nj=2\n", "a", "k", true, "1"},
      {"after a line without '='", "[a]\nk=1\ngarbage\nj=2\n", "a", "j", false, ""},
      {"after a 0 byte", "[a]\nk=\0\nj=2\n"s, "a", "j", false, ""},
      {"after a lone CR", "[a]\nk=a\rb\nj=2\n", "a", "j", false, ""},
      {"an open header", "[a\nk=1\n", "a", "k", false, ""},
      {"text after a header", "[a] x\nk=1\n", "a", "k", false, ""},
      {"an empty key", "[a]\n= v\nk=1\n", "a", "k", false, ""},
      {"after an over-long line", "[a]\n" + long_line + "\nk=1\n", "a", "k", false, ""},
      {"before an over-long line", "[a]\nk=1\n" + long_line + "\n", "a", "k", true, "1"},
  };
  // Every case also checks that rendering the parsed document gives back its input byte for byte,
  // including any damaged tail that was not read.
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    const settings_file::Document document = settings_file::parse(c.file);
    // Preset so that a lookup that reports a find without filling the value shows up as "unset".
    std::string value = "unset";
    EXPECT_EQ(settings_file::find(document, c.section, c.key, value), c.found);
    if (c.found) {
      EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(settings_file::render(document), c.file) << "every byte is kept";
  }
}

// Comment lines push the file 100 bytes past kMaxFileSize, so "last" lies beyond the limit. It is
// not found, yet render still returns every byte.
TEST(SettingsFile, AFileBeyondTheSizeLimitIsReadUpToIt) {
  std::string file = "[a]\nfirst = 1\n";
  while (file.size() < settings_file::kMaxFileSize + 100) file += "# filler line\n";
  file += "last = 2\n";
  const settings_file::Document document = settings_file::parse(file);
  std::string value;
  EXPECT_TRUE(settings_file::find(document, "a", "first", value));
  EXPECT_FALSE(settings_file::find(document, "a", "last", value));
  EXPECT_EQ(settings_file::render(document), file);
}

// One write case: the text before, the section, key and value to set, and the exact file text
// expected after the write.
struct WriteCase {
  const char* label;
  const char* before;
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

TEST(SettingsFile, AWriteChangesOneLineAndKeepsTheRest) {
  const WriteCase cases[] = {
      {"new file", "", "a", "k", "v", "[a]\nk = v\n"},
      {"new file, no section", "", "", "k", "v", "k = v\n"},
      {"replaced in place", "# top\n[a]\nk = 1\n# note\nj=2\n", "a", "K", "5",
       "# top\n[a]\nk = 5\n# note\nj=2\n"},
      {"the line's own layout kept", "[a]\n  Key\t=\t1  \nj=2\n", "a", "key", "7",
       "[a]\n  Key\t=\t7\nj=2\n"},
      {"no blanks kept so", "[a]\nk=1\n", "a", "k", "2", "[a]\nk=2\n"},
      {"emptied", "[a]\nk = 1\n", "a", "k", "", "[a]\nk =\n"},
      {"filled", "[a]\nk =\n", "a", "k", "2", "[a]\nk = 2\n"},
      {"added after the section's last key", "[a]\nx = 1\n\n[b]\ny = 2\n", "A", "z", "3",
       "[a]\nx = 1\nz = 3\n\n[b]\ny = 2\n"},
      {"added below the comments of an empty section", "[a]\n# none yet\n\n[b]\n", "a", "k", "1",
       "[a]\n# none yet\nk = 1\n\n[b]\n"},
      {"new section at the end", "[a]\nx = 1\n", "b", "y", "2", "[a]\nx = 1\n\n[b]\ny = 2\n"},
      {"CR LF kept", "[a]\r\nx = 1\r\n", "a", "y", "2", "[a]\r\nx = 1\r\ny = 2\r\n"},
      {"last line without line end", "[a]\nx = 1", "a", "y", "2", "[a]\nx = 1\ny = 2\n"},
      {"blanks around names and value dropped", "", " a ", " k ", "  v w  ", "[a]\nk = v w\n"},
      {"damaged rest kept", "[a]\nx = 1\n!!junk\n[a]\ny=1\n", "a", "y", "5",
       "[a]\nx = 1\ny = 5\n!!junk\n[a]\ny=1\n"},
      {"new section before the damage", "[a]\nx=1\njunk", "b", "k", "v",
       "[a]\nx=1\n\n[b]\nk = v\njunk"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.label);
    settings_file::Document document = settings_file::parse(c.before);
    std::string why;
    // ASSERT stops this case on a refusal, because the later checks would then compare an
    // unchanged document. The why string holds the reason.
    ASSERT_TRUE(settings_file::set(document, c.section, c.key, c.value, why)) << why;
    const std::string written = settings_file::render(document);
    EXPECT_EQ(written, c.after);
    std::string value;
    // Parsing the written text again shows that the new or changed line reads back.
    EXPECT_TRUE(settings_file::find(settings_file::parse(written), c.section, c.key, value));
    std::string expected = c.value;
    // set drops blanks around the value, so the expectation is trimmed of spaces the same way: "
    // v w  " becomes "v w". For "", find_first_not_of gives npos, which clears the string, and
    // npos + 1 wraps to 0, which leaves it empty.
    expected.erase(0, expected.find_first_not_of(' '));
    expected.erase(expected.find_last_not_of(' ') + 1);
    EXPECT_EQ(value, expected) << "read back as written";
  }
}

// Each case holds something that would change meaning on read-back ('=', '[', ']', '#', a line
// end) or a blank name. set must return false, give a reason and leave the document as it was
// parsed.
TEST(SettingsFile, NamesAndValuesThatWouldNotReadBackAreRefused) {
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"a", "k=j", "v"},  {"a", "", "v"},       {"a", "  ", "v"},   {"a", "[k", "v"},
      {"a", "#k", "v"},   {"a", "k", "1\n[b]"}, {"a", "k", "a\rb"}, {"a]b", "k", "v"},
      {"a\nb", "k", "v"}, {"a", "k\n", "v"},
  };
  const std::string before = "# mine\n[a]\nk = 1\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " / " + c.key + " / " + c.value);
    settings_file::Document document = settings_file::parse(before);
    std::string why;
    EXPECT_FALSE(settings_file::set(document, c.section, c.key, c.value, why));
    EXPECT_FALSE(why.empty());
    // The render matches the input, so a refused set changed nothing.
    EXPECT_EQ(settings_file::render(document), before);
  }
}

// A board whose save folder stands for the program's data folder.
class DataFolderBoard : public NullBoard {
 public:
  // A NullBoard whose save_folder answers the given data folder instead of its own.
  DataFolderBoard(std::string sd, std::string data) : NullBoard(std::move(sd)), data_(data) {}
  std::string save_folder() override { return data_; }

 private:
  std::string data_;
};

TEST(SettingsCommands, WritesGoToTheDataFolderAndReadsLookThereFirst) {
  WorkFolder folder;
  fs::create_directory("data");
  // The data folder is the "data" folder inside the work folder. Writes should land there, while
  // reads fall back to the program folder.
  hw::install_board(std::make_unique<DataFolderBoard>(folder.sd(), folder.path() + "/data"));
  // The program ships its defaults in the program folder, spelt in another letter case.
  write_bytes("Options.INI", bytes_of("# defaults\n[sound]\nvolume = 5\nmusic = on\n"));
  // The program folder's file is found whatever its letter case. A missing key gives the default
  // "9", and a missing file gives the default "1".
  EXPECT_EQ(std::string(SETTINGREAD("options.ini", "sound", "volume", "9").c_str()), "5");
  EXPECT_EQ(std::string(SETTINGREAD("options.ini", "sound", "speed", "9").c_str()), "9");
  EXPECT_EQ(std::string(SETTINGREAD("missing.ini", "sound", "volume", "1").c_str()), "1");

  // The first write returns 1 and creates a copy in the data folder under the name as asked. It
  // changes one line and leaves the program folder's file as it was.
  EXPECT_EQ(SETTINGWRITE("options.ini", "sound", "volume", "8"), 1.0);
  EXPECT_EQ(text_of("Options.INI"), "# defaults\n[sound]\nvolume = 5\nmusic = on\n")
      << "the program's own file is left alone";
  EXPECT_EQ(text_of("data/options.ini"), "# defaults\n[sound]\nvolume = 8\nmusic = on\n");
  // Reads now find the data folder's copy first, so the answer is 8 rather than the program
  // folder's 5.
  EXPECT_EQ(std::string(SETTINGREAD("OPTIONS.ini", "sound", "volume", "").c_str()), "8");
  // The player's copy is written again under its own name, not beside it.
  EXPECT_EQ(SETTINGWRITE("OPTIONS.INI", "sound", "music", "off"), 1.0);
  EXPECT_EQ(text_of("data/options.ini"), "# defaults\n[sound]\nvolume = 8\nmusic = off\n");
  // Exactly one entry in data shows that the second write matched the existing copy regardless of
  // case.
  EXPECT_EQ(std::distance(fs::directory_iterator("data"), fs::directory_iterator()), 1);
}

TEST(SettingsCommands, ASettingsFileInTheMediaArchiveIsRead) {
  WorkFolder folder;
  files_test::write_bytes(
      "media.sbx", files_test::packed_archive({{"game.ini", bytes_of("[a]\nlevel = 4\n")}}, false));
  // Installs a fresh archive as the lookup archive. The handle is released at the end of the test.
  lookup_archive() = create_media_archive();
  SETMEDIAARCHIVE("media.sbx", "");
  EXPECT_EQ(std::string(SETTINGREAD("game.ini", "a", "level", "0").c_str()), "4");
  // Written back, it becomes a file of its own.
  EXPECT_EQ(SETTINGWRITE("game.ini", "a", "speed", "2"), 1.0);
  // The new file holds the archive member's lines followed by the added key.
  EXPECT_EQ(text_of("game.ini"), "[a]\nlevel = 4\nspeed = 2\n");
  release_media_archive(lookup_archive());
}

TEST(SettingsCommands, NamesOutsideTheProgramsFoldersAreRefused) {
  WorkFolder folder;
  fs::create_directory("inner");
  for (const char* name :
       {"../outside.ini", "inner/../../outside.ini", "/tmp/outside.ini", "", ".."}) {
    SCOPED_TRACE(name);
    // Stdout is captured so the test can check that each refusal prints one line naming the call
    // and the name.
    testing::internal::CaptureStdout();
    EXPECT_EQ(SETTINGWRITE(name, "a", "k", "v"), 0.0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("SETTINGWRITE(\"" + std::string(name) + "\") refused"), std::string::npos)
        << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  }
  // "../outside.ini" would land beside the work folder. Its absence shows that no refused name
  // wrote anything.
  EXPECT_FALSE(fs::exists(fs::path(folder.path()).parent_path() / "outside.ini"));
  // A name with ".." inside a longer part is an ordinary name.
  EXPECT_EQ(SETTINGWRITE("inner/a..b.ini", "a", "k", "v"), 1.0);
  // A key that would not read back is refused the same way, and the file is not touched.
  write_bytes("keep.ini", bytes_of("[a]\nk = 1\n"));
  testing::internal::CaptureStdout();
  // The name is allowed, but the key holds '=', so set refuses it and SETTINGWRITE returns 0
  // before touching keep.ini.
  EXPECT_EQ(SETTINGWRITE("keep.ini", "a", "k=2", "v"), 0.0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("refused"), std::string::npos);
  EXPECT_EQ(text_of("keep.ini"), "[a]\nk = 1\n");
}

TEST(SettingsCommands, AFullCardLeavesTheOldFileAndNoTemporaryOne) {
  WorkFolder folder;
  std::string big = "# the player's long notes\n[a]\nk = 1\n";
  while (big.size() < 40000) big += "# note line\n";
  write_bytes("big.ini", bytes_of(big));
  // Limits the size of files written during the call to 16384 bytes, below the roughly 40000-byte
  // file, so writing the replacement fails. The lambda maps a 0.0 result to status 0.
  const int status = with_file_size_limit(
      16384, [] { return SETTINGWRITE("big.ini", "a", "k", "2") == 0.0 ? 0 : 1; });
  EXPECT_EQ(status, 0) << "SETTINGWRITE reports the failed write";
  EXPECT_EQ(text_of("big.ini"), big);
  // Only two entries remain, big.ini and the sd folder, so the failed write left no temporary file
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2)
      << "only big.ini and the sd folder";
}

}  // namespace
