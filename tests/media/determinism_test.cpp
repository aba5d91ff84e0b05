// Two runs of the generator write the same bytes: the media depend on nothing but the
// source (no clock, no unseeded randomness, no time stamps in the files).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "media/media_test_util.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(MediaGenerator, TwoRunsAreByteIdentical) {
  const fs::path exe = media_test::mediagen_exe();
  if (!fs::exists(exe)) GTEST_SKIP() << "mediagen not built at " << exe;
  const test_support::TempFolder folder("quorvex_media");
  ASSERT_FALSE(folder.path().empty());
  const fs::path root = folder.path();
  const fs::path a = root / "a", b = root / "b";
  for (const fs::path& out : {a, b}) {
    std::string cmd = "'" + exe.string() + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  for (const std::string& rel : media_test::generated_files()) {
    std::vector<uint8_t> x = media_test::read_bytes(a / rel), y = media_test::read_bytes(b / rel);
    EXPECT_FALSE(x.empty()) << rel << " was not written";
    EXPECT_EQ(x, y) << rel << " differs between runs";
  }
  // Nothing but the listed files, and no temporary files left behind.
  size_t count = 0;
  for (const auto& e : fs::recursive_directory_iterator(a)) count += e.is_regular_file();
  EXPECT_EQ(count, media_test::generated_files().size());
}

TEST(MediaGenerator, RefusesAMissingArgument) {
  const fs::path exe = media_test::mediagen_exe();
  if (!fs::exists(exe)) GTEST_SKIP() << "mediagen not built at " << exe;
  std::string cmd = "'" + exe.string() + "' 2>/dev/null";
  int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 2);
}

}  // namespace
