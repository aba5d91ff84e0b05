// The saved game end to end: save in the middle, leave to the title, "CONTINUA" brings the same
// game back and it can be finished; damaged save files show the load error and change nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "e2e_support.h"
#include "game_e2e.h"

namespace {

using game_e2e::region_differences;
using game_e2e::Script;

bool read_picture(const std::filesystem::path& path, e2e::Picture& picture) {
  std::string error;
  const bool ok = e2e::read_png(path, picture, error);
  EXPECT_TRUE(ok) << path << ": " << error;
  return ok;
}

TEST(GameSave, SaveLeaveContinueAndFinish) {
  e2e::ProgramCopy program;
  ASSERT_TRUE(program.ok()) << program.error();
  // An installed copy cannot be written to; the save goes to the save folder all the same.
  std::filesystem::permissions(program.folder(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  struct Writable {  // given back before the copy is removed
    std::filesystem::path folder;
    ~Writable() {
      std::error_code ec;
      std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ec);
    }
  } writable{program.folder()};
  e2e::RunResult r =
      e2e::run_headless(program, game_e2e::script_file("save_then_leave.txt"),
                        {"--model", "f100", "--save-dir", program.saves().string()}, 300);
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  const std::string saved = e2e::read_file(program.saves() / "quorvex.sav");
  ASSERT_EQ(saved.size(), 284u);
  EXPECT_FALSE(std::filesystem::exists(program.saves() / "quorvex.sav.tmp"));
  auto byte = [&](size_t i) { return static_cast<unsigned char>(saved[i]); };
  EXPECT_EQ(byte(279), 11);  // the clearing with the smokehouse
  EXPECT_EQ(byte(280), 1);   // one object carried ...
  EXPECT_EQ(byte(281), 4);   // ... the herring
  EXPECT_EQ(byte(282), 99);
  EXPECT_EQ(byte(283), 99);
  EXPECT_EQ(byte(278), 0);                // dropping
  EXPECT_EQ(byte(0 * 13 + 2), 1);         // the shed is open
  EXPECT_EQ(byte(10 * 13 + 2), 1);        // the smokehouse is open
  EXPECT_EQ(byte(3 * 13 + 2), 0);         // the bear still bars the cave
  EXPECT_EQ(byte(208 + 6 * 5 + 4), 0);    // the key is used up
  EXPECT_EQ(byte(208 + 1 * 5 + 4), 0);    // the crowbar too
  EXPECT_EQ(byte(208 + 4 * 5 + 1), 255);  // the herring is carried
  EXPECT_EQ(byte(243 + 2 * 7 + 5), 0);    // the elf's gift has been given

  e2e::Picture shot, picture;
  ASSERT_TRUE(read_picture(program.work() / "saved_room.png", shot));
  ASSERT_TRUE(read_picture(program.folder() / "grafica/n_11.png", picture));
  EXPECT_EQ(region_differences(shot, picture, 0, 0, 209, 179), 0u);
  ASSERT_TRUE(read_picture(program.work() / "title_after_exit.png", shot));
  ASSERT_TRUE(read_picture(program.folder() / "grafica/n_schermo.png", picture));
  EXPECT_EQ(region_differences(shot, picture, 0, 0, 319, 239), 0u);

  // A new process: "CONTINUA", save again at once, then finish the game from there.
  r = e2e::run_headless(program, game_e2e::script_file("continue_and_finish.txt"),
                        {"--model", "f100", "--save-dir", program.saves().string()}, 300);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  ASSERT_TRUE(read_picture(program.work() / "loaded_room.png", shot));
  ASSERT_TRUE(read_picture(program.folder() / "grafica/n_11.png", picture));
  EXPECT_EQ(region_differences(shot, picture, 0, 0, 209, 179), 0u);
  EXPECT_EQ(e2e::read_file(program.saves() / "quorvex.sav"), saved)
      << "saving the loaded game unchanged must give the same bytes";
  ASSERT_TRUE(read_picture(program.work() / "title_after_ending.png", shot));
  ASSERT_TRUE(read_picture(program.folder() / "grafica/n_schermo.png", picture));
  EXPECT_EQ(region_differences(shot, picture, 0, 0, 319, 239), 0u);
}

// A save file of a fresh game in room 8, as the game writes it.
std::string fresh_save() {
  std::string b(284, '\0');
  const int rooms[16][13] = {
      {0, 10, 0, 6, 100, 46, 37, 36, 0, 0, 1, 0, 0},  {1, 11, 1, 0, 0, 0, 43, 42, 0, 0, 0, 1, 1},
      {2, 12, 1, 0, 0, 0, 45, 44, 0, 0, 1, 0, 0},     {3, 13, 0, 4, 101, 50, 49, 47, 0, 0, 0, 1, 1},
      {4, 14, 1, 0, 0, 0, 52, 51, 0, 0, 1, 1, 0},     {5, 15, 1, 0, 0, 0, 54, 53, 0, 1, 1, 1, 1},
      {6, 16, 1, 0, 0, 0, 56, 55, 0, 0, 1, 0, 1},     {7, 17, 1, 0, 0, 0, 58, 57, 0, 1, 0, 1, 1},
      {8, 18, 1, 0, 0, 0, 41, 40, 0, 1, 0, 1, 0},     {9, 19, 1, 0, 0, 0, 60, 59, 0, 1, 0, 0, 0},
      {10, 20, 0, 1, 102, 63, 62, 61, 0, 0, 1, 0, 0}, {11, 21, 1, 0, 0, 0, 65, 64, 0, 1, 0, 1, 1},
      {12, 22, 1, 0, 0, 0, 66, 48, 0, 1, 1, 0, 0},    {13, 23, 1, 0, 0, 0, 69, 68, 0, 0, 1, 0, 1},
      {14, 24, 1, 0, 0, 0, 71, 70, 0, 0, 1, 0, 1},    {15, 25, 1, 0, 0, 0, 73, 72, 0, 1, 0, 0, 1}};
  const int objects[7][5] = {{1, 8, 80, 81, 1}, {2, 0, 82, 83, 1},  {3, 13, 84, 85, 1},
                             {4, 2, 86, 87, 1}, {5, 10, 88, 89, 1}, {6, 14, 90, 91, 1},
                             {7, 15, 92, 93, 0}};
  const int characters[5][7] = {{1, 8, 0, 0, 1, 0, 96},
                                {2, 1, 0, 0, 1, 0, 97},
                                {3, 15, 99, 0, 1, 6, 98},
                                {4, 13, 0, 0, 1, 0, 106},
                                {5, 14, 0, 0, 1, 0, 107}};
  size_t p = 0;
  for (const auto& room : rooms)
    for (int v : room) b[p++] = char(v);
  for (const auto& object : objects)
    for (int v : object) b[p++] = char(v);
  for (const auto& character : characters)
    for (int v : character) b[p++] = char(v);
  b[p++] = 0;
  b[p++] = 8;
  b[p++] = 0;
  b[p++] = char(99);
  b[p++] = char(99);
  b[p++] = char(99);
  return b;
}

// A save that cannot be completed shows the save error and keeps the old save: here the
// temporary file's name is taken by a folder, so it cannot be created.
TEST(GameSave, FailedSaveShowsTheErrorAndKeepsTheOldSave) {
  e2e::ProgramCopy program;
  ASSERT_TRUE(program.ok()) << program.error();
  const std::string old = fresh_save();
  {
    std::ofstream out(program.saves() / "quorvex.sav", std::ios::binary);
    out << old;
  }
  std::filesystem::create_directory(program.saves() / "quorvex.sav.tmp");
  Script s(false);
  s.new_game().walk("N").confirm(game_e2e::kSave, true).wait(5).shot("error.png");
  s.press("B").wait(5).shot("after.png").quit();
  const e2e::RunResult r = e2e::run_headless(
      program, s.text(), {"--model", "f100", "--save-dir", program.saves().string()});
  ASSERT_FALSE(r.timed_out);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("can't write to file: " + (program.saves() / "quorvex.sav.tmp").string()),
            std::string::npos)
      << r.out;

  game_e2e::PixelFont font;
  ASSERT_TRUE(font.load(program.folder() / "PFont.bpa"));
  e2e::Picture shot, picture;
  ASSERT_TRUE(read_picture(program.work() / "error.png", shot));
  // Two lines, the longer of 43 characters: 268 wide at 25.5, 80 high at 80.
  EXPECT_EQ(font.text_mismatches(shot, "Errore nel salvare la partita.", 30, 100, 0), 0u);
  EXPECT_EQ(font.text_mismatches(shot, "Controlla che ci sia spazio sulla scheda SD", 30, 110, 0),
            0u);
  ASSERT_TRUE(read_picture(program.work() / "after.png", shot));
  ASSERT_TRUE(read_picture(program.folder() / "grafica/n_04.png", picture));
  EXPECT_EQ(region_differences(shot, picture, 0, 0, 209, 179), 0u);
  EXPECT_EQ(e2e::read_file(program.saves() / "quorvex.sav"), old);
}

struct Damage {
  const char* name;
  std::string (*make)();
  // Something other than a file put under the save's name instead (a folder, a FIFO).
  void (*plant)(const std::filesystem::path& save) = nullptr;
};
// The test's name and its listing show the damage by name, not the struct's bytes.
void PrintTo(const Damage& damage, std::ostream* out) {
  *out << damage.name;
}

class GameDamagedSave : public ::testing::TestWithParam<Damage> {};

TEST_P(GameDamagedSave, ShowsTheLoadErrorAndLeavesTheWorld) {
  e2e::ProgramCopy program;
  ASSERT_TRUE(program.ok()) << program.error();
  const std::string file = GetParam().make();
  if (GetParam().plant) {
    GetParam().plant(program.saves() / "quorvex.sav");
  } else {
    std::ofstream out(program.saves() / "quorvex.sav", std::ios::binary);
    out << file;
  }
  // New game, one step south into the courtyard, then "Carica Partita" and "Si".
  Script s(false);
  s.new_game().walk("S").confirm(game_e2e::kLoad, true).wait(5).shot("error.png");
  s.press("B").wait(5).shot("after.png").quit();
  const e2e::RunResult r = e2e::run_headless(
      program, s.text(), {"--model", "f100", "--save-dir", program.saves().string()});
  ASSERT_FALSE(r.timed_out);
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  game_e2e::PixelFont font;
  ASSERT_TRUE(font.load(program.folder() / "PFont.bpa"));
  e2e::Picture shot, picture;
  ASSERT_TRUE(read_picture(program.work() / "error.png", shot));
  // One line of 31 characters: the window is 196 wide at 61.5, 70 high at 85.
  EXPECT_EQ(font.text_mismatches(shot, "Errore nel caricare la partita.", 66, 105, 0), 0u);
  EXPECT_EQ(font.text_mismatches(shot, "Continua", 136, 137, 0), 0u);  // highlighted button

  // Still in the courtyard, with its description, and the file untouched.
  ASSERT_TRUE(read_picture(program.work() / "after.png", shot));
  ASSERT_TRUE(read_picture(program.folder() / "grafica/n_12.png", picture));
  EXPECT_EQ(region_differences(shot, picture, 0, 0, 209, 179), 0u);
  EXPECT_EQ(font.text_mismatches(shot, "Sei nel cortile,dietro alla casa ", 5, 195, 13158600), 0u);
  if (!GetParam().plant) {
    EXPECT_EQ(e2e::read_file(program.saves() / "quorvex.sav"), file);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, GameDamagedSave,
    ::testing::Values(Damage{"empty", [] { return std::string(); }},
                      Damage{"short", [] { return fresh_save().substr(0, 283); }},
                      Damage{"room200",
                             [] {
                               std::string b = fresh_save();
                               b[279] = char(200);
                               return b;
                             }},
                      Damage{"slot50",
                             [] {
                               std::string b = fresh_save();
                               b[280] = 1;
                               b[281] = 50;
                               return b;
                             }},
                      Damage{"text250",
                             [] {
                               std::string b = fresh_save();
                               b[5 * 13 + 6] = char(250);  // look text of the crossroads
                               return b;
                             }},
                      // The first object (in room 8) in both slots, carried count 2: the
                      // backpack would show it twice.
                      Damage{"sameObjectTwice",
                             [] {
                               std::string b = fresh_save();
                               b[208 + 1] = char(255);
                               b[280] = 2;
                               b[281] = 0;
                               b[282] = 0;
                               return b;
                             }},
                      Damage{"folder", [] { return std::string(); },
                             [](const std::filesystem::path& save) {
                               std::filesystem::create_directories(save / "inside");
                             }},
                      // No writer ever comes: an open that waited would hang the game.
                      Damage{"fifo", [] { return std::string(); },
                             [](const std::filesystem::path& save) {
                               ASSERT_EQ(mkfifo(save.c_str(), 0600), 0);
                             }}),
    [](const ::testing::TestParamInfo<Damage>& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// "CONTINUA" from the title, then a look at the screen.
std::string continue_script() {
  Script s(false);
  s.wait(60).title_to_menu().menu(2).wait(10).shot("continued.png").quit();
  return s.text();
}

}  // namespace

// A headless run never reads or writes a player's save: with a save in the program folder and
// in the per-user folder it gives the frames of a run with no save anywhere, leaves both saves
// as they were and removes its own folder. With --save-dir naming a folder that holds a save,
// CONTINUA loads it.
TEST(GameSave, HeadlessRunsKeepToTheirOwnSaveFolder) {
  e2e::ProgramCopy program;
  ASSERT_TRUE(program.ok()) << program.error();
  const std::filesystem::path tmp = program.root() / "tmp";
  std::filesystem::create_directory(tmp);
  const std::vector<std::string> env = {"TMPDIR=" + tmp.string()};
  const std::string exe = program.executable().string();
  auto run = [&](std::vector<std::string> extra) {
    std::ofstream(program.work() / "continue.txt") << continue_script();
    std::vector<std::string> args = {exe, "--headless", "--script", "continue.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    return e2e::run_program(program, args, 120, env);
  };

  e2e::RunResult r = run({});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string without = e2e::read_file(program.work() / "continued.png");
  ASSERT_FALSE(without.empty());

  const std::string save = fresh_save();
  const std::filesystem::path user = program.data_home() / "quorvex";
  std::filesystem::create_directories(user);
  for (const auto& folder : {program.folder(), user}) {
    std::ofstream(folder / "quorvex.sav", std::ios::binary) << save;
  }
  r = run({});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(e2e::read_file(program.work() / "continued.png") == without)
      << "a save outside the run's own folder changed its frames";
  EXPECT_EQ(e2e::read_file(program.folder() / "quorvex.sav"), save);
  EXPECT_EQ(e2e::read_file(user / "quorvex.sav"), save);
  EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "the run's private save folder was left behind";

  std::ofstream(program.saves() / "quorvex.sav", std::ios::binary) << save;
  r = run({"--save-dir", program.saves().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  e2e::Picture shot, picture;
  ASSERT_TRUE(read_picture(program.work() / "continued.png", shot));
  ASSERT_TRUE(read_picture(program.folder() / "grafica/n_08.png", picture));
  EXPECT_EQ(region_differences(shot, picture, 0, 0, 209, 179), 0u) << "the save was not loaded";
}
