// Where a desktop run keeps what the program writes: --save-dir's folder, a private folder for a
// headless run and for a window without a per-user folder (never the program folder), else the
// per-user folder named after the program.
#include "host/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "host/game_files.h"

namespace {

namespace fs = std::filesystem;

// Sets (or unsets, with nullopt) an environment variable for the test's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class DataFolders : public testing::Test {
 protected:
  void SetUp() override {
    root_ =
        fs::temp_directory_path() / ("h-data-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "bin");
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(DataFolders, PerUserFolderCarriesTheProgramsName) {
  ScopedEnv data("XDG_DATA_HOME", (root_ / "share").string());
  host::DataFolders f;
  std::string error;
  ASSERT_TRUE(host::settle_data_folders("snowchase", "", false, root_.string(),
                                        (root_ / "bin").string(), f, error))
      << error;
  EXPECT_EQ(f.data, (root_ / "share" / "snowchase").string());
  EXPECT_EQ(f.shots, (root_ / "share" / "snowchase" / "screenshots").string());
  EXPECT_TRUE(fs::is_directory(f.data));
}

TEST_F(DataFolders, SaveDirWinsAndHeadlessGetsAPrivateFolder) {
  ScopedEnv data("XDG_DATA_HOME", (root_ / "share").string());
  host::DataFolders given, headless;
  std::string error;
  ASSERT_TRUE(host::settle_data_folders("snowchase", (root_ / "saves").string(), true,
                                        root_.string(), (root_ / "bin").string(), given, error));
  EXPECT_EQ(given.data, (root_ / "saves").string());
  EXPECT_TRUE(fs::is_directory(given.data));
  ASSERT_TRUE(host::settle_data_folders("snowchase", "", true, root_.string(),
                                        (root_ / "bin").string(), headless, error));
  EXPECT_NE(headless.data.find("/snowchase-data-"), std::string::npos) << headless.data;
  EXPECT_TRUE(fs::is_directory(headless.data));
  EXPECT_FALSE(fs::exists(root_ / "share" / "snowchase"));  // the player's folder untouched
}

// Without an absolute HOME or XDG_DATA_HOME a window run says so and writes to a private
// folder; a relative HOME names no folder inside the program folder, screenshots included.
TEST_F(DataFolders, NoAbsoluteHomeNeverMeansTheProgramFolder) {
  const std::string program = (root_ / "bin").string();
  for (std::optional<std::string> home :
       {std::optional<std::string>(), std::optional<std::string>("rel/home")}) {
    SCOPED_TRACE(home ? *home : "unset");
    ScopedEnv data("XDG_DATA_HOME", std::string("relative/share"));
    ScopedEnv home_env("HOME", home);
    EXPECT_EQ(host::user_data_folder("snowchase"), "");
    host::DataFolders f;
    std::string error;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(host::settle_data_folders("snowchase", "", false, program, program, f, error));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("snowchase: no per-user data folder"), std::string::npos) << said;
    ASSERT_FALSE(f.data.empty());
    EXPECT_EQ(f.data[0], '/');
    EXPECT_EQ(f.data.rfind(program, 0), std::string::npos) << f.data;
    EXPECT_EQ(f.shots.rfind(program, 0), std::string::npos) << f.shots;
    EXPECT_TRUE(fs::is_directory(f.data));
  }
}

}  // namespace
