// quorvex-tool picture, run as a process on pictures made here.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "render/picture_fixtures.h"
#include "render/render.h"
#include "support/tool_run.h"

using namespace render_test;

namespace {

using tool_test::tool_path;
using tool_test::ToolRun;

// quorvex-tool picture with `args`, run in the test's folder.
ToolRun run_tool(const TempFolder& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"picture"};
  argv.insert(argv.end(), args.begin(), args.end());
  // The "picture" subcommand goes first, so callers pass only its own arguments, and the run's
  // working folder is the test's temporary folder.
  return tool_test::run_tool(dir.path(), argv);
}

class PictureToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here, before the body runs, turns a missing tool binary into a skipped test instead
    // of a failure.
    if (!std::filesystem::exists(tool_path())) GTEST_SKIP() << "quorvex-tool not built";
  }
  TempFolder dir;
};

TEST_F(PictureToolTest, ReportsSizeAndTransparency) {
  PngFixture s;
  s.width = 3;
  s.rows = {{255, 0, 128, 1, 2, 3, 4, 5, 6}};
  std::string png = dir.file("p.png");
  ASSERT_TRUE(write_png(png, s));
  // With no --key, the first pixel (255, 0, 128) matches the default sprite key, so the picture is
  // reported transparent.
  ToolRun keyed = run_tool(dir, {png});
  EXPECT_EQ(keyed.status, 0);
  EXPECT_EQ(keyed.out, "3x1 transparent\n");
  // --key 4,5,6 matches the third pixel instead, so the result stays transparent; 9,9,9 matches no
  // pixel.
  ToolRun other_key = run_tool(dir, {png, "--key", "4,5,6"});
  EXPECT_EQ(other_key.out, "3x1 transparent\n");
  ToolRun no_match = run_tool(dir, {png, "--key", "9,9,9"});
  EXPECT_EQ(no_match.out, "3x1 opaque\n");
}

TEST_F(PictureToolTest, RefusesWhatTheEngineRefuses) {
  PngFixture ga;
  ga.colour_type = PNG_COLOR_TYPE_GRAY_ALPHA;
  ga.rows = {{1, 255}};
  std::string png = dir.file("ga.png");
  ASSERT_TRUE(write_png(png, ga));
  ToolRun run = run_tool(dir, {png});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  // rfind with position 0 checks only a prefix, so the error line must start with "refused: ".
  EXPECT_EQ(run.err.rfind("refused: ", 0), 0u) << run.err;
  ToolRun missing = run_tool(dir, {dir.file("none.png")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("refused: "), std::string::npos);
  // A key with only two components is a usage error and exits with status 2, apart from refusal's
  // status 1.
  EXPECT_EQ(run_tool(dir, {png, "--key", "1,2"}).status, 2);
}

TEST_F(PictureToolTest, OutWritesTheRgb565Result) {
  PngFixture s;
  s.width = 2;
  s.rows = {{255, 255, 255, 7, 7, 7}};
  std::string png = dir.file("p.png"), bmp = dir.file("o.bmp");
  ASSERT_TRUE(write_png(png, s));
  ToolRun run = run_tool(dir, {png, "--out", bmp});
  ASSERT_EQ(run.status, 0);
  RgbaImage back;
  ASSERT_EQ(read_bmp(back, bmp.c_str(), kNoKey), 1);
  // 255 keeps its top 5 red bits, and 31 << 3 gives 248; green keeps 6 bits, and 63 << 2 gives
  // 252.
  EXPECT_EQ(back.bytes[0], 248);  // white through RGB565
  EXPECT_EQ(back.bytes[1], 252);
  EXPECT_EQ(back.bytes[4], 0);  // 7 has no bits above the lowest three
}

}  // namespace
