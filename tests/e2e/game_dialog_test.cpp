// Dialog behaviour end to end, mostly on the F100: the exit question, the story button that falls
// silent after a confirmation, and the rules of the object window and the carried objects.
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "game_e2e.h"

namespace {

using game_e2e::PixelFont;
using game_e2e::region_differences;
using game_e2e::Script;

constexpr uint32_t kGreen = 51200;
constexpr uint32_t kGrey = 13158600;

class GameDialogs : public ::testing::Test {
 protected:
  void run(const Script& s, const char* model = "f100") {
    ASSERT_TRUE(program_.ok()) << program_.error();
    const e2e::RunResult r = e2e::run_headless(program_, s.text(), {"--model", model});
    ASSERT_FALSE(r.timed_out);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    ASSERT_TRUE(font_.load(program_.folder() / "PFont.bpa"));
  }
  e2e::Picture shot(const std::string& name) {
    e2e::Picture p;
    std::string error;
    EXPECT_TRUE(e2e::read_png(program_.work() / name, p, error)) << name << ": " << error;
    return p;
  }
  e2e::Picture picture(const std::string& name) {
    e2e::Picture p;
    std::string error;
    EXPECT_TRUE(e2e::read_png(program_.folder() / "grafica" / name, p, error)) << error;
    return p;
  }
  e2e::ProgramCopy program_;
  PixelFont font_;
};

TEST_F(GameDialogs, ExitNoReturnsToTheRoomAndSiToTheTitle) {
  Script s(false);
  s.new_game().confirm(game_e2e::kExit, false).wait(5).shot("no.png");
  s.confirm(game_e2e::kExit, true).wait(10).shot("yes.png").quit();
  run(s);
  EXPECT_EQ(region_differences(shot("no.png"), picture("n_08.png"), 0, 0, 209, 179), 0u);
  EXPECT_EQ(
      font_.text_mismatches(shot("no.png"), "Sei nello studio di Babbo Natale", 5, 195, kGrey), 0u);
  EXPECT_EQ(region_differences(shot("yes.png"), picture("n_schermo.png"), 0, 0, 319, 239), 0u);
}

TEST_F(GameDialogs, StoryButtonIsSilentAfterAConfirmationUntilTheTitle) {
  const std::vector<std::string> story(17, "x");
  Script s(false);
  s.new_game().button(game_e2e::kStory).wait(5).shot("story_shown.png");
  s.dialog_choose({"OK"}, 0, story);
  s.confirm(game_e2e::kSave, false);
  s.button(game_e2e::kStory).wait(5).shot("story_silent.png");
  s.button(game_e2e::kHelp).wait(5).shot("help.png");
  s.dialog_choose({"OK"}, 0, std::vector<std::string>(16, "x"));
  s.confirm(game_e2e::kExit, true).wait(10);
  s.title_to_menu().wait(5).menu(1).wait(5).shot("story_again.png").quit();
  run(s);
  // The story page: 319 wide from x 0 and 230 high from y 5, its lines from 5, 25.
  const char* first = "Anche nel regno del grande nord, da qualche anno a";
  EXPECT_EQ(font_.text_mismatches(shot("story_shown.png"), first, 5, 25, 0), 0u);
  const e2e::Picture silent = shot("story_silent.png");
  EXPECT_GT(font_.text_mismatches(silent, first, 5, 25, 0), 0u);
  EXPECT_EQ(region_differences(silent, picture("n_08.png"), 0, 0, 209, 179), 0u);
  // Help always works: 220 high from y 10.
  EXPECT_EQ(font_.text_mismatches(shot("help.png"),
                                  "Usa il JOY per muovere il cursore (quadrato rosso)", 5, 40, 0),
            0u);
  EXPECT_EQ(font_.text_mismatches(shot("story_again.png"), first, 5, 25, 0), 0u);
}

TEST_F(GameDialogs, ObjectRules) {
  Script s(false);
  s.new_game();
  // Sweets from the study, then to the elf's clearing where the key lies unseen.
  s.button(game_e2e::kTake).walk("SEEE");
  s.button(game_e2e::kDrop).wait(5).shot("drop_refused.png");
  s.use({"Dolciumi"}, 1).wait(5).shot("use_refused.png");
  s.button(game_e2e::kUse).wait(5).shot("object_window.png");
  s.dialog_choose({"esci", "Dolciumi"}, 0, game_e2e::object_window_lines()).wait(5);
  s.shot("esci.png");
  // Three objects: the branch and the strawberries on the way back west, then the key.
  s.walk("WW").button(game_e2e::kTake).walk("E").button(game_e2e::kTake).walk("E");
  s.button(game_e2e::kTalk).button(game_e2e::kTake).wait(5).shot("pockets_full.png").quit();
  run(s);

  e2e::Picture p = shot("drop_refused.png");
  EXPECT_EQ(font_.text_mismatches(p, "Lascio", 5, 185, kGreen), 0u);
  EXPECT_EQ(font_.text_mismatches(p, "Non posso lasciare questo oggetto", 5, 195, kGrey), 0u);

  p = shot("use_refused.png");
  EXPECT_EQ(font_.text_mismatches(p, "Uso Dolciumi", 5, 185, kGreen), 0u);
  EXPECT_EQ(font_.text_mismatches(p, "Non posso usarlo qui!", 5, 195, kGrey), 0u);

  // The object window: 244 wide at 37.5, 70 high at 85; "esci" first, highlighted.
  p = shot("object_window.png");
  EXPECT_EQ(font_.text_mismatches(p, "Selezionare l'oggetto che vuoi lasciare", 42, 105, 0), 0u);
  EXPECT_EQ(font_.text_mismatches(p, "Archivio Oggetti", 40, 88, 16711680), 0u);

  // "esci" leaves everything as it was and shows the room again.
  p = shot("esci.png");
  EXPECT_EQ(font_.text_mismatches(p, "Sono in una radura,il sentiero va", 5, 195, kGrey), 0u);
  EXPECT_EQ(font_.text_mismatches(p, "Dolciumi", 234, 204, 0), 0u);  // still carried

  p = shot("pockets_full.png");
  EXPECT_EQ(font_.text_mismatches(p, "Prendo", 5, 185, kGreen), 0u);
  EXPECT_EQ(font_.text_mismatches(p, "Non posso prendere null'altro,ho ", 5, 195, kGrey), 0u);
  EXPECT_EQ(font_.text_mismatches(p, "Dolciumi", 234, 204, 0), 0u);
  EXPECT_EQ(font_.text_mismatches(p, "Ramo", 234, 214, 0), 0u);
  EXPECT_EQ(font_.text_mismatches(p, "Fragoline", 234, 224, 0), 0u);
}

// A touch beside the dialog's buttons leaves it open; a touch on "No" answers at once; the
// stylus or B held on after the answer does not reach the game screen.
TEST_F(GameDialogs, StrayTouchesAndHeldInputDoNotLeakThrough) {
  const std::vector<std::string> question = game_e2e::question_lines("x");
  Script s(true);
  s.new_game().button(game_e2e::kExit).touch(20, 20).touch(300, 200).wait(5).shot("still_open.png");
  // "No" is the second button of the row at y 130: x 162 .. 184.
  s.wait(1);
  s.touch(170, 139).wait(5).shot("answered.png");
  // Hold B on "No" for half a second: the game must not open the question again.
  s.button(game_e2e::kExit).wait(2).press("RIGHT").hold("B", 30).wait(10);
  run(s.shot("after_held_b.png").quit(), "f200");
  const char* line = "Sei sicuro di volere uscire?";
  // The question: 178 wide at 70.5, 70 high at 85; its line at 75, 105.
  EXPECT_EQ(font_.text_mismatches(shot("still_open.png"), line, 75, 105, 0), 0u);
  EXPECT_GT(font_.text_mismatches(shot("answered.png"), line, 75, 105, 0), 0u);
  EXPECT_EQ(region_differences(shot("answered.png"), picture("n_08.png"), 0, 0, 209, 179), 0u);
  EXPECT_EQ(region_differences(shot("after_held_b.png"), picture("n_08.png"), 0, 0, 209, 179), 0u);
}

}  // namespace
