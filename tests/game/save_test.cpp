// The saved game's bytes: the layout of the 284 bytes, and the checks that keep a damaged file
// out of the world.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/game.h"

namespace {

class SaveImage : public ::testing::Test {
 protected:
  void SetUp() override {
    dimension_tables();
    load_texts();
    room_no = 8;
    world_reset();
    dropping = 0;
  }
  std::vector<uint8_t> image() {
    std::vector<uint8_t> bytes(kSaveSize);
    save_image(bytes.data());
    return bytes;
  }
};

TEST_F(SaveImage, FreshGameAtTheOffsets) {
  const std::vector<uint8_t> b = image();
  EXPECT_EQ(b[279], 8);   // room_no
  EXPECT_EQ(b[280], 0);   // carried_count
  EXPECT_EQ(b[281], 99);  // slots
  EXPECT_EQ(b[282], 99);
  EXPECT_EQ(b[283], 99);
  EXPECT_EQ(b[278], 0);  // dropping
  // Rooms: 13 bytes each; open is the third; opened text before blocked text.
  EXPECT_EQ(b[0 * 13 + 2], 0);
  EXPECT_EQ(b[3 * 13 + 2], 0);
  EXPECT_EQ(b[10 * 13 + 2], 0);
  EXPECT_EQ(b[5 * 13 + 2], 1);
  EXPECT_EQ(b[0 * 13 + 3], 6);    // key object of the shed
  EXPECT_EQ(b[0 * 13 + 4], 100);  // opened text
  EXPECT_EQ(b[0 * 13 + 5], 46);   // blocked text
  EXPECT_EQ(b[0 * 13 + 6], 37);
  EXPECT_EQ(b[0 * 13 + 7], 36);
  EXPECT_EQ(b[15 * 13 + 0], 15);
  EXPECT_EQ(b[15 * 13 + 1], 25);
  EXPECT_EQ(b[15 * 13 + 9], 1);   // room 15 exits north
  EXPECT_EQ(b[15 * 13 + 12], 1);  // and west
  // Objects: 5 bytes each from 208.
  EXPECT_EQ(b[208 + 6 * 5 + 0], 7);
  EXPECT_EQ(b[208 + 6 * 5 + 1], 15);
  EXPECT_EQ(b[208 + 6 * 5 + 3], 93);
  EXPECT_EQ(b[208 + 6 * 5 + 4], 0);
  // Characters: 7 bytes each from 243.
  EXPECT_EQ(b[243 + 2 * 7 + 1], 15);
  EXPECT_EQ(b[243 + 2 * 7 + 2], 99);
  EXPECT_EQ(b[243 + 2 * 7 + 4], 1);
  EXPECT_EQ(b[243 + 2 * 7 + 5], 6);
  EXPECT_EQ(b[243 + 2 * 7 + 6], 98);
  EXPECT_TRUE(save_image_valid(b.data(), b.size()));
}

TEST_F(SaveImage, CarriedObjectsAndOpenedShedRoundTrip) {
  rooms.at(0).open = 1;
  objects.at(6).present = 0;
  objects.at(1).room = 255;
  carried_count = 1;
  carried_1 = 1;
  room_no = 0;
  const std::vector<uint8_t> b = image();
  EXPECT_EQ(b[208 + 1 * 5 + 1], 255);
  EXPECT_EQ(b[280], 1);
  EXPECT_EQ(b[281], 1);
  ASSERT_TRUE(save_image_valid(b.data(), b.size()));

  world_reset();
  room_no = 8;
  apply_save_image(b.data());
  EXPECT_EQ(rooms.at(0).open, 1);
  EXPECT_EQ(objects.at(6).present, 0);
  EXPECT_EQ(objects.at(1).room, 255);
  EXPECT_EQ(room_no, 0);
  EXPECT_EQ(carried_count, 1);
  EXPECT_EQ(carried_1, 1);
  EXPECT_EQ(carried_2, 99);
  EXPECT_EQ(image(), b);
}

TEST_F(SaveImage, DamagedImagesAreRefused) {
  const std::vector<uint8_t> good = image();
  const struct {
    const char* name;
    size_t offset;
    uint8_t value;
  } faults[] = {
      {"room number 200", 279, 200},
      {"room number 16", 279, 16},
      {"carried count 4", 280, 4},
      {"carried slot 50 inside the count", 281, 50},
      {"empty slot not 99", 282, 7},
      {"object room 16", 208 + 1, 16},
      {"object room 254", 208 + 1, 254},
      {"object present 2", 208 + 4, 2},
      {"room open 2", 2, 2},
      {"exit flag 3", 5 * 13 + 9, 3},
      // Exits off the 4 x 4 grid: room 0 north (the fuzzer's find: room -4 after CONTINUA),
      // room 15 south, room 3 east (would wrap into room 4), room 12 west (into room 11).
      {"room 0 exit north", 0 * 13 + 9, 1},
      {"room 15 exit south", 15 * 13 + 11, 1},
      {"room 3 exit east", 3 * 13 + 10, 1},
      {"room 12 exit west", 12 * 13 + 12, 1},
      {"key object 7", 3, 7},
      {"look text 250", 6, 250},
      {"description 130", 7, 130},
      {"object name 200", 208 + 3, 200},
      {"character talk text 250", 243 + 6, 250},
      {"character gift object 9", 243 + 2 * 7 + 5, 9},
  };
  for (const auto& f : faults) {
    std::vector<uint8_t> bad = good;
    bad[f.offset] = f.value;
    EXPECT_FALSE(save_image_valid(bad.data(), bad.size())) << f.name;
  }
}

TEST_F(SaveImage, LengthRules) {
  std::vector<uint8_t> b = image();
  EXPECT_FALSE(save_image_valid(b.data(), 0));
  EXPECT_FALSE(save_image_valid(b.data(), 283));
  EXPECT_TRUE(save_image_valid(b.data(), 284));
  b.resize(400, 0xEE);  // a longer file: the extra bytes are ignored
  EXPECT_TRUE(save_image_valid(b.data(), b.size()));
}

// Objects taken into the pockets, as the game's taking does it.
void carry(std::initializer_list<int> taken) {
  carried_count = 0;
  carried_1 = carried_2 = carried_3 = kEmptySlot;
  Number* const slots[] = {&carried_1, &carried_2, &carried_3};
  for (int o : taken) {
    objects.at(o).room = kCarriedRoom;
    objects.at(o).present = 1;
    *slots[to_signed(carried_count)] = o;
    carried_count = carried_count + 1;
  }
}

TEST_F(SaveImage, FullPocketsAreValid) {
  carry({0, 2, 5});
  std::vector<uint8_t> b = image();
  EXPECT_TRUE(save_image_valid(b.data(), b.size()));
  b[283] = 99;  // slot 3 empty although the count is 3
  EXPECT_FALSE(save_image_valid(b.data(), b.size()));
}

// The pockets and the objects must tell the same story; a file where they do not would show an
// object twice, lose one for good, or have one both carried and lying in a room.
TEST_F(SaveImage, ContradictoryPocketsAreRefused) {
  constexpr size_t kObjects = 208, kObjectSize = 5, kCount = 280, kSlot1 = 281;
  auto object_room = [&](int o) { return kObjects + o * kObjectSize + 1; };
  auto object_present = [&](int o) { return kObjects + o * kObjectSize + 4; };
  carry({0, 2});
  const std::vector<uint8_t> good = image();
  ASSERT_TRUE(save_image_valid(good.data(), good.size()));
  const struct {
    const char* name;
    std::vector<std::pair<size_t, uint8_t>> changes;
  } faults[] = {
      {"the same object in two slots", {{kSlot1 + 1, 0}}},
      {"the same object in three slots", {{kCount, 3}, {kSlot1 + 1, 0}, {kSlot1 + 2, 0}}},
      {"a carried object in no slot", {{object_room(4), 255}}},
      {"a slot's object lying in a room", {{object_room(2), 5}}},
      {"a used-up key still in a slot", {{object_present(2), 0}}},
      {"a count short of the carried objects", {{kCount, 1}, {kSlot1 + 1, 99}}},
  };
  for (const auto& f : faults) {
    std::vector<uint8_t> bad = good;
    for (const auto& [offset, value] : f.changes) bad[offset] = value;
    EXPECT_FALSE(save_image_valid(bad.data(), bad.size())) << f.name;
  }
  // A key used up keeps its carried place but is no longer present, and is in no slot.
  std::vector<uint8_t> used = good;
  used[kCount] = 1;
  used[kSlot1 + 1] = 99;
  used[object_present(2)] = 0;
  EXPECT_TRUE(save_image_valid(used.data(), used.size()));
}

}  // namespace
