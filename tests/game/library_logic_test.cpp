// Key events, caption centring, the pointer hit test, button navigation and dialog geometry.
#include <gtest/gtest.h>

#include "game/game.h"

namespace {

class KeyEvents : public ::testing::Test {
 protected:
  // The key state lasts across calls within a test, so each test drives its codes through one
  // sequence of frames.
  void SetUp() override { dimension_tables(); }
};

TEST_F(KeyEvents, PressHoldReleaseSequence) {
  // down flags per frame -> expected event
  const struct {
    Number down;
    Number event;
    Number held;
  } frames[] = {{0, 0, 0}, {1, 2, 1}, {1, 1, 1},  {1, 1, 1}, {0, -1, 0},
                {0, 0, 0}, {1, 2, 1}, {0, -1, 0}, {1, 2, 1}};
  // Traced: up then down gives 2, down held gives 1, down then up gives -1, and up held gives 0;
  // held always equals the down flag.
  int frame = 0;
  for (const auto& f : frames) {
    update_key_event(205, f.down);
    EXPECT_EQ(key_event(205), f.event) << "frame " << frame;
    EXPECT_EQ(key_held(205), f.held) << "frame " << frame;
    ++frame;
  }
}

// Codes 32 and 28 keep separate states: 32's second down frame reports 1 while 28's first reports
// 2.
TEST_F(KeyEvents, CodesAreIndependent) {
  update_key_event(32, 1);
  update_key_event(28, 0);
  EXPECT_EQ(key_event(32), 2);
  EXPECT_EQ(key_event(28), 0);
  update_key_event(32, 1);
  update_key_event(28, 1);
  EXPECT_EQ(key_event(32), 1);
  EXPECT_EQ(key_event(28), 2);
}

// Text longer than n is not cut: the ten-letter case still gains one blank on each side. The empty
// string with n = 4 becomes four blanks.
TEST(CentreText, Examples) {
  const struct {
    const char* text;
    Number n;
    const char* expected;
  } cases[] = {
      {" GIOCA", 9, "  GIOCA "},  // (9 - 6) / 2 truncates to one blank each side
      {"GIOCA", 9, "  GIOCA  "}, {"CONTINUA", 9, "CONTINUA"},  // (9 - 8) / 2 truncates to 0 blanks
      {" ESCI", 9, "   ESCI  "}, {"LONGERTEXT", 9, " LONGERTEXT "}, {"", 4, "    "},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(centre_text(RtString(c.text), c.n).c_str(), c.expected) << c.text;
  }
}

TEST(PointInBox, ClosedExtentsWithTwoByTwoPointer) {
  // Box 10, 10, 5 x 5 spans 10..15 in both directions.
  EXPECT_EQ(point_in_box(9, 12, 10, 10, 5, 5), 1);  // one pixel left of the box
  EXPECT_EQ(point_in_box(8, 12, 10, 10, 5, 5), 1);  // the 2 x 2 box still touches
  // At x = 7 the pointer covers 7 to 9 and falls short of 10.
  EXPECT_EQ(point_in_box(7, 12, 10, 10, 5, 5), 0);
  EXPECT_EQ(point_in_box(15, 15, 10, 10, 5, 5), 1);
  // On the far side there is no pointer allowance: 15 still hits, but 16 lies past the edge.
  EXPECT_EQ(point_in_box(16, 15, 10, 10, 5, 5), 0);
  // The title screen's box catches every pointer position.
  for (Number x : {-1.0, 0.0, 160.0, 319.0, 320.0}) {
    for (Number y : {-1.0, 0.0, 120.0, 239.0, 240.0}) {
      EXPECT_EQ(point_in_box(x, y, 1, 1, 319, 239), 1) << x << "," << y;
    }
  }
}

// Up and down step by 3, and left and right by 1, all modulo 15. For example, above 1 is 1 - 3 +
// 15 = 13, and right of 14 wraps to 0.
TEST(ButtonNavigation, WrapsAroundTheGrid) {
  EXPECT_EQ(button_above(1), 13);
  EXPECT_EQ(button_below(13), 1);
  EXPECT_EQ(button_left_of(0), 14);
  EXPECT_EQ(button_right_of(14), 0);
  EXPECT_EQ(button_above(7), 4);
  EXPECT_EQ(button_below(4), 7);
  EXPECT_EQ(button_above(0), 12);
  EXPECT_EQ(button_below(12), 0);
  EXPECT_EQ(button_right_of(2), 3);  // right runs on into the next row
  // Four presses in one direction come back to the start on the 3 x 5 grid only for left/right
  // after 15; up/down after 5.
  Number b = 9;
  // Five steps of 3 make 15, so button 9 comes back.
  for (int i = 0; i < 5; ++i) b = button_above(b);
  EXPECT_EQ(b, 9);
  for (int i = 0; i < 15; ++i) b = button_left_of(b);
  EXPECT_EQ(b, 9);
}

// Geometry of the dialogs the game opens.
struct GeometryCase {
  const char* name;
  std::vector<const char*> lines;
  std::vector<const char*> captions;
  // These are the expected box edges; button_left holds the expected left edge of each button in
  // caption order.
  Number left, top, right, bottom;
  std::vector<Number> button_left;
};

// Every box here is centred on x = 159.5, since left + right = 319. The button row is centred too:
// the object window's two widths sum to 68 with one gap of 5, so the first button starts at (319 -
// 5 - 68) / 2 = 123 and the second 34 + 5 later.
TEST(DialogGeometry, GameDialogs) {
  const GeometryCase cases[] = {
      {"exit", {"Sei sicuro di volere uscire?"}, {"Si", "No"}, 70.5, 85, 248.5, 155, {135, 162}},
      {"object window",
       {"Selezionare l'oggetto che vuoi lasciare"},
       {"esci", "Ramo"},
       37.5,
       85,
       281.5,
       155,
       {(319 - 5 - 68) * 0.5, (319 - 5 - 68) * 0.5 + 34 + 5}},
      {"no lines", {}, {"OK"}, 154.5, 90, 164.5, 150, {(319 - 22) * 0.5}},
  };
  for (const auto& c : cases) {
    RtArray<RtString> lines;
    RtArray<RtString> captions;
    lines.dim(static_cast<Number>(c.lines.size()));
    captions.dim(static_cast<Number>(c.captions.size()));
    for (size_t i = 0; i < c.lines.size(); ++i) lines.at(static_cast<int32_t>(i)) = c.lines[i];
    for (size_t i = 0; i < c.captions.size(); ++i) {
      captions.at(static_cast<int32_t>(i)) = c.captions[i];
    }
    // Besides returning the box, layout_dialog fills the shared dialog_layout with the buttons,
    // which the checks below read.
    const DialogGeometry g = layout_dialog(lines, captions);
    EXPECT_EQ(g.left, c.left) << c.name;
    EXPECT_EQ(g.top, c.top) << c.name;
    EXPECT_EQ(g.right, c.right) << c.name;
    EXPECT_EQ(g.bottom, c.bottom) << c.name;
    EXPECT_EQ(g.bottom - 25, c.bottom - 25) << c.name;
    for (size_t i = 0; i < c.button_left.size(); ++i) {
      EXPECT_EQ(dialog_layout.at(static_cast<int32_t>(i)).left, c.button_left[i])
          << c.name << " button " << i;
    }
  }
}

// The widths 34 + 94 + 46 = 174 and two gaps of 5 centre the row at (319 - 10 - 174) / 2 = 67.5;
// each caption is stored with its button.
TEST(DialogGeometry, ButtonsFollowOneAnotherFiveApart) {
  RtArray<RtString> lines;
  RtArray<RtString> captions;
  lines.dim(1);
  lines.at(0) = "x";
  captions.dim(3);
  captions.at(0) = "esci";
  captions.at(1) = "Piede di Porco";
  captions.at(2) = "Aringa";
  layout_dialog(lines, captions);
  const Number total = 34 + 94 + 46;
  EXPECT_EQ(dialog_layout.at(0).left, (319 - 10 - total) * 0.5);
  EXPECT_EQ(dialog_layout.at(1).left, dialog_layout.at(0).right + 5);
  EXPECT_EQ(dialog_layout.at(1).right - dialog_layout.at(1).left, 94);
  EXPECT_STREQ(dialog_layout.at(2).caption.c_str(), "Aringa");
}

TEST(DialogGeometry, HelpAndStoryPagesFillTheWidth) {
  dimension_tables();
  // fill_help_page fills the shared dialog_lines and dialog_buttons that layout_dialog reads;
  // fill_story_page later replaces them.
  fill_help_page();
  DialogGeometry g = layout_dialog(dialog_lines, dialog_buttons);
  EXPECT_EQ(g.left, 0);
  EXPECT_EQ(g.right, 319);
  EXPECT_EQ(g.top, 10);
  EXPECT_EQ(g.bottom, 230);
  EXPECT_EQ(g.bottom - 25, 205);  // the "OK" row

  fill_story_page();
  g = layout_dialog(dialog_lines, dialog_buttons);
  EXPECT_EQ(g.left, 0);
  EXPECT_EQ(g.right, 319);
  EXPECT_EQ(g.top, 5);
  EXPECT_EQ(g.bottom, 235);
  EXPECT_EQ(g.bottom - 25, 210);
}

TEST(HelpPage, NoticeLinesAreNeutralAndIndented) {
  dimension_tables();
  fill_help_page();
  ASSERT_EQ(dialog_lines.size_query(0), 16);
  for (int32_t line : {13, 15}) {
    const RtString& text = dialog_lines.at(line);
    EXPECT_EQ(std::string(text.c_str(), 2), "  ") << line;
    EXPECT_EQ(std::string(text.c_str()).find('@'), std::string::npos) << line;
    EXPECT_EQ(std::string(text.c_str()).find("http"), std::string::npos) << line;
  }
  EXPECT_STREQ(dialog_lines.at(14).c_str(), "Per vedere gli altri programmi che ho scritto per");
  EXPECT_STREQ(dialog_lines.at(12).c_str(), "");
}

}  // namespace
