// Frame presentation: pacing on the virtual clock, the late-frame rule, the state after a frame,
// the backdrop, and the displayed buffer.
#include <gtest/gtest.h>

#include <vector>

#include "input/input.h"
#include "render/picture_fixtures.h"
#include "render/render_fixture.h"

using namespace render_test;

namespace {

using FrameTest = RenderTest;

TEST_F(FrameTest, FramePeriodFromTheRate) {
  FRAMERATE(60);
  EXPECT_DOUBLE_EQ(r->frame_period, 1000.0 / 60);
  FRAMERATE(0);
  EXPECT_EQ(r->frame_period, 2.0);
  FRAMERATE(-5);
  EXPECT_EQ(r->frame_period, 2.0);
  FRAMERATE(25.9);  // truncated
  EXPECT_DOUBLE_EQ(r->frame_period, 40.0);
  FRAMERATE(60);
}

TEST_F(FrameTest, PresentFrameWaitsForTheFrameTimeAndNeverReturnsZero) {
  FRAMERATE(60);
  r->next_frame_time = r->renderer_clock() + 5.0;
  Number waited = r->present_frame();
  EXPECT_GE(waited, 1.0);
  Number now = r->renderer_clock();
  EXPECT_GE(now, r->next_frame_time - 1000.0 / 60);
  // On time: the next frame time moved by exactly one period.
  Number before = r->next_frame_time;
  r->present_frame();
  EXPECT_DOUBLE_EQ(r->next_frame_time, before + 1000.0 / 60);
}

TEST_F(FrameTest, ALateFrameIsNotMadeUp) {
  FRAMERATE(60);
  const Number period = 1000.0 / 60;
  r->next_frame_time = r->renderer_clock() - 10.5 * period;  // several periods late
  Number waited = r->present_frame();
  EXPECT_LT(waited, 2.0);  // shown at once
  Number now = r->renderer_clock();
  EXPECT_GT(r->next_frame_time, now - 1.0);
  EXPECT_LE(r->next_frame_time - now, period);
  // Hours behind (a paused process) still ends at once.
  r->next_frame_time = r->renderer_clock() - 3.6e6;
  r->present_frame();
  EXPECT_LE(r->next_frame_time - r->renderer_clock(), period);
}

TEST_F(FrameTest, PresentFrameShowsTheBackBufferAndStartsBlack) {
  auto& board = test_board();
  FILLBOX(0, 0, 10, 10, 0xFFFFFF);
  CLIPAREA(50, 50, 10, 10);
  BLENDLEVEL(0.5);
  PRESENTFRAME();
  const uint16_t* shown = board.displayed_frame();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown[0], 0xFFFF);
  EXPECT_EQ(shown[9 * 320 + 9], 0xFFFF);
  EXPECT_EQ(shown[10 * 320 + 10], 0);
  // The new back buffer is the other framebuffer, black; drawing state is back to plain.
  EXPECT_NE(gp2x_video().back_virtual, shown);
  EXPECT_EQ(count_not(0), 0);
  EXPECT_EQ(gp2x_video().blend_level, 0);
  EXPECT_EQ(gp2x_video().clip_x, 0);
  EXPECT_EQ(gp2x_video().clip_width, 320);
  EXPECT_EQ(gp2x_video().clip_height, 240);
  EXPECT_EQ(r->colour_level, 1.0f);
}

TEST_F(FrameTest, FrameDurationModeAndScreenSize) {
  frame_timer().current_frame = frame_timer().previous_frame = 1234.0;
  EXPECT_EQ(FRAMEDURATION(), 1.0);
  PRESENTFRAME();
  PRESENTFRAME();
  EXPECT_GT(FRAMEDURATION(), 0.0);
  r->set_mode_flag();
  EXPECT_EQ(RENDERERMODE(), 1.0);
  r->clear_mode_flag();
  EXPECT_EQ(RENDERERMODE(), 0.0);
  Number w = 0, h = 0;
  SCREENDIMENSIONS(w, h);
  EXPECT_EQ(w, 320.0);
  EXPECT_EQ(h, 240.0);
}

TEST_F(FrameTest, EveryFrameStartsWithTheBackdropUntilClearFrame) {
  TempFolder dir;
  PngFixture s;
  s.width = 2;
  s.height = 1;
  s.rows = {{255, 255, 255, 0, 0, 255}};
  std::string path = dir.file("back.png");
  ASSERT_TRUE(write_png(path, s));
  LOADBACKDROP(path.c_str());
  EXPECT_EQ(pixel(0, 0), 0xFFFF);  // drawn at once
  EXPECT_EQ(pixel(1, 0), 0x001F);
  PRESENTFRAME();
  EXPECT_EQ(pixel(0, 0), 0xFFFF);  // the new back buffer starts with it
  EXPECT_EQ(pixel(1, 0), 0x001F);
  EXPECT_EQ(pixel(2, 0), 0);
  PRESENTFRAME();
  EXPECT_EQ(pixel(1, 0), 0x001F);
  CLEARFRAME();
  EXPECT_EQ(count_not(0), 0);
  PRESENTFRAME();
  EXPECT_EQ(count_not(0), 0);
  // A backdrop that cannot be read leaves none and a black buffer.
  FILLBOX(0, 0, 4, 4, 0xFFFFFF);
  LOADBACKDROP(dir.file("missing.png").c_str());
  EXPECT_EQ(count_not(0), 0);
  EXPECT_EQ(r->extra_surfaces[0].pixels, nullptr);
}

TEST_F(FrameTest, CaptureBackdropAndFade) {
  FILLBOX(0, 0, 320, 240, 0x808080);
  CAPTUREBACKDROP();
  PRESENTFRAME();
  EXPECT_EQ(pixel(100, 100), 0x8410);
  TempFolder dir;
  PngFixture s;
  // Light gray: white would equal the backdrop's key (0xFFFF), which blended drawing skips.
  s.rows = {{200, 200, 200}};
  std::string path = dir.file("light.png");
  ASSERT_TRUE(write_png(path, s));
  // 1.5 seconds of the virtual clock, frame by frame; ends on the new backdrop.
  struct Recorder : hw::Frontend {
    std::vector<uint16_t> seen;
    void present(const uint16_t* rgb565, int, int) override { seen.push_back(rgb565[0]); }
    void poll(hw::EmulatedInput&) override {}
  } recorder;
  test_board().set_frontend(&recorder);
  FADEBACKDROP(path.c_str());
  test_board().set_frontend(nullptr);
  // About 90 frames at 60 a second, the first mostly the old gray (0.9 of it plus 0.1 of the
  // new picture), the green field growing towards the new picture's.
  EXPECT_GT(recorder.seen.size(), 80u);
  EXPECT_LT(recorder.seen.size(), 100u);
  ASSERT_FALSE(recorder.seen.empty());
  auto green = [](uint16_t p) { return (p >> 5) & 63; };
  EXPECT_EQ(green(recorder.seen.front()), ((32 * 229) >> 8) + ((50 * 25) >> 8));
  EXPECT_EQ(recorder.seen.back(), 0xCE59);
  for (size_t i = 1; i < recorder.seen.size(); ++i)
    EXPECT_GE(green(recorder.seen[i]) + 1, green(recorder.seen[i - 1])) << i;  // rounding
  EXPECT_GT(green(recorder.seen[recorder.seen.size() / 2]), green(recorder.seen.front()));
  EXPECT_EQ(pixel(0, 0), 0xCE59);
  EXPECT_EQ(pixel(1, 0), 0);
  EXPECT_EQ(test_board().displayed_frame()[0], 0xCE59);
  EXPECT_EQ(r->extra_surfaces[1].pixels, nullptr);
  EXPECT_EQ(r->extra_surfaces[2].pixels, nullptr);
  CLEARFRAME();
}

// Holds both volume buttons down.
class VolumeButtons : public hw::Frontend {
 public:
  void present(const uint16_t*, int, int) override {}
  void poll(hw::EmulatedInput& input) override {
    input.buttons = hw::kButtonVolUp | hw::kButtonVolDown;
  }
};

// With the escape flag on, both volume buttons end the program at the next frame instead of
// presenting it; with it off the frame is presented.
TEST_F(FrameTest, ExitCombinationEndsTheProgramWhileTheEscapeFlagIsOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto hold_volume = [] {
    static VolumeButtons buttons;
    test_board().set_frontend(&buttons);
    set_input_device(new Gp2xInput());
    input_device()->open_devices();
  };
  EXPECT_EXIT(
      {
        hold_volume();
        escape_ends() = 1;
        PRESENTFRAME();
        std::fprintf(stderr, "presented\n");
        std::_Exit(7);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        hold_volume();
        escape_ends() = 0;
        PRESENTFRAME();
        std::_Exit(7);
      },
      testing::ExitedWithCode(7), "");
}

}  // namespace
