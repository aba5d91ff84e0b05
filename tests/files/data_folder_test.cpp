// The program's data folder: relative names written go there, reads look there first and then in
// the program folder (the working directory); without a data folder (the console) every name
// stays as the program gave it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/commands.h"
#include "files/files.h"
#include "files_test_support.h"

namespace {

using files_test::bytes_of;
using files_test::read_bytes;
using files_test::WorkFolder;
using files_test::write_bytes;

// The null board with a data folder, as the desktop's emulated board has one.
class DataFolderBoard : public NullBoard {
 public:
  DataFolderBoard(std::string sd, std::string data) : NullBoard(std::move(sd)), data_(data) {}
  std::string save_folder() override { return data_; }

 private:
  std::string data_;
};

class DataFolder : public testing::Test {
 protected:
  void SetUp() override {
    data_ = folder_.path() + "/data";
    std::filesystem::create_directory(data_);
    hw::install_board(std::make_unique<DataFolderBoard>(folder_.sd(), data_));
  }
  void TearDown() override { close_all_channels(); }
  WorkFolder folder_;
  std::string data_;
};

TEST(DataFolderNone, NamesStayAsGiven) {
  WorkFolder folder;  // its board names no data folder, as the console's
  write_bytes("score.txt", bytes_of("1"));
  EXPECT_EQ(data_path_for_writing("score.txt"), "score.txt");
  EXPECT_EQ(data_path_for_reading("score.txt"), "score.txt");
  EXPECT_EQ(data_path_for_reading("missing.txt"), "missing.txt");
}

TEST_F(DataFolder, ResolvesRelativeNamesOnly) {
  write_bytes(data_ + "/Score.TXT", bytes_of("data"));
  write_bytes("score.txt", bytes_of("program"));
  write_bytes("only_here.txt", bytes_of("program"));
  struct Case {
    const char* name;
    std::string reading;
    std::string writing;
  };
  const Case cases[] = {
      {"score.txt", data_ + "/Score.TXT", data_ + "/score.txt"},  // any letter case, data first
      {"only_here.txt", "only_here.txt", data_ + "/only_here.txt"},
      {"missing.txt", "missing.txt", data_ + "/missing.txt"},
      {"/abs/x.txt", "/abs/x.txt", "/abs/x.txt"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(data_path_for_reading(c.name), c.reading);
    EXPECT_EQ(data_path_for_writing(c.name), c.writing);
  }
}

TEST_F(DataFolder, ChannelsWriteThereAndReadItBack) {
  write_bytes("hiscore.txt", bytes_of("program folder's"));
  ASSERT_EQ(CHANNELOPEN(1, "hiscore.txt", 0), 1.0);
  CHANNELPUTTEXT(1, "mine");
  CHANNELCLOSE(1);
  // The program folder's file is untouched; the new one lies in the data folder.
  EXPECT_EQ(read_bytes("hiscore.txt"), bytes_of("program folder's"));
  EXPECT_EQ(read_bytes(data_ + "/hiscore.txt"), bytes_of("mine"));
  EXPECT_EQ(FILESIZE("hiscore.txt"), 4.0);
  EXPECT_EQ(FILEEXISTS("HISCORE.TXT"), 1.0);
  ASSERT_EQ(CHANNELOPEN(2, "hiscore.txt", 1), 1.0);
  Number byte = 0;
  CHANNELGETBYTE(2, byte);
  EXPECT_EQ(byte, 'm');
}

TEST_F(DataFolder, ReadsFallBackToTheProgramFolder) {
  write_bytes("level1.dat", bytes_of("shipped"));
  EXPECT_EQ(FILEEXISTS("level1.dat"), 1.0);
  EXPECT_EQ(FILESIZE("level1.dat"), 7.0);
  EXPECT_EQ(FILEEXISTS("level2.dat"), 0.0);
}

}  // namespace
