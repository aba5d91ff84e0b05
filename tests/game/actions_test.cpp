// The actions that need no window: moving, taking, looking, talking, and the use and drop
// rules once the object window has given a carry slot.
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"

namespace {

class Actions : public ::testing::Test {
 protected:
  // The message lines are blanked after world_reset, so the first checks in a test see only what
  // that test's own actions wrote.
  void SetUp() override {
    dimension_tables();
    load_texts();
    buttons_reset();
    room_no = 8;
    world_reset();
    clear_message();
  }
  static void clear_message() {
    // The tests call this between actions, so a later check cannot match a line left over from an
    // earlier action.
    for (int32_t i = 0; i < 4; ++i) message.at(i) = "";
  }
  // Both helpers convert to std::string, so EXPECT_EQ compares the characters and not two
  // pointers.
  static std::string msg(int32_t i) { return message.at(i).c_str(); }
  static std::string text(Number i) { return texts(i).c_str(); }
  // Runs an action through the game loop's own dispatch; only the buttons that open no window.
  static void act(int32_t button) {
    // Buttons 1, 3, 5 and 7 move (north, west, east and south, as go maps them), 9 takes, 12 looks
    // and 13 talks; any other number fails the test.
    switch (button) {
      case 1:
      case 3:
      case 5:
      case 7:
      case 9:
      case 12:
      case 13:
        run_action(button);
        break;
      default:
        // FAIL() returns from act only, so the test goes on running after the failure is recorded.
        FAIL() << "not a window-free action";
    }
  }
  // Each letter of the path is one move: N, E and S, with any other letter taken as west; a move
  // that leaves the room unchanged stops the walk through ASSERT_NE and reports the whole path.
  static void go(const char* path) {
    for (const char* p = path; *p; ++p) {
      const Number before = room_no;
      // Example: go("SE") from room 8 presses 7 and then 5, and the caller's comment places the
      // result in room 13.
      act(*p == 'N' ? 1 : *p == 'E' ? 5 : *p == 'S' ? 7 : 3);
      ASSERT_NE(room_no, before) << path;
    }
  }
};

TEST_F(Actions, MoveWithoutExitIsRefusedWithDescription) {
  act(5);  // no exit east from Santa's study
  EXPECT_EQ(msg(0), "Vai a Est");
  EXPECT_EQ(msg(1), "Non puoi andare a Est-");
  EXPECT_EQ(msg(2), text(40));
  EXPECT_EQ(room_no, 8);
}

// West of room 11 is room 10, whose barrier the puzzle test opens; until then texts 63 and 64
// replace the move.
TEST_F(Actions, MoveIntoBarredRoomShowsBarrierAndStays) {
  room_no = 11;
  act(3);
  EXPECT_EQ(msg(0), "Vai a Ovest");
  EXPECT_EQ(msg(1), text(63));
  EXPECT_EQ(msg(2), text(64));
  EXPECT_EQ(room_no, 11);
}

TEST_F(Actions, MoveChangesRoomAndShowsItsDescription) {
  act(1);
  EXPECT_EQ(room_no, 4);
  EXPECT_EQ(msg(0), "Vai a Nord");
  EXPECT_EQ(msg(1), text(51));
  EXPECT_EQ(msg(2), "");
}

// Once the sweets (object 0) are taken, their room becomes 255; looking then gives text 41 and
// taking again gives text 76.
TEST_F(Actions, TakeLookAndTheThreeObjectLimit) {
  act(12);
  EXPECT_EQ(msg(1), text(80));  // the sweets lie in the study
  act(9);
  EXPECT_EQ(msg(0), "Prendo");
  EXPECT_EQ(msg(1), "Dolciumi");
  EXPECT_EQ(carried_count, 1);
  EXPECT_EQ(carried_1, 0);
  EXPECT_EQ(objects.at(0).room, 255);
  act(12);
  EXPECT_EQ(msg(1), text(41));
  act(9);
  EXPECT_EQ(msg(1), text(76));

  go("SE");  // room 13: the branch
  act(9);
  go("E");  // room 14: the strawberries
  act(9);
  EXPECT_EQ(carried_count, 3);
  EXPECT_EQ(carried_3, 5);
  // A fourth object: refused, and it stays where it lies.
  objects.at(3).room = 14;
  act(9);
  EXPECT_EQ(msg(0), "Prendo");
  EXPECT_EQ(msg(1), text(75));
  EXPECT_EQ(objects.at(3).room, 14);
  EXPECT_EQ(carried_count, 3);
}

// The key (object 6) cannot be taken until the first talk sets its present flag with text 99; a
// second talk gives only text 98.
TEST_F(Actions, ElfGivesTheKeyOnceThenTakeFindsIt) {
  room_no = 15;
  act(9);
  EXPECT_EQ(msg(1), text(76));  // the key does not exist yet
  act(13);
  EXPECT_EQ(msg(0), "Parlo");
  EXPECT_EQ(msg(1), text(99));
  EXPECT_EQ(objects.at(6).present, 1);
  act(13);
  EXPECT_EQ(msg(1), text(98));
  act(9);
  EXPECT_EQ(msg(1), "Chiave");
  EXPECT_EQ(carried_1, 6);
}

TEST_F(Actions, TalkToNobody) {
  room_no = 5;
  act(13);
  EXPECT_EQ(msg(1), text(103));
}

// Each used object opens one barrier: the key from room 1 opens room 0, the crowbar from room 11
// opens room 10, and the herring from room 7 opens room 3. After each use the slot is empty (99)
// again.
TEST_F(Actions, PuzzlesOpenTheirBarriersAndUseUpTheObject) {
  room_no = 15;
  act(13);
  act(9);
  room_no = 1;
  clear_message();
  // use_carried_slot is where the object window's choice leads; calling it directly skips the
  // window.
  use_carried_slot(1);
  EXPECT_EQ(msg(0), "Uso");
  EXPECT_EQ(msg(1), text(100));
  EXPECT_EQ(rooms.at(0).open, 1);
  EXPECT_EQ(objects.at(6).present, 0);
  EXPECT_EQ(carried_count, 0);
  EXPECT_EQ(carried_1, 99);

  act(3);
  EXPECT_EQ(room_no, 0);
  act(9);  // the crowbar
  room_no = 11;
  clear_message();
  use_carried_slot(1);
  EXPECT_EQ(msg(1), text(102));
  EXPECT_EQ(rooms.at(10).open, 1);

  act(3);
  act(9);  // the herring
  EXPECT_EQ(carried_1, 4);
  room_no = 7;
  clear_message();
  use_carried_slot(1);
  EXPECT_EQ(msg(1), text(101));
  EXPECT_EQ(rooms.at(3).open, 1);
  act(1);
  EXPECT_EQ(room_no, 3);
}

// A use that opens nothing leaves the object carried, and the count stays 1.
TEST_F(Actions, UsingAnObjectThatOpensNothing) {
  room_no = 13;
  act(9);  // Ramo
  clear_message();
  use_carried_slot(1);
  EXPECT_EQ(msg(0), "Uso Ramo");
  EXPECT_EQ(msg(1), "Non posso usarlo qui!");
  EXPECT_EQ(carried_count, 1);
  // The licence anywhere but the study is refused the same way.
  objects.at(3).room = 13;
  act(9);
  clear_message();
  use_carried_slot(2);
  EXPECT_EQ(msg(0), "Uso Patente");
  EXPECT_EQ(msg(1), text(94));
}

// Slots 1 to count hold objects 0, 1 and 2; removing one moves the later slots down and marks the
// last one 99. For example, count 3 and slot 2 leaves 0, 2, 99. The removed object lies in room 5
// afterwards.
TEST_F(Actions, RemovingCarrySlotsClosesTheGap) {
  const struct {
    Number count;
    Number slot;
    Number after[3];
  } cases[] = {
      {1, 1, {99, 99, 99}}, {2, 1, {1, 99, 99}}, {2, 2, {0, 99, 99}},
      {3, 1, {1, 2, 99}},   {3, 2, {0, 2, 99}},  {3, 3, {0, 1, 99}},
  };
  for (const auto& c : cases) {
    world_reset();
    room_no = 5;
    carried_count = c.count;
    carried_1 = 0;
    carried_2 = c.count >= 2 ? 1 : 99;
    carried_3 = c.count >= 3 ? 2 : 99;
    // The object is read before the removal, because afterwards its slot no longer holds it.
    const Number object = carried_object(c.slot);
    remove_carry_slot(c.slot, 0);
    EXPECT_EQ(carried_count, c.count - 1);
    EXPECT_EQ(carried_1, c.after[0]) << c.count << "/" << c.slot;
    EXPECT_EQ(carried_2, c.after[1]) << c.count << "/" << c.slot;
    EXPECT_EQ(carried_3, c.after[2]) << c.count << "/" << c.slot;
    EXPECT_EQ(objects(object).room, 5);
  }
}

// Looking in room 5 after the drop shows text 80, the same text the sweets give in the study.
TEST_F(Actions, DropLaysTheObjectDown) {
  act(9);
  room_no = 5;
  clear_message();
  drop_carried_slot(1);
  EXPECT_EQ(msg(0), "Ho lasciato l'oggetto");
  EXPECT_EQ(msg(1), "");
  EXPECT_EQ(objects.at(0).room, 5);
  act(12);
  EXPECT_EQ(msg(1), text(80));
}

// With empty pockets the drop is refused at once with text 77.
TEST_F(Actions, DropRefusals) {
  clear_message();
  action_drop();
  EXPECT_EQ(msg(0), "Lascio");
  EXPECT_EQ(msg(1), text(77));
  act(9);
  room_no = 15;  // the key lies here, not yet existing
  clear_message();
  action_drop();
  // In room 15 the refusal comes before any window opens: dropping stays 0 and the sweets stay
  // carried.
  EXPECT_EQ(msg(1), text(78));
  EXPECT_EQ(dropping, 0);
  EXPECT_EQ(carried_count, 1);
}

// Button 4 is missing from act's list, yet it opens no window either.
TEST_F(Actions, MapNeedsNoWindow) {
  run_action(4);
  EXPECT_EQ(msg(0), "Mappa");
  EXPECT_EQ(msg(1), text(115));
}

}  // namespace
