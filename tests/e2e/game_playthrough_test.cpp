// The whole adventure, title to ending and back to the title, on both models: with the stick
// and B on the F100, with the stylus alone on the F200; and the bundled demo with its pictures.
#include <gtest/gtest.h>

#include <ostream>

#include "e2e_support.h"
#include "game_e2e.h"

namespace {

using game_e2e::region_differences;

struct Playthrough {
  const char* model;
  const char* script;
};
// The test's listing shows the model and its script, not the struct's bytes.
void PrintTo(const Playthrough& playthrough, std::ostream* out) {
  *out << playthrough.model << " " << playthrough.script;
}

class GamePlaythrough : public ::testing::TestWithParam<Playthrough> {};

TEST_P(GamePlaythrough, ReachesTheEndingAndTheTitleAgain) {
  e2e::ProgramCopy program;
  ASSERT_TRUE(program.ok()) << program.error();
  const std::string script = game_e2e::script_file(GetParam().script);
  ASSERT_FALSE(script.empty()) << GetParam().script;
  const e2e::RunResult r = e2e::run_headless(program, script, {"--model", GetParam().model}, 300);
  ASSERT_FALSE(r.timed_out);
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  std::string error;
  e2e::Picture shot, finale, title, expected;
  ASSERT_TRUE(e2e::read_png(program.work() / "ending.png", shot, error)) << error;
  ASSERT_TRUE(e2e::read_png(program.folder() / "grafica/n_finale.png", finale, error)) << error;
  // Left of the scrolling credits (x < 9) the frame is the ending picture.
  EXPECT_EQ(region_differences(shot, finale, 0, 0, 8, 239), 0u);

  ASSERT_TRUE(e2e::read_png(program.work() / "title_after_ending.png", title, error)) << error;
  ASSERT_TRUE(e2e::read_png(program.folder() / "grafica/n_schermo.png", expected, error)) << error;
  EXPECT_EQ(region_differences(title, expected, 0, 0, 319, 239), 0u);
}

INSTANTIATE_TEST_SUITE_P(Models, GamePlaythrough,
                         ::testing::Values(Playthrough{"f100", "playthrough_f100.txt"},
                                           Playthrough{"f200", "playthrough_f200.txt"}),
                         [](const ::testing::TestParamInfo<Playthrough>& p) {
                           return std::string(p.param.model);
                         });

TEST(GameDemo, PlaysToTheEndingWithItsScreenshots) {
  e2e::ProgramCopy program;
  ASSERT_TRUE(program.ok()) << program.error();
  const e2e::RunResult r =
      e2e::run_headless(program, game_e2e::script_file("demo.txt"), {"--model", "f100"}, 300);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for (const char* name :
       {"01_title.png", "02_menu.png", "03_story.png", "04_study.png", "06_object_window.png",
        "08_exit_dialog.png", "08_help.png", "11_ending.png", "12_title_again.png"}) {
    EXPECT_TRUE(std::filesystem::exists(program.work() / name)) << name;
  }
  std::string error;
  e2e::Picture title, expected;
  ASSERT_TRUE(e2e::read_png(program.work() / "12_title_again.png", title, error)) << error;
  ASSERT_TRUE(e2e::read_png(program.folder() / "grafica/n_schermo.png", expected, error)) << error;
  EXPECT_EQ(region_differences(title, expected, 0, 0, 319, 239), 0u);
}

}  // namespace
