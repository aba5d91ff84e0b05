// The front-end options are taken out of the command line; the rest goes to the game.
#include <gtest/gtest.h>

#include "host/options.h"

namespace {

// Holds what parse_options returned, the options it filled and its error message, so each test can
// check all three together.
struct Parsed {
  bool ok;
  host::HostOptions options;
  std::string error;
};

// Puts a program name in front as argv[0] and gives "/home/u/play" as the start folder. Relative
// paths in the options are anchored at that folder.
Parsed parse(std::vector<const char*> args) {
  args.insert(args.begin(), "./quorvex");
  Parsed p;
  p.ok = host::parse_options(int(args.size()), args.data(), "/home/u/play", p.options, p.error);
  return p;
}

// With no options the model is F200, the window scale is 3, and the run is windowed, not headless.
// The remaining arguments hold only argv[0].
TEST(Options, Defaults) {
  const Parsed p = parse({});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.model, hw::Model::F200);
  EXPECT_EQ(p.options.scale, 3);
  EXPECT_FALSE(p.options.fullscreen);
  EXPECT_FALSE(p.options.headless);
  EXPECT_EQ(p.options.remaining, std::vector<std::string>{"./quorvex"});
}

// Values come either as the next argument ("--model f100") or after '=' ("--scale=2"). Arguments
// that are not options keep their order. Everything after "--" goes to the game, even "--scale".
TEST(Options, TakesOutItsOwnAndLeavesTheRest) {
  const Parsed p =
      parse({"level1", "--model", "f100", "--scale=2", "--fullscreen", "x", "--", "--scale", "-v"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.model, hw::Model::F100);
  EXPECT_EQ(p.options.scale, 2);
  EXPECT_TRUE(p.options.fullscreen);
  // The "--" itself is dropped, while the program name stays first so the game still sees a normal
  // argv.
  const std::vector<std::string> rest{"./quorvex", "level1", "x", "--scale", "-v"};
  EXPECT_EQ(p.options.remaining, rest);
}

// Relative --script, --save-dir and --menu paths get the start folder in front. An absolute
// --record path is kept as given.
TEST(Options, RelativePathsAreAnchoredAtTheStartFolder) {
  const Parsed a = parse({"--headless", "--script", "demo/s.txt"});
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_TRUE(a.options.headless);
  EXPECT_EQ(a.options.script_path, "/home/u/play/demo/s.txt");
  const Parsed b = parse({"--record=/tmp/r.txt", "--save-dir", "saves", "--menu", "bin/menu"});
  ASSERT_TRUE(b.ok) << b.error;
  EXPECT_EQ(b.options.record_path, "/tmp/r.txt");
  EXPECT_EQ(b.options.save_dir, "/home/u/play/saves");
  EXPECT_EQ(b.options.menu_program, "/home/u/play/bin/menu");
  // When the folder is the root, the path is joined with no doubled slash.
  EXPECT_EQ(host::absolute_path("/", "a"), "/a");
}

// Each line here must fail, and its error must contain the given text. --scale takes only a whole
// number from 1 to 16, so "2x" and an empty value fail as well. A plain switch fails when it is
// given a value. --script needs --headless, and --record cannot be combined with it.
TEST(Options, BadCommandLines) {
  const struct {
    std::vector<const char*> args;
    const char* error_part;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--model"}, "needs a value"},
      {{"--model", "f300"}, "f100 or f200"},
      {{"--scale", "0"}, "from 1 to 16"},
      {{"--scale", "17"}, "from 1 to 16"},
      {{"--scale", "2x"}, "from 1 to 16"},
      {{"--scale="}, "from 1 to 16"},
      {{"--fullscreen=yes"}, "takes no value"},
      {{"--script", "s.txt"}, "needs --headless"},
      {{"--headless", "--script", "s.txt", "--record", "r.txt"}, "cannot be used with --headless"},
      {{"--headless", "--script="}, "needs a file name"},
      // A headless run plays a script, so without one it would do nothing at all.
      {{"--headless"}, "--headless needs --script"},
      // Window options do not apply to a headless run.
      {{"--headless", "--script", "s.txt", "--scale", "2"}, "--scale applies to the window"},
      {{"--headless", "--script", "s.txt", "--fullscreen"}, "--fullscreen applies to the window"},
      // The second of a repeated option would silently win.
      {{"--headless", "--script", "a.txt", "--script", "b.txt"}, "--script given twice"},
      {{"--save-dir", "a", "--save-dir=b"}, "--save-dir given twice"},
      {{"--model", "f100", "--model=f200"}, "--model given twice"},
      {{"--scale", "2", "--scale", "3"}, "--scale given twice"},
      {{"--fullscreen", "--fullscreen"}, "--fullscreen given twice"},
      {{"--headless", "--script", "a.txt", "--headless"}, "--headless given twice"},
      {{"--save-dir="}, "needs a folder"},
      {{"--menu"}, "needs a value"},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(c.args);
    // The first argument labels which case failed.
    EXPECT_FALSE(p.ok) << c.args[0];
    EXPECT_NE(p.error.find(c.error_part), std::string::npos) << p.error;
  }
}

// --help alone parses as a success with help set. The usage text is expected to list the option
// forms, key names such as Caps Lock and F12, the script commands, the controls file and the
// screenshot folder.
TEST(Options, HelpListsTheKeysAndTheScriptCommands) {
  const Parsed p = parse({"--help"});
  ASSERT_TRUE(p.ok);
  EXPECT_TRUE(p.options.help);
  const std::string u = host::usage_text("quorvex");
  for (const char* part : {"--model f100|f200", "--scale N", "--fullscreen", "--headless",
                           "--script FILE", "--record FILE", "Caps Lock", "Page Down", "Escape",
                           "F12", "wait N", "release all", "VOLDOWN", "--save-dir DIR",
                           "--menu PROGRAM", "controls.txt", "Game controllers", "screenshots/"}) {
    EXPECT_NE(u.find(part), std::string::npos) << part;
  }
}

}  // namespace
