// quorvex-tool as a user runs it: pack, list, extract and verify on real files, the exit
// statuses and messages of its errors, and archives it makes read back by the engine's lookup.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/files_test_support.h"
#include "support/temp_folder.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using tool_test::Bytes;
using tool_test::read_bytes;
using tool_test::run_tool;
using tool_test::tool_path;
using tool_test::ToolRun;
using tool_test::write_text;

// Each test gets its own folder, and every tool run starts there, so the relative names in the
// arguments and expectations resolve inside it.
class QuorvexTool : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps Google Test from running the test body, so an unbuilt tool
  // shows up as one clear message and not as a cascade of status mismatches.
  void SetUp() override {
    if (!fs::exists(tool_path())) {
      FAIL() << tool_path() << " is missing: build the quorvex-tool target first";
    }
  }

  // Runs the tool in the test folder with `args`; captures both output streams.
  ToolRun run(const std::vector<std::string>& args) { return run_tool(dir_, args); }

  // folder_ must stay declared before dir_: members are initialised in declaration order, and dir_
  // reads folder_.path().
  test_support::TempFolder folder_{"quorvex-tool"};
  fs::path dir_ = folder_.path();
};

// Three inputs from two folders are packed under their base names only, as the list output shows;
// an empty file still becomes a member.
TEST_F(QuorvexTool, PacksListsVerifiesAndExtractsSmallFiles) {
  fs::create_directory(dir_ / "media");
  write_text(dir_ / "media/n_menu.png", std::string(400, 'm'));
  write_text(dir_ / "media/Readme.TXT", "hello");
  write_text(dir_ / "empty.bin", "");

  ToolRun r = run({"pack", "game.sbx", "media/n_menu.png", "media/Readme.TXT", "empty.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The first archive's bytes are kept so a second pack of the same inputs can be compared byte
  // for byte.
  const Bytes first = read_bytes(dir_ / "game.sbx");
  ASSERT_EQ(run({"pack", "again.sbx", "media/n_menu.png", "media/Readme.TXT", "empty.bin"}).status,
            0);
  EXPECT_EQ(read_bytes(dir_ / "again.sbx"), first) << "same inputs, same bytes";

  r = run({"list", "game.sbx"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Members lie end to end in argument order: 0 + 34 = 34, 34 + 13 = 47, and 47 + 7 = 54, where
  // the directory begins. The 400 repeated bytes pack into 34, and the empty file still takes 7
  // packed bytes.
  EXPECT_EQ(r.out,
            "NAME            OFFSET     PACKED   UNPACKED\n"
            "n_menu.png           0         34        400\n"
            "Readme.TXT          34         13          5\n"
            "empty.bin           47          7          0\n"
            "3 members; directory offset 54 (offsets count from the start)\n");

  r = run({"verify", "game.sbx"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("game.sbx: 3 members, all ok"), std::string::npos) << r.out;

  // The name asked for has a grafica/ prefix and another letter case, yet it finds the member
  // stored as Readme.TXT.
  r = run({"extract", "game.sbx", "grafica/README.txt", "copy.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_bytes(dir_ / "copy.txt"), Bytes({'h', 'e', 'l', 'l', 'o'}));
  // Without OUT the member is written under its stored name, n_menu.png, not the upper-case name
  // asked for, so it is compared against the original file.
  r = run({"extract", "game.sbx", "N_MENU.PNG"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_bytes(dir_ / "n_menu.png"), read_bytes(dir_ / "media/n_menu.png"));

  // The previous extract left n_menu.png in place, so this one must refuse, and only --force may
  // replace it.
  r = run({"extract", "game.sbx", "n_menu.png"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("n_menu.png already exists (add --force to replace it)"), std::string::npos);
  EXPECT_EQ(run({"extract", "--force", "game.sbx", "n_menu.png"}).status, 0);
  r = run({"extract", "game.sbx", "nothing.png"});
  EXPECT_EQ(r.status, 1);
  // Standard error must hold exactly one line, prefixed with the program name, and nothing else.
  EXPECT_EQ(r.err, "quorvex-tool: no member named 'nothing.png' in game.sbx\n");
}

// With --from-end, offsets are negative and count back from the end of the file. The only member
// starts at byte 0, so its offset is minus the whole file size; a 100-byte archive would list
// -100.
TEST_F(QuorvexTool, FromEndArchivesListNegativeOffsets) {
  write_text(dir_ / "a.txt", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
  ToolRun r = run({"pack", "--from-end", "end.sbx", "a.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = run({"list", "end.sbx"});
  ASSERT_EQ(r.status, 0);
  const auto size = static_cast<long>(fs::file_size(dir_ / "end.sbx"));
  // The spaces after the name follow the list's column layout, so this finds the offset in its own
  // column.
  EXPECT_NE(r.out.find("\na.txt         " + std::to_string(-size) + " "), std::string::npos)
      << "the first member starts the file: " << r.out;
  EXPECT_NE(r.out.find("(offsets count from the end)"), std::string::npos);
  EXPECT_EQ(run({"verify", "end.sbx"}).status, 0);
}

// A folder of real pictures, packed as a game author would, then looked up by the engine.
TEST_F(QuorvexTool, RealFilesRoundTripThroughTheEngineLookup) {
  // QUORVEX_SHARED_DATA is fixed at build time; without the picture folder the test is skipped
  // rather than failed.
  const fs::path suite = fs::path(QUORVEX_SHARED_DATA) / "pngsuite";
  if (!fs::is_directory(suite)) GTEST_SKIP() << suite << " is not there";
  std::vector<std::string> args = {"pack", "pictures.sbx"};
  std::vector<fs::path> pictures;
  for (const auto& e : fs::directory_iterator(suite)) {
    if (e.path().extension() == ".png") pictures.push_back(e.path());
  }
  // Sorting fixes the argument order, because directory iteration order is unspecified.
  std::sort(pictures.begin(), pictures.end());
  ASSERT_FALSE(pictures.empty());
  for (const fs::path& p : pictures) args.push_back(p.string());
  // Both layouts go through the same checks, and the second pass rewrites pictures.sbx.
  for (bool from_end : {false, true}) {
    SCOPED_TRACE(from_end ? "from the end" : "from the start");
    std::vector<std::string> a = args;
    // The option must come after the command word and before the archive name.
    if (from_end) a.insert(a.begin() + 1, "--from-end");
    ToolRun r = run(a);
    ASSERT_EQ(r.status, 0) << r.err;
    r = run({"verify", "pictures.sbx"});
    ASSERT_EQ(r.status, 0) << r.out;

    // On the second pass sd already exists; create_directory then returns false and does not
    // throw.
    fs::create_directory(dir_ / "sd");
    files_test::use_sd_folder((dir_ / "sd").string() + "/");
    const fs::path old_cwd = fs::current_path();
    // The engine is given the bare name pictures.sbx, so the working directory must be the test
    // folder until it is restored after release.
    fs::current_path(dir_);
    MediaArchive* handle = create_media_archive();
    set_media_archive(*handle, "pictures.sbx");
    for (const fs::path& p : pictures) {
      // Each picture is asked for with a grafica/ prefix and in upper case, so the engine's lookup
      // has to ignore both to find the member.
      const std::string upper = "grafica/" + [&] {
        std::string n = p.filename().string();
        for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return n;
      }();
      RtString path;
      // Anything the lookup prints is captured and shown only when the member is not found.
      testing::internal::CaptureStdout();
      const bool found = media_open(handle, upper.c_str(), path);
      const std::string printed = testing::internal::GetCapturedStdout();
      ASSERT_TRUE(found) << upper << "\n" << printed;
      EXPECT_EQ(read_bytes(path.c_str()), read_bytes(p)) << p;
    }
    release_media_archive(handle);
    fs::current_path(old_cwd);
    // Once the handle is released, sd must hold nothing.
    EXPECT_TRUE(fs::is_empty(dir_ / "sd")) << "releasing the handle removed the last copy";
  }
}

// Usage mistakes must end with status 2 and failures on files with status 1; each case also needs
// its message somewhere in standard error.
TEST_F(QuorvexTool, ErrorsSayWhatIsWrongAndFailWithAStatus) {
  write_text(dir_ / "a.png", "a");
  fs::create_directory(dir_ / "other");
  write_text(dir_ / "other/A.PNG", "A");
  // old.sbx holds plain text. It serves as the target of packs that must fail and as a file that
  // is not an archive.
  write_text(dir_ / "old.sbx", "keep me");

  struct Case {
    const char* label;
    std::vector<std::string> args;
    int status;
    const char* message;  // expected in standard error
  };
  const Case cases[] = {
      {"no command", {}, 2, "Usage: quorvex-tool COMMAND"},
      {"unknown command", {"unpack"}, 2, "unknown command 'unpack'"},
      {"pack without files", {"pack", "x.sbx"}, 2, "missing FILE to pack"},
      {"unknown option", {"pack", "--fast", "x.sbx", "a.png"}, 2, "unknown option '--fast'"},
      {"duplicate names, letter case ignored",
       {"pack", "old.sbx", "a.png", "other/A.PNG"},
       1,
       "duplicate member name (letter case ignored): 'a.png' and 'A.PNG'"},
      {"unreadable input",
       {"pack", "old.sbx", "a.png", "missing.png"},
       1,
       "cannot read missing.png: No such file or directory"},
      {"a folder as input",
       {"pack", "old.sbx", "other"},
       1,
       "cannot read other: it is a folder (name the files inside it, e.g. other/*)"},
      {"list of a missing archive", {"list", "none.sbx"}, 1, "cannot open none.sbx"},
      {"list of something else", {"list", "a.png"}, 1, "a.png is too short to be a media archive"},
      {"verify of something else",
       {"verify", "old.sbx"},
       1,
       "old.sbx is not a media archive (its last 7 bytes do not start with 'sbX')"},
      {"extract without a name",
       {"extract", "old.sbx"},
       2,
       "give ARCHIVE, NAME and optionally OUT"},
  };
  // Only a substring is required, so a program-name prefix or extra hints do not break these
  // cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ToolRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Both failing packs aimed at old.sbx, so its bytes must be unchanged.
  EXPECT_EQ(read_bytes(dir_ / "old.sbx"), Bytes({'k', 'e', 'e', 'p', ' ', 'm', 'e'}))
      << "a failed pack leaves the archive alone";
  // No name in the folder may contain ".tmp-" after all these failures.
  for (const auto& e : fs::directory_iterator(dir_)) {
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos)
        << "no temporary file is left behind";
  }
}

// a.txt is 6000 bytes and starts the archive, so the bytes from 8 through 19 lie inside its packed
// stream while b.txt stays intact.
TEST_F(QuorvexTool, VerifyFindsDamage) {
  write_text(dir_ / "a.txt", std::string(3000, 'a') + std::string(3000, 'b'));
  write_text(dir_ / "b.txt", "bbbb");
  ASSERT_EQ(run({"pack", "good.sbx", "a.txt", "b.txt"}).status, 0);
  Bytes bytes = read_bytes(dir_ / "good.sbx");
  // XOR with 0xA5 changes every byte it touches.
  for (size_t i = 8; i < 20; ++i) bytes[i] ^= 0xA5;  // inside a.txt's stream
  std::ofstream(dir_ / "bad.sbx", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  const ToolRun r = run({"verify", "bad.sbx"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("FAILED a.txt: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ok     b.txt (4 bytes)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("bad.sbx: 2 members, 1 problem"), std::string::npos) << r.out;
  // Extracting the damaged member to standard output ("-") must fail as well.
  EXPECT_EQ(run({"extract", "bad.sbx", "a.txt", "-"}).status, 1);
}

// Verify looks at every entry once and unpacks each distinct member once, however many names
// share it: one 64 MiB member under 2,000 names, and 100,000 names of one small member.
TEST_F(QuorvexTool, VerifyIsLinearInTheEntriesAndUnpacksSharedMembersOnce) {
  // One member is stored once and named by many entries, all pointing at offset 0 with its full
  // size.
  struct Case {
    const char* label;
    Bytes member;
    size_t names;
    std::string each;
  };
  const Case cases[] = {
      {"one 64 MiB member, 2,000 names", files_test::lzo_member(Bytes(64u << 20, 0)), 2000,
       "(67108864 bytes)"},
      {"100,000 names", files_test::lzo_member(Bytes(10, 'x')), 100000, "(10 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<files_test::RawEntry> entries;
    for (size_t i = 0; i < c.names; ++i) {
      entries.push_back({"m" + std::to_string(i), 0, int32_t(c.member.size())});
    }
    // M7 differs from m7 only in letter case, so it is the one reported problem. That gives status
    // 1 and a count of names + 1 members with 1 problem.
    entries.push_back({"M7", 0, int32_t(c.member.size())});  // m7 in another letter case
    const Bytes archive = files_test::raw_archive(c.member, entries, false);
    std::ofstream(dir_ / "shared.sbx", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()),
               static_cast<std::streamsize>(archive.size()));
    const ToolRun r = run({"verify", "shared.sbx"});
    EXPECT_EQ(r.status, 1);
    // The last ordinary name must still be reported ok, which shows that every entry was reached.
    EXPECT_NE(r.out.find("ok     m" + std::to_string(c.names - 1) + " " + c.each),
              std::string::npos);
    EXPECT_NE(r.out.find("FAILED M7: same name as the earlier member 'm7'"), std::string::npos);
    EXPECT_NE(r.out.find(std::to_string(c.names + 1) + " members, 1 problem"), std::string::npos);
  }
}

// Entries may share a member's start with sizes of their own: only the size that ends where
// the stream ends unpacks, so once one has, the others are known damaged without unpacking. When
// the wrong sizes come first, the whole run still unpacks no more than the archive could hold in
// members side by side, and says what it left unchecked. (Either way 3,000 entries on a 64 MiB
// member once took 13 minutes; the test's time-out would catch that.)
TEST_F(QuorvexTool, VerifyBoundsTheWorkOfEntriesPointingIntoOneMember) {
  // 64 MiB of zeros makes one small packed member that unpacks to 67108864 bytes.
  const Bytes member = files_test::lzo_member(Bytes(64u << 20, 0));
  const int32_t size = int32_t(member.size());
  for (const bool good_first : {true, false}) {
    SCOPED_TRACE(good_first ? "the right size first" : "the right size last");
    std::vector<files_test::RawEntry> entries;
    // m1 to m2999 share m0's start but claim sizes 1 to 2999 bytes too long, so none of them
    // unpacks.
    for (int32_t i = 1; i < 3000; ++i) entries.push_back({"m" + std::to_string(i), 0, size + i});
    // m0 carries the right size and goes either first or last.
    entries.insert(good_first ? entries.begin() : entries.end(), {"m0", 0, size});
    const Bytes archive = files_test::raw_archive(member, entries, false);
    std::ofstream(dir_ / "shared.sbx", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()),
               static_cast<std::streamsize>(archive.size()));
    const ToolRun r = run({"verify", "shared.sbx"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("FAILED m2: LZO stream is damaged"), std::string::npos) << r.err;
    // When m0 comes last, the work bound runs out before it is reached, so m0 is counted as a
    // problem too: 3000 instead of 2999.
    EXPECT_NE(
        r.out.find(good_first ? "3000 members, 2999 problems" : "3000 members, 3000 problems"),
        std::string::npos);
    if (good_first) {
      EXPECT_NE(r.out.find("ok     m0 (67108864 bytes)"), std::string::npos);
      EXPECT_EQ(r.out.find("not checked"), std::string::npos);
    } else {
      EXPECT_NE(r.out.find("FAILED m2999: not checked: the members point into each other"),
                std::string::npos);
    }
  }
}

// Output goes only where a regular file is or nothing is: a FIFO or a folder at the output path
// is refused with its name and left as it was, also with --force. (No device is opened for
// writing: a FIFO stands for one.)
TEST_F(QuorvexTool, ToolsReplaceOnlyRegularFiles) {
  // A packed good.sbx is needed for the extract commands that follow.
  write_text(dir_ / "a.txt", "aaaa");
  ASSERT_EQ(run({"pack", "good.sbx", "a.txt"}).status, 0);
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder");
  // The FIFO and the folder serve both as pack's archive and as extract's OUT, the latter even
  // with --force.
  const std::vector<std::vector<std::string>> commands = {
      {"pack", "pipe", "a.txt"},
      {"pack", "folder", "a.txt"},
      {"extract", "--force", "good.sbx", "a.txt", "pipe"},
      {"extract", "--force", "good.sbx", "a.txt", "folder"},
  };
  for (const auto& args : commands) {
    const ToolRun r = run(args);
    EXPECT_EQ(r.status, 1) << args[0];
    // The output name is the archive for pack and the final argument for extract.
    const std::string& out = args[0] == "pack" ? args[1] : args.back();
    EXPECT_NE(r.err.find(out + " is not a regular file"), std::string::npos) << r.err;
  }
  // Neither the FIFO nor the folder may have been replaced or removed.
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe"));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  // A FIFO as an input is refused at once, never waited on.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"pack", "x.sbx", "pipe"}, {"list", "pipe"}, {"verify", "pipe"}}) {
    // Each run must finish with a refusal; if the tool opened the FIFO to read, it would block
    // with no writer.
    const ToolRun r = run(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
  }
}

// --help must list the usage line of all four commands; help for one command can be asked for
// either way.
TEST_F(QuorvexTool, HelpExplainsEveryCommand) {
  ToolRun r = run({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* usage :
       {"quorvex-tool pack [--from-end] ARCHIVE FILE...", "quorvex-tool list ARCHIVE",
        "quorvex-tool extract [--force] ARCHIVE NAME [OUT]", "quorvex-tool verify ARCHIVE"}) {
    EXPECT_NE(r.out.find(usage), std::string::npos) << usage;
  }
  r = run({"extract", "--help"});
  EXPECT_EQ(r.status, 0);
  // rfind with start position 0 matches only at the beginning, so the output must start with this
  // usage line.
  EXPECT_EQ(r.out.rfind("Usage: quorvex-tool extract", 0), 0u);
  EXPECT_EQ(run({"help", "list"}).status, 0);
}

}  // namespace
