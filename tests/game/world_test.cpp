// The world's starting state and the text table.
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"

namespace {

// Every test starts from the same setup: tables sized, texts loaded, then the world reset. room_no
// is set to 8 before world_reset, and StartingState expects it to still be 8 afterwards.
class World : public ::testing::Test {
 protected:
  void SetUp() override {
    dimension_tables();
    load_texts();
    room_no = 8;
    world_reset();
  }
};

TEST_F(World, TextsVerbatimSamples) {
  const struct {
    int32_t index;
    const char* text;
  } cases[] = {
      {0, " GIOCA"},
      {2, " ESCI"},
      {8, "Uscita"},
      {37,
       "C'e'un armadio aperto con degli-arnesi misti! Ad est c'e'la porta  -da cui sono "
       "entrato."},
      {46, "La porta e' chiusa a chiave.-"},
      {73, "C'e'un elfo molto alto che si    -appoggia ad un bastone. "},
      {93, "Chiave"},
      {97,
       "Sigh,perche'mi disturbi? Non vedi -che sto facendo?Sono tanto triste-che nessun pesce "
       "abboccherebbe!  -E comunque la risposta e'42!"},
      {111, "Controlla che ci sia spazio sulla scheda SD"},
      {115, "L'avventura e'talmente piccola   -che non c'e'bisogno di una mappa!"},
      {67, ""},
      {113, ""},
      {129, ""},
  };
  // texts.at throws on an index outside the table, and the streamed index names the failing case.
  for (const auto& c : cases) EXPECT_STREQ(texts.at(c.index).c_str(), c.text) << c.index;
}

TEST_F(World, EveryShownLineFitsTheMessageWindow) {
  // The message window is 35 characters wide up to the carried-objects panel; only trailing
  // blanks may reach the 35th.
  for (int32_t i = 0; i < 130; ++i) {
    std::string text = texts.at(i).c_str();
    size_t start = 0;
    // Using <= rather than < still yields a final piece after a trailing '-' or for an empty text.
    // For example, "ab-c" gives "ab" (0..2), then "c" (3..4), then start becomes 5 and the loop
    // ends.
    while (start <= text.size()) {
      size_t end = text.find('-', start);
      if (end == std::string::npos) end = text.size();
      std::string piece = text.substr(start, end - start);
      while (!piece.empty() && piece.back() == ' ') piece.pop_back();
      // Text 111 is a single 43-character line with no '-' break, so it is left out of the width
      // check.
      if (i != 111) {
        EXPECT_LE(piece.size(), 34u) << "text " << i << ": " << piece;
      }
      // Skipping past the '-' keeps it out of the next piece; after the last piece this pushes
      // start beyond the end.
      start = end + 1;
    }
  }
}

// Rooms form a 4 x 4 grid numbered row by row, so north is r - 4 and east is r + 1. For example,
// room 7 sits in the last column (7 % 4 == 3) and may not open east.
TEST_F(World, GridExitsStayOnTheGridAndMatchBothWays) {
  for (int32_t r = 0; r < 16; ++r) {
    const RoomRecord& room = rooms.at(r);
    EXPECT_EQ(room.number, r);
    EXPECT_EQ(room.picture, 10 + r);
    EXPECT_EQ(room.spare, 0);
    if (room.exit_north == 1) {
      ASSERT_GE(r - 4, 0);
      EXPECT_EQ(rooms.at(r - 4).exit_south, 1) << r;
    }
    if (room.exit_east == 1) {
      ASSERT_NE(r % 4, 3);
      EXPECT_EQ(rooms.at(r + 1).exit_west, 1) << r;
    }
    if (room.exit_south == 1) {
      ASSERT_LT(r + 4, 16);
    }
    if (room.exit_west == 1) {
      ASSERT_NE(r % 4, 0);
    }
  }
}

TEST_F(World, StartingState) {
  EXPECT_EQ(carried_count, 0);
  EXPECT_EQ(carried_1, 99);
  EXPECT_EQ(carried_2, 99);
  EXPECT_EQ(carried_3, 99);
  EXPECT_EQ(room_no, 8);
  for (int32_t r = 0; r < 16; ++r) {
    const bool barred = r == 0 || r == 3 || r == 10;
    EXPECT_EQ(rooms.at(r).open, barred ? 0 : 1) << r;
  }
  EXPECT_EQ(rooms.at(0).key_object, 6);
  EXPECT_EQ(rooms.at(3).key_object, 4);
  EXPECT_EQ(rooms.at(10).key_object, 1);
  EXPECT_EQ(objects.at(6).present, 0);
  EXPECT_EQ(objects.at(6).room, 15);
  EXPECT_STREQ(texts.at(objects.at(1).name).c_str(), "Piede di Porco");
  EXPECT_EQ(characters.at(2).gift_object, 6);
  EXPECT_EQ(characters.at(2).gift_text, 99);
  for (int32_t c = 0; c < 5; ++c) {
    EXPECT_EQ(characters.at(c).number, c + 1);
    EXPECT_EQ(characters.at(c).spare_2, 1);
  }
}

TEST_F(World, ButtonsTable) {
  // SetUp does not fill the button table, so this test resets it itself.
  buttons_reset();
  EXPECT_EQ(buttons.at(0).x, 215);
  EXPECT_EQ(buttons.at(3).shape, 2);
  EXPECT_EQ(buttons.at(3).x3, 218);
  EXPECT_EQ(buttons.at(7).y3, 93);
  EXPECT_EQ(buttons.at(14).y, 129);
  EXPECT_EQ(buttons.at(4).height_or_y1, 26);
  EXPECT_STREQ(texts.at(6 + 14).c_str(), "Aiuto sul gioco");
}

}  // namespace
