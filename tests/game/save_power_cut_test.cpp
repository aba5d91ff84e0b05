// Power cuts during a save. The process is stopped before each step of the save in turn (every
// write, the flush of the file, the rename, the flush of the folder), and at the stop every
// file written since its last flush loses its data, as the page cache does when the batteries
// are pulled. Whatever the stop, the save file on disk is the complete old save or the complete
// new one, and the game loads it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "files/files.h"
#include "game/game.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int kCutStatus = 77;

Bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stopping point and what has been written but not flushed (by inode).
long g_stop_at = 0;
long g_steps = 0;
std::set<ino_t> g_unflushed;

ino_t inode_of_path(const char* path) {
  struct stat info;
  return path != nullptr && stat(path, &info) == 0 ? info.st_ino : 0;
}

// The cut: every unflushed file in the working folder loses what it holds.
[[noreturn]] void cut_power() {
  for (const auto& entry : fs::directory_iterator(".")) {
    if (g_unflushed.count(inode_of_path(entry.path().c_str())) != 0) {
      fs::resize_file(entry.path(), 0);
    }
  }
  _exit(kCutStatus);
}

void stop_at_step(FileStep step, int fd, const char* path) {
  if (++g_steps == g_stop_at) cut_power();
  struct stat info;
  if (step == FileStep::write && fd >= 0 && fstat(fd, &info) == 0) g_unflushed.insert(info.st_ino);
  if (step == FileStep::flush) g_unflushed.erase(inode_of_path(path));
}

class SavePowerCut : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    ASSERT_FALSE(dir_.path().empty());
    fs::current_path(dir_.path());
    dimension_tables();
    load_texts();
  }
  void TearDown() override {
    set_file_step_hook(nullptr);
    fs::current_path(old_dir_);
  }
  // The world as it is, as the save would write it.
  static Bytes image() {
    Bytes bytes(kSaveSize);
    save_image(bytes.data());
    return bytes;
  }
  fs::path old_dir_;
  test_support::TempFolder dir_{"quorvex_power_cut"};
};

TEST_F(SavePowerCut, TheSaveOnDiskIsAlwaysTheOldOrTheNewOneWhole) {
  room_no = 8;
  world_reset();
  save_game();
  const Bytes old_save = read_file("quorvex.sav");
  ASSERT_EQ(old_save, image());

  // The game moves on: the new save differs from the old one.
  rooms.at(0).open = 1;
  objects.at(6).present = 0;
  room_no = 4;
  const Bytes new_save = image();
  ASSERT_NE(new_save, old_save);

  long stop = 1;
  int cuts = 0;
  for (; stop < 1000; ++stop) {
    SCOPED_TRACE("stopped before step " + std::to_string(stop));
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      g_stop_at = stop;
      set_file_step_hook(stop_at_step);
      save_game();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const Bytes on_disk = read_file("quorvex.sav");
    EXPECT_TRUE(on_disk == old_save || on_disk == new_save)
        << "the save on disk holds " << on_disk.size() << " bytes of neither save";

    // The game loads whatever survived, as CONTINUA would over a fresh world.
    room_no = 8;
    world_reset();
    load_game();
    EXPECT_EQ(room_no, on_disk == new_save ? 4 : 8);
    EXPECT_EQ(rooms.at(0).open, on_disk == new_save ? 1 : 0);

    if (WEXITSTATUS(status) == 0) break;  // the save ran to its end before this step
    ASSERT_EQ(WEXITSTATUS(status), kCutStatus);
    ++cuts;
    // Back to the old save for the next cut, as the card held it before.
    std::remove("quorvex.sav.tmp");
    std::ofstream(dir_.file("quorvex.sav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(old_save.data()),
               static_cast<std::streamsize>(old_save.size()));
    // The world of the new save again, for the next try.
    rooms.at(0).open = 1;
    objects.at(6).present = 0;
    room_no = 4;
  }
  // The bytes in one write, then the flush of the file, the rename and the flush of the folder.
  EXPECT_EQ(cuts, 4);
  EXPECT_EQ(read_file("quorvex.sav"), new_save);
  EXPECT_FALSE(fs::exists("quorvex.sav.tmp"));
}

}  // namespace
