// Saving and loading through the file channels, in a scratch folder: the save replaces the old
// file only when complete and leaves no temporary file behind; a good file loads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/game.h"
#include "support/temp_folder.h"

namespace {

// If the file cannot be opened, the stream yields no characters, so a missing save reads as an
// empty vector.
std::vector<uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test runs with the scratch folder as its working folder, so the relative save names land
// there.
class SaveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = std::filesystem::current_path();
    ASSERT_FALSE(dir_.path().empty());
    std::filesystem::current_path(dir_.path());
    dimension_tables();
    load_texts();
    room_no = 8;
    world_reset();
  }
  // Restoring the old folder keeps later tests from running inside this test's scratch folder.
  void TearDown() override { std::filesystem::current_path(old_dir_); }
  std::filesystem::path old_dir_;
  test_support::TempFolder dir_{"quorvex_save"};
};

// The old file has a different length, so matching the expected bytes shows that the save replaces
// it entirely instead of overwriting its start.
TEST_F(SaveFile, SaveWritesTheImageAndRemovesTheTemporary) {
  {
    std::ofstream old("quorvex.sav", std::ios::binary);
    old << "an older save of another length";
  }
  rooms.at(0).open = 1;
  room_no = 1;
  save_game();
  std::vector<uint8_t> expected(kSaveSize);
  save_image(expected.data());
  EXPECT_EQ(read_file("quorvex.sav"), expected);
  EXPECT_FALSE(std::filesystem::exists("quorvex.sav.tmp"));
  // Saving again without a change gives the same bytes.
  save_game();
  EXPECT_EQ(read_file("quorvex.sav"), expected);
}

TEST_F(SaveFile, LoadRestoresTheSavedWorld) {
  objects.at(6).present = 1;
  objects.at(6).room = 255;
  characters.at(2).gift_object = 0;
  carried_count = 1;
  carried_1 = 6;
  room_no = 15;
  save_game();

  // The world is reset and set back to room 8 before loading, so every checked value must come
  // from the file.
  world_reset();
  room_no = 8;
  load_game();
  EXPECT_EQ(room_no, 15);
  EXPECT_EQ(carried_count, 1);
  EXPECT_EQ(carried_1, 6);
  EXPECT_EQ(objects.at(6).room, 255);
  EXPECT_EQ(characters.at(2).gift_object, 0);
}

TEST_F(SaveFile, LongerFileLoadsAndIgnoresTheRest) {
  room_no = 5;
  std::vector<uint8_t> bytes(kSaveSize);
  save_image(bytes.data());
  // Forty 0xAB bytes follow a valid image; room 5 must come from the first kSaveSize bytes.
  bytes.resize(kSaveSize + 40, 0xAB);
  {
    std::ofstream out("quorvex.sav", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  room_no = 8;
  load_game();
  EXPECT_EQ(room_no, 5);
}

}  // namespace
