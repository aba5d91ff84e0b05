// media_open and the archive handles: loose files first, extraction under the "sbx" name, the
// messages and the disabling rules, and damaged or hostile archives that must answer "not found".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/files.h"
#include "files_test_support.h"
#include "runtime/runtime.h"
#include "support/memory_limit.h"

namespace {

using files_test::Bytes;
using files_test::bytes_of;
using files_test::lzo_member;
using files_test::noise;
using files_test::packed_archive;
using files_test::raw_archive;
using files_test::RawEntry;
using files_test::read_bytes;
using files_test::WorkFolder;
using files_test::write_bytes;

// Replaces the last four bytes with offset; these are the directory offset that put32 wrote at the
// end of the trailer. A test can then aim the directory anywhere, even outside the file.
Bytes with_directory_offset(Bytes archive, int32_t offset) {
  archive.resize(archive.size() - 4);
  files_test::put32(archive, uint32_t(offset));
  return archive;
}

// Each test gets a fresh working folder containing grafica and sd folders, and a fresh handle that
// TearDown releases.
class MediaOpen : public testing::Test {
 protected:
  // Runs after the members are built, so grafica is made inside the new working folder, not the
  // one the test started in.
  void SetUp() override { std::filesystem::create_directory("grafica"); }
  // TearDown runs before the members' destructors. The handle, and any copy it extracted, are
  // therefore released while the work folder is still the current directory.
  void TearDown() override { release_media_archive(handle_); }

  // Looks `name` up; returns what was printed.
  std::string lookup(const char* name, bool& found, RtString& path) {
    // Captures only the lookup's own output, so tests can check which message it printed.
    testing::internal::CaptureStdout();
    found = media_open(handle_, name, path);
    return testing::internal::GetCapturedStdout();
  }

  // Declared first, so its constructor has changed the working directory and installed the SD
  // folder before handle_ is created.
  WorkFolder folder_;
  MediaArchive* handle_ = create_media_archive();
  const Bytes menu_ = bytes_of("PNG picture bytes, PNG picture bytes, PNG picture bytes");
};

// The loose file is found even though the request differs in case. The path returned is the
// request as written, not the name on disk, and the archive member of that name is not used.
TEST_F(MediaOpen, LooseFileWinsAndIsReturnedAsRequested) {
  write_bytes("grafica/n_menu.png", menu_);
  write_bytes("media.sbx", packed_archive({{"n_menu.png", bytes_of("other")}}, false));
  set_media_archive(*handle_, "media.sbx");
  RtString path;
  bool found = false;
  lookup("grafica/N_MENU.png", found, path);
  EXPECT_TRUE(found);
  EXPECT_EQ(std::string(path.c_str()), "grafica/N_MENU.png");
  EXPECT_TRUE(folder_.sd_files().empty()) << "nothing is extracted";
}

class Extraction : public MediaOpen, public testing::WithParamInterface<bool> {};

// The expected copy name is built from the member's offset and size, read back through Reader. It
// ends in the member name as packed, N_MENU.PNG, not the case asked for.
TEST_P(Extraction, UnpacksTheMemberUnderItsSbxNameUntilTheNextLookup) {
  const bool from_end = GetParam();
  const Bytes other = noise(300, 1);
  write_bytes("media.sbx", packed_archive({{"other.bin", other}, {"N_MENU.PNG", menu_}}, from_end));
  set_media_archive(*handle_, "media.sbx");

  media_archive::Entry entry;
  {
    // Opened in its own scope and closed before the lookup runs.
    FILE* f = std::fopen("media.sbx", "rb");
    media_archive::Reader reader(f);
    ASSERT_EQ(reader.read_trailer(), media_archive::TrailerStatus::ok);
    EXPECT_EQ(reader.from_end(), from_end);
    ASSERT_TRUE(reader.find("n_menu.png", entry));
    std::fclose(f);
  }
  // For a from-end archive the offset is negative, and the uint32_t cast wraps it. For example, an
  // offset of -10 becomes 4294967286, which leaves 12 when divided by 26, giving M.
  const std::string expected = folder_.sd() + "sbx" +
                               static_cast<char>('A' + uint32_t(entry.offset) % 26) +
                               static_cast<char>('A' + uint32_t(entry.size) % 26) + "N_MENU.PNG";

  RtString path;
  bool found = false;
  const std::string printed = lookup("grafica/n_menu.png", found, path);
  ASSERT_TRUE(found) << printed;
  EXPECT_EQ(std::string(path.c_str()), expected);
  EXPECT_EQ(read_bytes(expected), menu_);
  // The handle remembers the copy so the next lookup can remove it.
  EXPECT_EQ(handle_->last_extracted, expected);
  EXPECT_EQ(printed.find("can't"), std::string::npos) << printed;

  // Another member is asked for in another case. Its lookup removes the previous copy, so the sd
  // folder holds only the new one.
  lookup("other.BIN", found, path);
  ASSERT_TRUE(found);
  EXPECT_FALSE(std::filesystem::exists(expected)) << "the next lookup removes the last copy";
  EXPECT_EQ(read_bytes(path.c_str()), other);
  EXPECT_EQ(folder_.sd_files().size(), 1u);
}

// Runs the extraction test once with a directory offset from the start and once from the end,
// under readable names.
INSTANTIATE_TEST_SUITE_P(BothDirectoryOffsetForms, Extraction, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) {
                           return p.param ? "FromEnd" : "FromStart";
                         });

// The name's letters: 'n_menu.png' at offset 1000 with 2000 packed bytes is sbxMYn_menu.png.
TEST_F(MediaOpen, LettersComeFromOffsetAndSize) {
  Bytes data;
  Bytes member;
  // Noise barely shrinks, so each member is a little longer than its data. The loop tries lengths
  // from 1900 up until one packs to exactly 2000 bytes, and the ASSERT fails the test if none
  // does.
  for (size_t n = 1900; n < 2000 && member.size() != 2000; ++n) {
    data = noise(n, 7);
    member = lzo_member(data);
  }
  ASSERT_EQ(member.size(), 2000u);
  // 1000 zero bytes put the member at offset 1000. The letters follow from that: 1000 % 26 is 12,
  // giving M, and 2000 % 26 is 24, giving Y.
  Bytes body(1000, 0);
  body.insert(body.end(), member.begin(), member.end());
  write_bytes("media.sbx", raw_archive(body, {{"n_menu.png", 1000, 2000}}, false));
  set_media_archive(*handle_, "media.sbx");
  RtString path;
  bool found = false;
  lookup("grafica/n_menu.png", found, path);
  ASSERT_TRUE(found);
  EXPECT_EQ(std::string(path.c_str()), folder_.sd() + "sbxMYn_menu.png");
  EXPECT_EQ(read_bytes(path.c_str()), data);
}

// A directory offset of -100 puts the directory 100 bytes before the end, and member offsets
// then count from the end too.
TEST_F(MediaOpen, NegativeDirectoryOffsetCountsFromTheEnd) {
  // member | directory: one entry (1 + 8 + 8) and its terminator | 75 spare bytes | trailer
  const Bytes member = lzo_member(menu_);
  // The directory starts right after the member, 100 bytes before the end: 17 for the entry, 1 for
  // the terminator, 75 spare and 7 for the trailer. The member offset -total counts back from the
  // end to byte 0.
  const int32_t total = static_cast<int32_t>(member.size()) + 100;
  Bytes archive = member;
  archive.push_back(8);
  for (char c : std::string("grafica1")) archive.push_back(uint8_t(c));
  files_test::put32(archive, uint32_t(-total));
  files_test::put32(archive, uint32_t(member.size()));
  archive.push_back(0);
  archive.insert(archive.end(), 75, 0xEE);
  archive.insert(archive.end(), {'s', 'b', 'X'});
  files_test::put32(archive, uint32_t(-100));
  // Checks that the hand-built layout adds up before the archive is used.
  ASSERT_EQ(archive.size(), size_t(total));
  write_bytes("media.sbx", archive);
  set_media_archive(*handle_, "media.sbx");
  RtString path;
  bool found = false;
  // The entry reads grafica1; the request in capitals is still found.
  lookup("GRAFICA1", found, path);
  ASSERT_TRUE(found);
  EXPECT_EQ(read_bytes(path.c_str()), menu_);
}

// These checks pair the message numbers with causes: 2 for no archive named, 1 for an archive file
// that cannot be opened, 3 for a missing member, and 0 while the handle is disabled.
// set_media_archive gives a disabled handle another try, as the 1 printed after a 0 shows.
TEST_F(MediaOpen, MessagesAndDisabling) {
  RtString path;
  // Starts true so the check sees the lookup set it to false.
  bool found = true;
  EXPECT_EQ(lookup("", found, path), "") << "an empty name is silent";
  EXPECT_FALSE(found);

  // No archive named: disabled at the first miss.
  std::string printed = lookup("a.png", found, path);
  EXPECT_FALSE(found);
  EXPECT_NE(printed.find("can't open(2): a.png\n"), std::string::npos);
  EXPECT_EQ(handle_->enabled, 0);
  printed = lookup("a.png", found, path);
  EXPECT_NE(printed.find("can't open(0): a.png\n"), std::string::npos);

  // A missing archive file.
  set_media_archive(*handle_, "missing.sbx");
  printed = lookup("a.png", found, path);
  EXPECT_NE(printed.find("can't open(1): a.png\n"), std::string::npos);
  EXPECT_EQ(handle_->enabled, 0);

  // Wrong magic: disabled without a message of its own, path left as it was.
  write_bytes("bad.sbx", bytes_of("this is not an archive at all"));
  set_media_archive(*handle_, "bad.sbx");
  // Preset so the check can see that a bad magic leaves path untouched, unlike a missing member,
  // which empties it.
  path = "unchanged";
  printed = lookup("a.png", found, path);
  EXPECT_FALSE(found);
  EXPECT_EQ(printed.find("can't"), std::string::npos) << printed;
  EXPECT_EQ(std::string(path.c_str()), "unchanged");
  EXPECT_EQ(handle_->enabled, 0);
  printed = lookup("a.png", found, path);
  EXPECT_NE(printed.find("can't open(0): a.png\n"), std::string::npos);

  // A member that is not there.
  write_bytes("media.sbx", packed_archive({{"b.png", menu_}}, false));
  set_media_archive(*handle_, "media.sbx");
  printed = lookup("grafica/a.png", found, path);
  EXPECT_FALSE(found);
  EXPECT_EQ(path.length(), 0u);
  EXPECT_NE(printed.find("can't open(3): grafica/a.png\n"), std::string::npos);
  EXPECT_EQ(handle_->enabled, 1) << "a missing member does not disable the archive";
}

// Named in lower case but stored as Media.SBX, so the archive file itself is found in any letter
// case.
TEST_F(MediaOpen, ArchiveNameIsFoundInAnyCase) {
  write_bytes("Media.SBX", packed_archive({{"b.png", menu_}}, false));
  set_media_archive(*handle_, "media.sbx");
  RtString path;
  bool found = false;
  lookup("b.png", found, path);
  EXPECT_TRUE(found);
}

// One damaged archive and the name requested from it.
struct Damaged {
  const char* label;
  Bytes archive;
  const char* request;
};

// Every one of these must answer "not found" (message 3), write nothing and not crash; the
// sanitizer build runs them too.
TEST_F(MediaOpen, DamagedArchivesAnswerNotFound) {
  const Bytes good = lzo_member(menu_);
  const int32_t n = static_cast<int32_t>(good.size());
  Bytes broken_stream = good;
  // Flips bits in every third byte from byte 6 on, past the 4-byte stated length. The stream is
  // corrupt while the length still fits.
  for (size_t i = 6; i < broken_stream.size(); i += 3) broken_stream[i] ^= 0x5A;
  // The last 4 stream bytes are dropped and the entry below shrinks its size to match, so only the
  // stream is short.
  Bytes cut_stream(good.begin(), good.end() - 4);
  Bytes whole = packed_archive({{"x.png", menu_}}, false);

  // For the trailer case, the member ends at n, and the x.png entry takes 1 + 5 + 8 = 14 bytes
  // plus 1 for its terminator. The trailer therefore starts at n + 15, and n + 15 + 3 points just
  // past sbX into the offset field. The name cases ask for a path whose last part is the entry's
  // name, so only the name's form can make them fail.
  const Damaged cases[] = {
      {"shorter than a trailer", bytes_of("sbX"), "x.png"},
      {"directory offset past the end",
       with_directory_offset(raw_archive(good, {{"x.png", 0, n}}, false), 0x10000000), "x.png"},
      {"directory offset inside the trailer",
       with_directory_offset(raw_archive(good, {{"x.png", 0, n}}, false), n + 15 + 3), "x.png"},
      {"member offset negative", raw_archive(good, {{"x.png", -1, n}}, false), "x.png"},
      {"member runs past the end", raw_archive(good, {{"x.png", 0, n + 1000}}, false), "x.png"},
      {"member offset past the end", raw_archive(good, {{"x.png", 1 << 30, n}}, false), "x.png"},
      {"negative size", raw_archive(good, {{"x.png", 0, -5}}, false), "x.png"},
      {"size below the 4-byte length", raw_archive(good, {{"x.png", 0, 3}}, false), "x.png"},
      {"broken LZO stream", raw_archive(broken_stream, {{"x.png", 0, n}}, false), "x.png"},
      {"stream cut short", raw_archive(cut_stream, {{"x.png", 0, n - 4}}, false), "x.png"},
      {"stated length too large",
       raw_archive(lzo_member(menu_, uint32_t(menu_.size() + 1)), {{"x.png", 0, n}}, false),
       "x.png"},
      {"stated length too small",
       raw_archive(lzo_member(menu_, uint32_t(menu_.size() - 1)), {{"x.png", 0, n}}, false),
       "x.png"},
      {"huge stated length", raw_archive(lzo_member(menu_, 0xFFFFFFF0u), {{"x.png", 0, n}}, false),
       "x.png"},
      {"just over 64 MiB stated",
       raw_archive(lzo_member(menu_, 64u * 1024 * 1024 + 1), {{"x.png", 0, n}}, false), "x.png"},
      {"dot-dot member name", raw_archive(good, {{"..", 0, n}}, false), "grafica/nowhere/.."},
      {"dot member name", raw_archive(good, {{".", 0, n}}, false), "nowhere/."},
      {"backslash in member name", raw_archive(good, {{"a\\x.png", 0, n}}, false), "a\\x.png"},
      {"slash in member name", raw_archive(good, {{"a/x.png", 0, n}}, false), "a/x.png"},
      {"0 byte in member name", raw_archive(good, {{std::string("x.png\0", 6), 0, n}}, false),
       "x.png"},
      {"directory without terminator", raw_archive(good, {{"y.png", 0, n}}, false, false), "x.png"},
      {"directory offset far before the start",
       with_directory_offset(raw_archive(good, {{"x.png", 0, n}}, true), -0x70000000), "x.png"},
  };
  // Each case rewrites the one archive file and names it again, which also re-enables the handle.
  for (const Damaged& c : cases) {
    SCOPED_TRACE(c.label);
    write_bytes("damaged.sbx", c.archive);
    set_media_archive(*handle_, "damaged.sbx");
    // Preset so that a path left unemptied shows up in the check.
    RtString path = "unchanged";
    bool found = true;
    const std::string printed = lookup(c.request, found, path);
    EXPECT_FALSE(found);
    EXPECT_NE(printed.find(std::string("can't open(3): ") + c.request + "\n"), std::string::npos)
        << printed;
    EXPECT_EQ(path.length(), 0u);
    // Nothing may be left in the sd folder, not even part of a copy.
    EXPECT_TRUE(folder_.sd_files().empty());
  }
  // The same member, undamaged, is found: the cases above fail for their damage alone.
  write_bytes("damaged.sbx", whole);
  set_media_archive(*handle_, "damaged.sbx");
  RtString path;
  bool found = false;
  lookup("x.png", found, path);
  EXPECT_TRUE(found);
}

TEST_F(MediaOpen, FirstMatchWinsAndEarlierEntriesSurviveALaterDamagedOne) {
  const Bytes a = lzo_member(bytes_of("first"));
  const Bytes b = lzo_member(bytes_of("second"));
  Bytes body = a;
  body.insert(body.end(), b.begin(), b.end());
  // Three entries with no terminator. X.PNG and x.png differ only in case, so the request for
  // x.png takes the first, whose data is first. The last entry, tail.png, is 1 + 8 + 4 + 4 = 17
  // bytes just before the 7-byte trailer, so size - 7 - 17 is its name length byte. A 200 there
  // reaches far past the bytes left, and that entry alone is lost.
  Bytes archive = raw_archive(body,
                              {{"X.PNG", 0, int32_t(a.size())},
                               {"x.png", int32_t(a.size()), int32_t(b.size())},
                               {"tail.png", 0, int32_t(a.size())}},
                              false, false);
  // Make the last entry's name length run into the trailer.
  archive[archive.size() - 7 - 17] = 200;
  write_bytes("media.sbx", archive);
  set_media_archive(*handle_, "media.sbx");
  RtString path;
  bool found = false;
  lookup("x.png", found, path);
  ASSERT_TRUE(found);
  EXPECT_EQ(read_bytes(path.c_str()), bytes_of("first"));
  lookup("tail.png", found, path);
  EXPECT_FALSE(found);
}

// A link planted where the copy will be written points at a file outside the sd folder. The lookup
// must refuse to write through it and leave the victim untouched, with path and last_extracted
// empty.
TEST_F(MediaOpen, PlantedLinkDoesNotRedirectTheCopy) {
  write_bytes("victim.txt", bytes_of("precious"));
  const Bytes member = lzo_member(menu_);
  write_bytes("media.sbx", raw_archive(member, {{"x.png", 0, int32_t(member.size())}}, false));
  // Offset 0 gives A, and the member size modulo 26 gives the second letter, the same rule as for
  // any extraction.
  const std::string target =
      folder_.sd() + "sbx" + "A" + static_cast<char>('A' + member.size() % 26) + "x.png";
  ASSERT_EQ(symlink((folder_.path() + "/victim.txt").c_str(), target.c_str()), 0);
  set_media_archive(*handle_, "media.sbx");
  RtString path = "unchanged";
  bool found = true;
  const std::string printed = lookup("x.png", found, path);
  EXPECT_FALSE(found);
  EXPECT_EQ(path.length(), 0u);
  EXPECT_NE(printed.find("can't write to file: " + target + "\n"), std::string::npos) << printed;
  EXPECT_EQ(read_bytes("victim.txt"), bytes_of("precious"));
  EXPECT_TRUE(handle_->last_extracted.empty());
}

// A long SD folder and a long member name give a path far beyond 256 bytes; the name text may be
// the path text itself, as the picture loader passes it.
TEST_F(MediaOpen, LongPathsGrowTheCallersText) {
  // Six folders of 60 letters each, each with its slash, make the SD path alone longer than 366
  // bytes.
  std::string deep = folder_.sd();
  for (int i = 0; i < 6; ++i) deep += std::string(60, char('a' + i)) + "/";
  std::filesystem::create_directories(deep);
  // Points the board at the deep folder, so copies are written there.
  files_test::use_sd_folder(deep);
  // 244 bytes, within the packer's 255-byte name limit.
  const std::string long_name = std::string(240, 'n') + ".png";
  write_bytes("media.sbx", packed_archive({{long_name, menu_}}, false));
  set_media_archive(*handle_, "media.sbx");

  // The same RtString is passed as name and as result, so the lookup has to cope with reading and
  // replacing the same text.
  RtString text = ("grafica/" + long_name).c_str();
  testing::internal::CaptureStdout();
  const bool found = media_open(handle_, text, text);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(found);
  const std::string path = text.c_str();
  // More than twice 256 bytes.
  EXPECT_GT(path.size(), 256u + 256u);
  EXPECT_EQ(path.substr(0, deep.size()), deep);
  EXPECT_EQ(path.substr(path.size() - long_name.size()), long_name);
  // The stored length must match the text actually held.
  EXPECT_EQ(text.length(), path.size());
  EXPECT_EQ(read_bytes(path), menu_);
}

TEST_F(MediaOpen, SetMediaArchiveRenamesBothHandlesAndRemovesCopies) {
  write_bytes("media.sbx", packed_archive({{"x.png", menu_}}, false));
  // spare_archive() and lookup_archive() give references to the two handles that SETMEDIAARCHIVE
  // names; both are made fresh here.
  spare_archive() = create_media_archive();
  lookup_archive() = create_media_archive();
  // The first name goes to the lookup handle and the second to the spare.
  SETMEDIAARCHIVE("media.sbx", "");
  EXPECT_EQ(lookup_archive()->archive_path, "media.sbx");
  EXPECT_EQ(spare_archive()->archive_path, "");

  RtString path;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(media_open(lookup_archive(), "x.png", path));
  const std::string copy = path.c_str();
  ASSERT_TRUE(std::filesystem::exists(copy));
  // A missing member leaves the handle enabled. The test therefore disables it by hand below, to
  // see SETMEDIAARCHIVE enable it again.
  EXPECT_FALSE(media_open(lookup_archive(), "none.png", path));  // leaves the archive enabled
  EXPECT_FALSE(std::filesystem::exists(copy)) << "the next lookup removed the copy";
  lookup_archive()->enabled = 0;
  testing::internal::GetCapturedStdout();

  SETMEDIAARCHIVE("media.sbx", "spare.sbx");
  EXPECT_EQ(lookup_archive()->enabled, 1) << "naming the archive enables it again";
  EXPECT_EQ(spare_archive()->archive_path, "spare.sbx");

  testing::internal::CaptureStdout();
  ASSERT_TRUE(media_open(lookup_archive(), "x.png", path));
  testing::internal::GetCapturedStdout();
  const std::string second = path.c_str();
  ASSERT_TRUE(std::filesystem::exists(second));
  SETMEDIAARCHIVE("media.sbx", "");
  EXPECT_FALSE(std::filesystem::exists(second)) << "renaming removes the last copy";

  testing::internal::CaptureStdout();
  ASSERT_TRUE(media_open(lookup_archive(), "x.png", path));
  testing::internal::GetCapturedStdout();
  // release_media_archive sets the pointer it is given to null, as the check after it shows, and
  // removes the handle's last copy.
  release_media_archive(spare_archive());
  release_media_archive(lookup_archive());
  EXPECT_EQ(lookup_archive(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(path.c_str())) << "releasing the handle removes its copy";
}

// A name's length is one byte and a 0 length ends the directory, so names over 255 bytes or empty
// names are refused. Lookups ignore case and keep the first match, so names equal but for case
// would hide one another. Members also hold no folders.
TEST(MediaArchivePack, RefusesNamesTheLookupCouldNotUse) {
  struct Case {
    const char* label;
    std::vector<media_archive::PackInput> inputs;
  };
  const Case cases[] = {
      {"name over 255 bytes", {{std::string(256, 'a'), {}}}},
      {"empty name", {{"", {}}}},
      {"folder in the name", {{"a/b.png", {}}}},
      {"dot-dot", {{"..", {}}}},
      {"duplicate, letter case ignored", {{"A.png", {}}, {"a.PNG", {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes out;
    std::string error;
    EXPECT_FALSE(media_archive::pack(c.inputs, false, out, error));
    EXPECT_FALSE(error.empty());
  }
  Bytes out;
  std::string error;
  // 255 bytes is the longest name accepted.
  EXPECT_TRUE(media_archive::pack({{std::string(255, 'a'), {}}}, false, out, error)) << error;
}

// Packs the same inputs twice to see identical bytes, then reads the archive back from memory.
// Entries come in input order, and their offsets are negative exactly for from-end archives. Each
// entry unpacks to its input, the empty one included, and the directory then ends cleanly.
TEST(MediaArchivePack, SameInputsSameBytesAndEveryMemberUnpacks) {
  const std::vector<media_archive::PackInput> inputs = {
      {"empty.bin", {}}, {"noise.bin", noise(70000, 3)}, {"text.txt", Bytes(5000, 'q')}};
  for (bool from_end : {false, true}) {
    const Bytes first = packed_archive(inputs, from_end);
    EXPECT_EQ(first, packed_archive(inputs, from_end));
    // fmemopen reads the bytes in place. The cast is needed because it takes a non-const buffer,
    // and the rb mode only reads from it.
    FILE* f = fmemopen(const_cast<uint8_t*>(first.data()), first.size(), "rb");
    media_archive::Reader reader(f);
    ASSERT_EQ(reader.read_trailer(), media_archive::TrailerStatus::ok);
    media_archive::Entry entry;
    for (const auto& input : inputs) {
      ASSERT_TRUE(reader.next_entry(entry));
      EXPECT_EQ(entry.name, input.name);
      EXPECT_EQ(entry.offset < 0, from_end);
      Bytes out;
      ASSERT_EQ(reader.unpack(entry, out), media_archive::UnpackStatus::ok);
      EXPECT_EQ(out, input.data);
    }
    EXPECT_FALSE(reader.next_entry(entry));
    EXPECT_TRUE(reader.directory_complete());
    std::fclose(f);
  }
}

// A member's stated length is only a claim. The crafted find: a few bytes whose member says it
// unpacks to 64 MiB cost 64 MiB, zeroed, per lookup, and an abort where memory is short. Run in
// a fresh process so that its peak address space shows what the lookup committed.
TEST(MediaArchiveMemory, DamagedMemberCostsWhatItUnpacksNotWhatItClaims) {
  // Threadsafe death tests re-run the test binary in the child, so the peak measured below starts
  // from a fresh process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits 0 only if no lookup found the member and the peak grew by less than 8 MiB, and
  // its stderr line must show found 0. The || stops further lookups once one succeeds.
  EXPECT_EXIT(
      {
        WorkFolder folder;
        Bytes member;
        files_test::put32(member, 64u * 1024 * 1024);
        for (uint8_t b : {0x11, 0x00, 0x00}) member.push_back(b);  // an LZO stream cut short
        const Bytes archive = raw_archive(member, {{"x.png", 0, int32_t(member.size())}}, false);
        write_bytes("crafted.sbx", archive);
        MediaArchive* handle = create_media_archive();
        set_media_archive(*handle, "crafted.sbx");
        RtString path;
        testing::internal::CaptureStdout();
        const uint64_t before = test_support::peak_address_space();
        bool found = false;
        for (int i = 0; i < 3; ++i) found = found || media_open(handle, "x.png", path);
        const uint64_t after = test_support::peak_address_space();
        testing::internal::GetCapturedStdout();
        release_media_archive(handle);
        std::fprintf(stderr, "found %d, archive %zu bytes, peak grew by %llu KiB\n", found,
                     archive.size(), static_cast<unsigned long long>((after - before) >> 10));
        std::exit(!found && after - before < (8u << 20) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "found 0");
}

// Where memory is short, a member that needs more than there is is refused, never an abort.
TEST(MediaArchiveMemory, MemberTooLargeForTheMemoryLeftIsRefused) {
  // The 64 MiB of zeros pack to a small member, so the archive is cheap to write, and the
  // address-space cap is set only after writing it. With the cap in force, unpacking must report
  // no_memory; where the cap cannot be set, it must succeed. Exit 2 means the archive could not
  // even be read, and the empty pattern accepts any stderr.
  EXPECT_EXIT(
      {
        WorkFolder folder;
        const Bytes zeros(64u * 1024 * 1024, 0);
        Bytes member = lzo_member(zeros);
        write_bytes("zeros.sbx",
                    raw_archive(member, {{"z.bin", 0, int32_t(member.size())}}, false));
        const bool capped = test_support::cap_address_space(32u << 20);
        FILE* file = std::fopen("zeros.sbx", "rb");
        media_archive::Reader reader(file);
        media_archive::Entry entry;
        if (reader.read_trailer() != media_archive::TrailerStatus::ok ||
            !reader.find("z.bin", entry))
          std::exit(2);
        std::vector<uint8_t> out;
        const media_archive::UnpackStatus status = reader.unpack(entry, out);
        const auto expected =
            capped ? media_archive::UnpackStatus::no_memory : media_archive::UnpackStatus::ok;
        std::exit(status == expected ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
