// What the mixer really sends to the audio device: SDL's `disk` driver writes every mixed buffer
// to a file (signed 16-bit little-endian stereo at 44100 Hz, as the device was opened), which a
// test reads once the device is closed. The driver keeps real time, so the sounds are short.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/files_test_support.h"
#include "sound_test_support.h"

namespace {

using namespace sound_test;

class MixedOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = std::make_unique<files_test::WorkFolder>();
    raw_ = work_->path() + "/mixed.raw";
    driver_ = std::make_unique<ScopedEnv>("SDL_AUDIODRIVER", "disk");
    file_ = std::make_unique<ScopedEnv>("SDL_DISKAUDIOFILE", raw_);
    sound_start();
    ASSERT_TRUE(sound_objects().device->is_open()) << SDL_GetError();
    Mix_SetPostMix(count_mixed, nullptr);
  }
  void TearDown() override {
    close_device();
    file_.reset();
    driver_.reset();
    work_.reset();
  }

  void close_device() {
    Mix_SetPostMix(nullptr, nullptr);
    sound_free_music();
    sound_shutdown();
  }
  // Closes the device and reads what was mixed.
  std::vector<Frame> output() {
    close_device();
    return frames_of(read_file(raw_));
  }
  // Lets the mixer run on for `frames` more frames.
  static void mix_on(uint64_t frames) {
    const uint64_t until = mixed_frames() + frames;
    ASSERT_TRUE(wait_until([&] { return mixed_frames() >= until; }));
  }

  std::unique_ptr<files_test::WorkFolder> work_;
  std::string raw_;
  std::unique_ptr<ScopedEnv> driver_, file_;
};

size_t first_sound(const std::vector<Frame>& frames, size_t from = 0) {
  while (from < frames.size() && frames[from].left == 0 && frames[from].right == 0) ++from;
  return from;
}

// How many frames from `start` on carry `expected(i)` on both channels.
template <typename Expected>
size_t matching_run(const std::vector<Frame>& frames, size_t start, size_t limit,
                    Expected expected) {
  size_t n = 0;
  while (start + n < frames.size() && n < limit && frames[start + n].left == expected(n) &&
         frames[start + n].right == expected(n)) {
    ++n;
  }
  return n;
}

// The square at full amplitude 10000, played at half volume and then at full volume: each play
// is the square sample for sample at amplitude x chunk volume / 128, then silence.
TEST_F(MixedOutput, SoundsArriveSampleForSampleAtTheVolumeAsked) {
  Square wave;
  wave.frames = 11025;  // 0.25 s
  write_file("square.wav", wav_bytes(wave));
  SOUNDLOAD("square.wav", 3, 0);
  const double volumes[] = {0.5, 1.0};
  for (double volume : volumes) {
    const Number handle = SOUNDPLAY(3, 0, volume);
    EXPECT_EQ(handle, 768);
    EXPECT_EQ(SOUNDBUSY(handle), 1);
    ASSERT_TRUE(wait_until([&] { return SOUNDBUSY(handle) == 0; }));
    mix_on(2048);  // some silence after it
  }
  const std::vector<Frame> frames = output();

  size_t at = 0;
  for (int16_t level : {int16_t(5000), int16_t(10000)}) {
    at = first_sound(frames, at);
    ASSERT_LT(at, frames.size()) << "no sound at level " << level;
    Square heard = wave;
    heard.amplitude = level;
    const size_t run = matching_run(frames, at, frames.size(),
                                    [&](size_t i) { return heard.at(static_cast<int>(i)); });
    EXPECT_EQ(run, size_t(wave.frames)) << "level " << level << " from frame " << at;
    at += run;
    ASSERT_LT(at, frames.size());
    EXPECT_EQ(frames[at].left, 0);
    EXPECT_EQ(frames[at].right, 0);
  }
  EXPECT_EQ(first_sound(frames, at), frames.size()) << "nothing after the second play";
}

// Music repeats without a gap until MUSICSTOP, at the full volume PLAYMUSIC sets; after the
// stop the output is silent.
TEST_F(MixedOutput, MusicRepeatsUntilMusicstop) {
  Square tune;
  tune.amplitude = 6000;
  tune.half_period = 30;
  tune.frames = 2400;  // 40 periods, so every repeat starts on a period
  write_file("tune.wav", wav_bytes(tune));
  MUSICLEVEL(0.1);
  PLAYMUSIC("tune.wav");
  ASSERT_NE(sound_objects().music, nullptr);
  mix_on(4 * tune.frames + 2048);
  MUSICSTOP();
  mix_on(2048);
  const std::vector<Frame> frames = output();

  const size_t start = first_sound(frames);
  ASSERT_LT(start, frames.size()) << "no music";
  const size_t run = matching_run(frames, start, frames.size(), [&](size_t i) {
    return tune.at(static_cast<int>(i % tune.frames));
  });
  EXPECT_GE(run, size_t(3 * tune.frames)) << "the tune did not repeat whole";
  EXPECT_EQ(first_sound(frames, start + run), frames.size())
      << "sound after the music stopped, at frame " << first_sound(frames, start + run);
  EXPECT_GE(frames.size() - (start + run), 2048u);
}

// Two sounds on two channels, stopped together long before their end: from the stop on the
// output is silent. The amplitudes differ, so their sum is never 0 while either plays.
TEST_F(MixedOutput, SoundstopallSilencesEveryChannel) {
  Square a;
  a.amplitude = 4000;
  a.frames = 44100 * 10;
  Square b = a;
  b.amplitude = 1000;
  b.half_period = 70;
  write_file("a.wav", wav_bytes(a));
  write_file("b.wav", wav_bytes(b));
  SOUNDLOAD("a.wav", 1, 0);
  SOUNDLOAD("b.wav", 2, 0);
  const Number first = SOUNDPLAY(1, 0, 1);
  const Number second = SOUNDPLAY(2, 0, 1);
  EXPECT_EQ(first, 256);
  EXPECT_EQ(second, 513);
  mix_on(4096);
  SOUNDSTOPALL();
  EXPECT_EQ(SOUNDBUSY(first), 0);
  EXPECT_EQ(SOUNDBUSY(second), 0);
  mix_on(2048);
  const std::vector<Frame> frames = output();

  const size_t start = first_sound(frames);
  ASSERT_LT(start, frames.size()) << "no sound";
  size_t end = start;
  while (end < frames.size() && frames[end].left != 0) ++end;
  EXPECT_GE(end - start, 4096u);
  EXPECT_LT(end - start, size_t(a.frames / 2)) << "the sounds were not cut short";
  const int16_t peak = 4000 + 1000;
  for (size_t i = start; i < end; ++i) {
    ASSERT_LE(frames[i].left, peak) << i;
    ASSERT_GE(frames[i].left, -peak) << i;
  }
  EXPECT_EQ(first_sound(frames, end), frames.size()) << "sound after SOUNDSTOPALL";
  EXPECT_GE(frames.size() - end, 2048u);
}

}  // namespace
