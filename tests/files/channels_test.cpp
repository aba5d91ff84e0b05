// The file channels: exact byte layouts both ways, line reading, the end test, and the runtime
// errors 3 and 7 that end the program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "files/files.h"
#include "files_test_support.h"
#include "runtime/engine.h"
#include "runtime/runtime.h"
#include "support/memory_limit.h"

namespace {

using files_test::Bytes;
using files_test::bytes_of;
using files_test::read_bytes;
using files_test::WorkFolder;
using files_test::write_bytes;

// Fixture for the channel tests. Each test runs inside a WorkFolder, which is the working
// directory, since FOLDERCHANGE("sub") below lands in folder_.path() / "sub". TearDown calls
// close_all_channels so that a channel a test leaves open (ByteStoredIntoTheVariable leaves
// channel 0 open) does not carry into the next test.
class Channels : public testing::Test {
 protected:
  void TearDown() override { close_all_channels(); }
  WorkFolder folder_;
};

// One write case: a body that writes on channel 1, and the exact bytes the file must hold once the
// channel is closed.
struct WriteCase {
  const char* label;
  std::function<void()> write;  // writes on channel 1
  Bytes expected;
};

TEST_F(Channels, WritesEachValueInItsFileForm) {
  // Worked values: 300 keeps 300 - 256 = 44 = 0x2C, and 200.9 truncates to 200 = 0xC8. 4660 =
  // 0x1234 is stored low byte first. 70000 - 65536 = 4464 = 0x1170 gives 70 11. The double 1.0 is
  // 0x3FF0000000000000, written as its high 32-bit word first (00 00 F0 3F), then the low word.
  const WriteCase cases[] = {
      {"byte 300 keeps the low 8 bits", [] { CHANNELPUTBYTE(1, 300); }, {0x2C}},
      {"byte -1 converts to 0", [] { CHANNELPUTBYTE(1, -1); }, {0x00}},
      {"byte 200.9 truncates", [] { CHANNELPUTBYTE(1, 200.9); }, {0xC8}},
      {"word 4660", [] { CHANNELPUTWORD(1, 4660); }, {0x34, 0x12}},
      {"word 70000 keeps 16 bits", [] { CHANNELPUTWORD(1, 70000); }, {0x70, 0x11}},
      {"long 305419896", [] { CHANNELPUTLONG(1, 305419896); }, {0x78, 0x56, 0x34, 0x12}},
      {"long 4294967295", [] { CHANNELPUTLONG(1, 4294967295.0); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"number 1.0, high word first",
       [] { CHANNELPUTNUMBER(1, 1.0); },
       {0x00, 0x00, 0xF0, 0x3F, 0x00, 0x00, 0x00, 0x00}},
      {"text without terminator or length", [] { CHANNELPUTTEXT(1, "abc"); }, {'a', 'b', 'c'}},
      {"empty text writes nothing", [] { CHANNELPUTTEXT(1, ""); }, {}},
      {"line ends in CR LF", [] { CHANNELPUTLINE(1, "ab"); }, {'a', 'b', 0x0D, 0x0A}},
      {"empty line", [] { CHANNELPUTLINE(1, ""); }, {0x0D, 0x0A}},
      {"items follow each other",
       [] {
         CHANNELPUTBYTE(1, 1);
         CHANNELPUTWORD(1, 2);
         CHANNELPUTTEXT(1, RtString("x"));
       },
       {0x01, 0x02, 0x00, 'x'}},
  };
  // Each case opens out.bin again in mode 0 (writing) and expects only its own bytes, so opening
  // for writing starts the file empty.
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(CHANNELOPEN(1, "out.bin", 0), 1.0);
    c.write();
    // position counts only bytes read; writes leave it at 0.
    EXPECT_EQ(channel_record(1)->position, 0) << "writes do not move the read position";
    // Closing comes before read_bytes so the written bytes are in the file when it is checked.
    CHANNELCLOSE(1);
    EXPECT_EQ(read_bytes("out.bin"), c.expected);
  }
}

struct ReadCase {
  const char* label;
  Bytes file;
  std::function<Number()> read;  // reads on channel 2
  Number expected;
};

// The first case returns CHANNELGETBYTE's result rather than v, so the byte call also returns what
// it read. The others check the variable. Both FF FF (65535) and FF FF FF FF (4294967295) read as
// unsigned, and the last case reads the text "12.5" of the first line as a number.
TEST_F(Channels, ReadsEachValueFromItsFileForm) {
  const ReadCase cases[] = {
      {"byte 200 is unsigned",
       {200},
       [] {
         Number v = 0;
         return CHANNELGETBYTE(2, v);
       },
       200},
      {"word FF FF",
       {0xFF, 0xFF},
       [] {
         Number v = 0;
         CHANNELGETWORD(2, v);
         return v;
       },
       65535},
      {"long 78 56 34 12",
       {0x78, 0x56, 0x34, 0x12},
       [] {
         Number v = 0;
         CHANNELGETLONG(2, v);
         return v;
       },
       305419896},
      {"long FF FF FF FF is unsigned",
       {0xFF, 0xFF, 0xFF, 0xFF},
       [] {
         Number v = 0;
         CHANNELGETLONG(2, v);
         return v;
       },
       4294967295.0},
      {"number -2.5",
       {0x00, 0x00, 0x04, 0xC0, 0x00, 0x00, 0x00, 0x00},
       [] {
         Number v = 0;
         CHANNELGETNUMBER(2, v);
         return v;
       },
       -2.5},
      {"line number", bytes_of("12.5\r\nx"),
       [] {
         Number v = 0;
         CHANNELGETLINENUMBER(2, v);
         return v;
       },
       12.5},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    write_bytes("in.bin", c.file);
    // Mode 1 opens for reading; write_bytes replaces in.bin for every case.
    ASSERT_EQ(CHANNELOPEN(2, "in.bin", 1), 1.0);
    EXPECT_EQ(c.read(), c.expected);
    CHANNELCLOSE(2);
  }
}

// After one byte of a one-byte file, position 1 equals the size, so CHANNELATEND reports 1.
TEST_F(Channels, ByteStoredIntoTheVariable) {
  write_bytes("in.bin", {7});
  ASSERT_EQ(CHANNELOPEN(0, "in.bin", 1), 1.0);
  Number v = 0;
  CHANNELGETBYTE(0, v);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(channel_record(0)->position, 1);
  EXPECT_EQ(CHANNELATEND(0), 1.0);
}

TEST_F(Channels, NumbersRoundTrip) {
  // 4294967296.0 is 2^32, one past what a long holds; it survives because a number is written as
  // all 8 bytes.
  const Number values[] = {0.0, -0.0, 1.0 / 3.0, -1e300, 4294967296.0};
  ASSERT_EQ(CHANNELOPEN(3, "n.bin", 0), 1.0);
  for (Number v : values) CHANNELPUTNUMBER(3, v);
  // Reopening channel 3 with no CHANNELCLOSE closes the written file first, so its bytes are in
  // place to be read back.
  ASSERT_EQ(CHANNELOPEN(3, "n.bin", 1), 1.0) << "reopening closes the written file first";
  for (Number v : values) {
    // 99 is a start value no case expects, so a read that stored nothing would show.
    Number back = 99;
    CHANNELGETNUMBER(3, back);
    EXPECT_EQ(back, v);
  }
  EXPECT_EQ(CHANNELATEND(3), 1.0);
}

// Each case: file bytes, then the lines expected in order, and the position after the last.
struct LineCase {
  const char* label;
  std::string file;
  std::vector<std::string> lines;
  // One past the file size when the last line has no line end: "ab\r\ncd" is 6 bytes and ends at
  // 7. It equals the size when the file ends in a line end: "ab\n" ends at 3.
  int32_t final_position;
};

// Traced cases: in z63 + "\r\nk" the CR is the 64th byte and the LF the 65th, yet they make one
// line end (size 66, position 67). 1024 x's end a line by themselves, so the "\n" after them gives
// an empty line. "a\0b\n" yields "a" but still moves past all 4 bytes. A lone CR at the very end
// of the file is dropped (63 q's plus CR reads as the 63 q's).
TEST_F(Channels, ReadsLines) {
  const std::string x1024(1024, 'x');
  const std::string z63(63, 'z');
  const LineCase cases[] = {
      {"CR LF, last line without line end", "ab\r\ncd", {"ab", "cd"}, 7},
      {"file ending in a line end", "ab\n", {"ab"}, 3},
      {"CR not before LF stays", "a\rb\n", {"a\rb"}, 4},
      {"empty lines", "\n\r\nq", {"", "", "q"}, 5},
      {"CR LF split across two 64-byte pieces", z63 + "\r\nk", {z63, "k"}, 67},
      {"1024 bytes make a line of their own", x1024 + "\nrest\n", {x1024, "", "rest"}, 1030},
      {"longer line continues", x1024 + "yy", {x1024, "yy"}, 1027},
      {"a 0 byte ends the text", std::string("a\0b\n", 4), {"a"}, 4},
      // The reader takes 64-byte pieces; a last line that fills them exactly still ends there.
      {"last line of exactly 64 bytes, no line end",
       std::string(64, 'q'),
       {std::string(64, 'q')},
       65},
      {"last line of 128 bytes after a first line",
       "a\n" + std::string(128, 'q'),
       {"a", std::string(128, 'q')},
       131},
      {"last line of 64 bytes ending in CR",
       std::string(63, 'q') + "\r",
       {std::string(63, 'q')},
       65},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.label);
    write_bytes("lines.txt", bytes_of(c.file));
    ASSERT_EQ(CHANNELOPEN(4, "lines.txt", 1), 1.0);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      // CHANNELATEND stays 0 before every expected line, even when only an empty line or a line
      // end is left.
      EXPECT_EQ(CHANNELATEND(4), 0.0) << "before line " << i;
      // "old" shows that CHANNELGETLINE replaces the variable entirely; the length check also
      // catches bytes kept after an early 0.
      RtString line = "old";
      CHANNELGETLINE(4, line);
      EXPECT_EQ(std::string(line.c_str()), c.lines[i]) << "line " << i;
      EXPECT_EQ(line.length(), c.lines[i].size());
    }
    EXPECT_EQ(channel_record(4)->position, c.final_position);
    EXPECT_EQ(CHANNELATEND(4), 1.0);
    CHANNELCLOSE(4);
  }
}

TEST_F(Channels, LineWrittenReadsBack) {
  ASSERT_EQ(CHANNELOPEN(5, "l.txt", 0), 1.0);
  // The file becomes "ab\r\n\r\n": two lines, then the end.
  CHANNELPUTLINE(5, "ab");
  CHANNELPUTLINE(5, "");
  ASSERT_EQ(CHANNELOPEN(5, "l.txt", 1), 1.0);
  RtString line;
  CHANNELGETLINE(5, line);
  EXPECT_EQ(std::string(line.c_str()), "ab");
  CHANNELGETLINE(5, line);
  EXPECT_EQ(line.length(), 0u);
  EXPECT_EQ(CHANNELATEND(5), 1.0);
}

TEST_F(Channels, GetText) {
  write_bytes("t.bin", bytes_of(std::string("abcdef\0gh", 9)));
  ASSERT_EQ(CHANNELOPEN(6, "t.bin", 1), 1.0);
  RtString text;
  // Count 3 reads "abc". Count 6 then consumes "def\0gh", so position reaches 9, but the text
  // stops at the 0 byte.
  CHANNELGETTEXT(6, text, 3);
  EXPECT_EQ(std::string(text.c_str()), "abc");
  CHANNELGETTEXT(6, text, 6);
  EXPECT_EQ(std::string(text.c_str()), "def") << "the text ends at the first 0 byte";
  EXPECT_EQ(channel_record(6)->position, 9);
  EXPECT_EQ(CHANNELATEND(6), 1.0);

  RtString untouched = "keep";
  // The variable is still emptied; no channel check is made.
  CHANNELGETTEXT(0, untouched, 0);  // channel 0 is not open: no check for a count of 0
  EXPECT_EQ(untouched.length(), 0u);
  CHANNELGETTEXT(99, untouched, -5);  // nor for a negative count, whatever the channel
  EXPECT_EQ(untouched.length(), 0u);
}

// Channels run 0..7. CHANNELATEND on a closed channel or on a number outside 0..7 answers 1 rather
// than raising an error.
TEST_F(Channels, AtEnd) {
  write_bytes("empty.bin", {});
  ASSERT_EQ(CHANNELOPEN(7, "empty.bin", 1), 1.0) << "channel 7 is the last one";
  EXPECT_EQ(channel_record(7)->size, 0);
  EXPECT_EQ(CHANNELATEND(7), 1.0) << "an empty file is at its end at once";
  EXPECT_EQ(CHANNELATEND(0), 1.0) << "a closed channel";
  EXPECT_EQ(CHANNELATEND(8), 1.0) << "outside 0..7";
  EXPECT_EQ(CHANNELATEND(-1), 1.0);
  write_bytes("two.bin", {1, 2});
  // Channel 7 is reopened on another file without a close in between.
  ASSERT_EQ(CHANNELOPEN(7, "two.bin", 1), 1.0);
  EXPECT_EQ(CHANNELATEND(7), 0.0);
}

// A failed open returns 0.0 and prints to stdout; it raises no runtime error, and the channel's
// file stays null.
TEST_F(Channels, OpenFailuresAreSoft) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(CHANNELOPEN(1, "no/such/folder.sav", 0), 0.0);
  EXPECT_EQ(CHANNELOPEN(1, "missing.sav", 1), 0.0);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed,
            "can't write to file: no/such/folder.sav\n"
            "fopen(\"missing.sav\", \"rb\") failed. Mode is rb\n"
            "fopen_case - bailing out\n");
  EXPECT_EQ(channel_record(1)->file, nullptr);
  // What is not a regular file is not opened for reading: a FIFO would hold the program at its
  // open, a device could be read without end, a folder fails every read.
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  std::filesystem::create_directory("folder");
  testing::internal::CaptureStdout();
  for (const char* name : {"pipe", "/dev/zero", "folder"}) {
    EXPECT_EQ(CHANNELOPEN(1, name, 1), 0.0) << name;
    EXPECT_EQ(channel_record(1)->file, nullptr) << name;
  }
  testing::internal::GetCapturedStdout();
}

TEST_F(Channels, ReadingIgnoresLetterCaseWritingDoesNot) {
  write_bytes("save.sav", {9});
  testing::internal::CaptureStdout();
  ASSERT_EQ(CHANNELOPEN(1, "SAVE.SAV", 1), 1.0);
  Number v = 0;
  CHANNELGETBYTE(1, v);
  EXPECT_EQ(v, 9);
  ASSERT_EQ(CHANNELOPEN(1, "SAVE.SAV", 0), 1.0);
  CHANNELCLOSE(1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(read_bytes("save.sav"), Bytes{9});
  EXPECT_EQ(read_bytes("SAVE.SAV"), Bytes{});
}

// FILEEXISTS and FILESIZE ignore letter case, and a missing file has size 0. FOLDERCHANGE returns
// 1 or 0, prints a chdir line for each call, and changes the process's working directory.
TEST_F(Channels, FileCommands) {
  write_bytes("Size.bin", Bytes(1234, 1));
  testing::internal::CaptureStdout();
  EXPECT_EQ(FILEEXISTS("size.bin"), 1.0);
  EXPECT_EQ(FILEEXISTS("nothing.bin"), 0.0);
  EXPECT_EQ(FILESIZE("SIZE.BIN"), 1234.0);
  EXPECT_EQ(FILESIZE("nothing.bin"), 0.0);
  testing::internal::GetCapturedStdout();

  std::filesystem::create_directory("sub");
  testing::internal::CaptureStdout();
  EXPECT_EQ(FOLDERCHANGE("sub"), 1.0);
  EXPECT_EQ(FOLDERCHANGE("nowhere"), 0.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "chdir(\"sub\") = 1\nchdir(\"nowhere\") = 0\n");
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(folder_.path()) / "sub");
}

// --- runtime errors: the END path runs and the process exits with status 0. With the END
// trace on, the error number is printed; stdout goes to stderr so the death test can see it.

void with_trace(const std::function<void()>& body) {
  // dup2 sends stdout into stderr, where EXPECT_EXIT looks for its text. end_trace makes the END
  // path print the error number.
  dup2(STDERR_FILENO, STDOUT_FILENO);
  engine().settings.end_trace = 1;
  body();
  // Printed only if body comes back without ending the process, so that case can be told apart in
  // the child's output.
  std::fprintf(stderr, "returned\n");
}

struct ErrorCase {
  const char* label;
  std::function<void()> body;
};

// The DeathTest suffix makes googletest run these suites before the others.
class ChannelErrorsDeathTest : public Channels {};

// The range test comes before truncation: -0.5 is refused with error 7 even though it would
// truncate to channel 0.
TEST_F(ChannelErrorsDeathTest, ChannelOutside0To7IsError7) {
  const ErrorCase cases[] = {
      {"open on channel 8", [] { CHANNELOPEN(8, "x.bin", 0); }},
      {"write on channel -1", [] { CHANNELPUTBYTE(-1, 0); }},
      {"-0.5 is below 0 although it truncates to 0", [] { CHANNELCLOSE(-0.5); }},
      {"read on channel 8",
       [] {
         Number v;
         CHANNELGETBYTE(8, v);
       }},
      {"line on channel 1e9",
       [] {
         RtString t;
         CHANNELGETLINE(1e9, t);
       }},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case runs in a child process that must exit with status 0 and print the END trace with
    // 7.
    EXPECT_EXIT(with_trace(c.body), testing::ExitedWithCode(0), "shutdown\n-End On Line\n7\n");
  }
}

// Error 3 even for empty text on a closed channel, unlike CHANNELGETTEXT with a count of 0.
TEST_F(ChannelErrorsDeathTest, FailedReadOrWriteIsError3) {
  write_bytes("ab.txt", bytes_of("ab\r\ncd"));
  write_bytes("one.bin", {1});
  const ErrorCase cases[] = {
      {"write on a closed channel", [] { CHANNELPUTBYTE(1, 0); }},
      {"empty text on a closed channel", [] { CHANNELPUTTEXT(1, ""); }},
      {"read on a closed channel",
       [] {
         Number v;
         CHANNELGETBYTE(1, v);
       }},
      {"line on a closed channel",
       [] {
         RtString t;
         CHANNELGETLINE(1, t);
       }},
      {"word with one byte left",
       [] {
         CHANNELOPEN(1, "one.bin", 1);
         Number v;
         CHANNELGETWORD(1, v);
       }},
      {"a third line of 'ab\\r\\ncd'",
       [] {
         CHANNELOPEN(1, "ab.txt", 1);
         RtString t;
         CHANNELGETLINE(1, t);
         CHANNELGETLINE(1, t);
         CHANNELGETLINE(1, t);
       }},
      {"text past the end, however large",
       [] {
         CHANNELOPEN(1, "one.bin", 1);
         RtString t;
         CHANNELGETTEXT(1, t, 2e9);
       }},
      {"text after a line read went past the end: refused before 2 GB are reserved",
       [] {
         CHANNELOPEN(1, "ab.txt", 1);
         RtString t;
         CHANNELGETLINE(1, t);
         CHANNELGETLINE(1, t);
         // The two lines leave position at 7, one past the 6-byte file. With address space capped
         // at 256 MB, the 2e9-byte read must end in error 3 without first reserving room for it.
         test_support::cap_address_space(256u << 20);
         CHANNELGETTEXT(1, t, 2e9);
       }},
      // A device or a FIFO is no longer opened for reading at all (see the test below): an
      // empty file is the stream with nothing in it.
      {"text past the end of an empty file",
       [] {
         write_bytes("empty.bin", {});
         // A failed open exits with 99 rather than 0, so it cannot pass as error 3.
         if (CHANNELOPEN(1, "empty.bin", 1) != 1.0) std::_Exit(99);
         test_support::cap_address_space(256u << 20);
         RtString t;
         CHANNELGETTEXT(1, t, 2e9);
       }},
      {"reading a channel opened for writing",
       [] {
         CHANNELOPEN(1, "w.bin", 0);
         Number v;
         CHANNELGETBYTE(1, v);
       }},
      {"a write the device refuses (full card)",
       [] {
         // Every write to /dev/full is refused for lack of space, and that refusal ends in error
         // 3.
         if (CHANNELOPEN(1, "/dev/full", 0) != 1.0) std::_Exit(99);
         CHANNELPUTBYTE(1, 1);
       }},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EXIT(with_trace(c.body), testing::ExitedWithCode(0), "shutdown\n-End On Line\n3\n");
  }
}

}  // namespace
