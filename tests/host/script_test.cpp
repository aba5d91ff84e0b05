// The headless script language: what each line means, and how a bad line is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/script.h"
#include "hw/emulated_board.h"

namespace {

using host::ScriptCommand;
using host::ScriptOp;

// The expected result of one good line. x and y are compared only for touch lines. path is
// compared for every line, so commands other than shot must leave it empty.
struct GoodLine {
  const char* text;
  ScriptOp op;
  uint32_t sixtieths;
  uint32_t buttons;
  int x, y;
  const char* path;
};

// Each line is parsed with "/start" as the folder that relative shot paths are joined to. wait
// counts sixtieths of a second up to 216000, which is 60 × 3600, one hour. A trailing "# ..."
// comment, extra spaces, tabs and a final '\r' are ignored. Button names combine by OR. touch
// covers 0–319 by 0–239. A shot path may hold spaces, loses its trailing blanks, and matches
// ".PNG" in any case.
TEST(ScriptLine, ValidLines) {
  const GoodLine cases[] = {
      {"wait 0", ScriptOp::Wait, 0, 0, 0, 0, ""},
      {"wait 60", ScriptOp::Wait, 60, 0, 0, 0, ""},
      {"  wait\t216000  # one hour", ScriptOp::Wait, 216000, 0, 0, 0, ""},
      {"press A", ScriptOp::Press, 0, hw::kButtonA, 0, 0, ""},
      {"press start select", ScriptOp::Press, 0, hw::kButtonStart | hw::kButtonSelect, 0, 0, ""},
      {"press UPRIGHT", ScriptOp::Press, 0, hw::kButtonUpRight, 0, 0, ""},
      {"press VOLUP VOLDOWN", ScriptOp::Press, 0, hw::kButtonVolUp | hw::kButtonVolDown, 0, 0, ""},
      {"press PUSH", ScriptOp::Press, 0, hw::kButtonPush, 0, 0, ""},
      {"release B X Y L R", ScriptOp::Release, 0,
       hw::kButtonB | hw::kButtonX | hw::kButtonY | hw::kButtonL | hw::kButtonR, 0, 0, ""},
      {"release all", ScriptOp::ReleaseAll, 0, 0, 0, 0, ""},
      {"touch 0 0", ScriptOp::Touch, 0, 0, 0, 0, ""},
      {"touch 319 239", ScriptOp::Touch, 0, 0, 319, 239, ""},
      {"lift", ScriptOp::Lift, 0, 0, 0, 0, ""},
      {"quit # done", ScriptOp::Quit, 0, 0, 0, 0, ""},
      {"shot title.png", ScriptOp::Shot, 0, 0, 0, 0, "/start/title.png"},
      {"shot /abs/x.PNG", ScriptOp::Shot, 0, 0, 0, 0, "/abs/x.PNG"},
      {"shot my shots/a b.png  ", ScriptOp::Shot, 0, 0, 0, 0, "/start/my shots/a b.png"},
      {"wait 5\r", ScriptOp::Wait, 5, 0, 0, 0, ""},
      // Commands ignore letter case, as button names do.
      {"WAIT 10", ScriptOp::Wait, 10, 0, 0, 0, ""},
      {"Press a", ScriptOp::Press, 0, hw::kButtonA, 0, 0, ""},
      {"RELEASE ALL", ScriptOp::ReleaseAll, 0, 0, 0, 0, ""},
      {"Shot T.png", ScriptOp::Shot, 0, 0, 0, 0, "/start/T.png"},
  };
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.text);
    ScriptCommand cmd;
    std::string error;
    ASSERT_TRUE(host::parse_script_line(c.text, "/start", cmd, error)) << error;
    EXPECT_EQ(cmd.op, c.op);
    EXPECT_EQ(cmd.sixtieths, c.sixtieths);
    EXPECT_EQ(cmd.buttons, c.buttons);
    // Only touch lines set x and y, so other lines make no claim about them.
    if (c.op == ScriptOp::Touch) {
      EXPECT_EQ(cmd.x, c.x);
      EXPECT_EQ(cmd.y, c.y);
    }
    EXPECT_EQ(cmd.path, c.path);
  }
}

// A blank line or a comment returns false and empties error, which starts out as "untouched". A
// caller tells "no command here" apart from "bad line" by whether error is empty.
TEST(ScriptLine, BlankAndCommentLinesAreNotCommands) {
  for (const char* text : {"", "   ", "# a comment", "\t# indented comment", "\r"}) {
    ScriptCommand cmd;
    std::string error = "untouched";
    EXPECT_FALSE(host::parse_script_line(text, "/start", cmd, error)) << text;
    EXPECT_EQ(error, "") << text;
  }
}

struct BadLine {
  const char* text;
  const char* reason_part;
};

// The error quotes an unknown command in lowercase, so "JUMP 10" reports 'jump'. wait refuses a
// negative number, a fraction, a word, anything over 216000 and a number too large to hold. "all"
// works only alone after release. A negative touch quotes the rest of the line, "-1 5". A shot
// path must end in .png, so ".png.txt" fails.
TEST(ScriptLine, InvalidLines) {
  const BadLine cases[] = {
      {"jump", "unknown command 'jump'"},
      {"JUMP 10", "unknown command 'jump'"},
      {"wait", "wait takes one number"},
      {"wait 1 2", "wait takes one number"},
      {"wait -1", "not '-1'"},
      {"wait 1.5", "not '1.5'"},
      {"wait ten", "not 'ten'"},
      {"wait 216001", "not '216001'"},
      {"wait 99999999999999999999", "not '99999999999999999999'"},
      {"press", "needs at least one button"},
      {"release", "needs at least one button"},
      {"press FIRE", "unknown button 'FIRE'"},
      {"press A all", "unknown button 'all'"},
      {"release all A", "unknown button 'all'"},
      {"touch 10", "touch takes two numbers"},
      {"touch 1 2 3", "touch takes two numbers"},
      {"touch 320 0", "X from 0 to 319"},
      {"touch 0 240", "Y from 0 to 239"},
      {"touch -1 5", "not '-1 5'"},
      {"shot", "needs a file name"},
      {"shot picture.bmp", "must end in .png"},
      {"shot .png.txt", "must end in .png"},
      {"lift now", "lift takes no arguments"},
      {"quit 0", "quit takes no arguments"},
  };
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.text);
    ScriptCommand cmd;
    std::string error;
    EXPECT_FALSE(host::parse_script_line(c.text, "/start", cmd, error));
    EXPECT_NE(error.find(c.reason_part), std::string::npos) << error;
  }
}

TEST(Script, WholeScriptKeepsLineNumbers) {
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(host::parse_script("# demo\nwait 30\n\npress A\nwait 2\nrelease all\nshot a.png",
                                 "demo.txt", "/s", commands, error))
      << error;
  ASSERT_EQ(commands.size(), 5u);
  EXPECT_EQ(commands[0].line, 2);
  EXPECT_EQ(commands[1].line, 4);
  EXPECT_EQ(commands[4].line, 7);
  EXPECT_EQ(commands[4].path, "/s/a.png");
}

TEST(Script, FirstBadLineIsReportedAsFileAndLine) {
  std::vector<ScriptCommand> commands;
  std::string error;
  EXPECT_FALSE(host::parse_script("wait 1\n\n# x\npress A\ntuch 3 4\nbogus\n", "t.txt", "/s",
                                  commands, error));
  EXPECT_EQ(error.rfind("t.txt:5: unknown command 'tuch'", 0), 0u) << error;
}

TEST(Script, NulByteIsRefused) {
  std::vector<ScriptCommand> commands;
  std::string error;
  // The length 15 has to be given: 7 for "wait 1\n", 2 for "wa", 1 for the NUL and 5 for "it 2\n".
  // Built from a plain char pointer, the string would end at the NUL.
  const std::string text("wait 1\nwa\0it 2\n", 15);
  EXPECT_FALSE(host::parse_script(text, "t.txt", "/s", commands, error));
  EXPECT_EQ(error.rfind("t.txt:2:", 0), 0u) << error;
}

// A missing path gives "<path>: cannot read...". A folder is refused with a reason that says so.
TEST(Script, UnreadableFilesAreRefused) {
  std::vector<ScriptCommand> commands;
  std::string error;
  EXPECT_FALSE(host::load_script("/nonexistent/script.txt", "/", commands, error));
  EXPECT_EQ(error.rfind("/nonexistent/script.txt: cannot read", 0), 0u) << error;
  const std::string folder = std::filesystem::temp_directory_path().string();
  EXPECT_FALSE(host::load_script(folder, "/", commands, error));
  EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

// A script that is not a regular file is refused at once with its reason: a FIFO would hold
// the program at its open, /dev/zero would grow memory without end, and a read error is an
// error rather than an empty script that runs with status 0.
TEST(Script, InputsThatCannotBeReadWholeAreRefused) {
  // The process id goes into the folder name, so test runs at the same time do not share a FIFO or
  // a big file.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("quorvex_script_inputs_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string fifo = (folder / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = (folder / "big.txt").string();
  { std::ofstream create(big); }
  // The file is one byte over the limit. resize_file makes it that size without writing its bytes.
  std::filesystem::resize_file(big, host::kMaxScriptBytes + 1);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {{fifo, "not a regular file"},
               {"/dev/zero", "not a regular file"},
               {"/proc/self/mem", "Input/output error"},
               {big, "larger than 16777216 bytes"}};
  for (const auto& c : cases) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_FALSE(host::load_script(c.path, "/", commands, error)) << c.path;
    // The whole error is checked, not a part of it: the path, ": cannot read: ", then the reason.
    EXPECT_EQ(error, c.path + ": cannot read: " + c.reason);
  }
  std::filesystem::remove_all(folder);
}

TEST(Script, LoadsAFile) {
  const auto path = std::filesystem::temp_directory_path() / "quorvex_script_test.txt";
  {
    // The stream closes at the end of this block, which writes the file out before load_script
    // reads it.
    std::ofstream out(path);
    out << "wait 3\npress L R\n";
  }
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(host::load_script(path.string(), "/", commands, error)) << error;
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[1].buttons, hw::kButtonL | hw::kButtonR);
  std::filesystem::remove(path);
}

}  // namespace
