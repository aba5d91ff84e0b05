// The sound objects across the whole engine: the engine start opens the mixer with its fixed
// settings and volumes, and the END path with music and sounds playing shuts everything down,
// printing the program's usual lines, with the music heard until then. The END runs in a death
// test whose standard output and mixed sound go to files the test then reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hw/board.h"
#include "hw/emulated_board.h"
#include "runtime/engine.h"
#include "sound_test_support.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace sound_test;

std::vector<std::string> lines_of(const Bytes& bytes) {
  std::vector<std::string> lines;
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void start_like_the_program() {
  set_start_values();
  engine_start("GP2X_Quorvex");
}

class SoundLifecycle : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return folder_.file(name); }

  test_support::TempFolder folder_{"quorvex_sound_test"};
};

// A sound card that is not there: the sound-card library's own error lines stay off standard
// error (the program says "no sound" once in its own words). Where that library or its driver
// is not installed at all, SDL fails without a word and this holds trivially.
TEST_F(SoundLifecycle, AMissingSoundCardPrintsNothingOfItsOwn) {
  ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
  ScopedEnv card("ALSA_CARD", "quorvex_no_such_card");
  ::testing::internal::CaptureStderr();
  sound_start();
  const bool opened = sound_objects().device->is_open();
  sound_shutdown();
  const std::string said = ::testing::internal::GetCapturedStderr();
  if (opened) GTEST_SKIP() << "a sound card answered to ALSA_CARD=quorvex_no_such_card";
  EXPECT_EQ(said.find("ALSA"), std::string::npos) << said;
}

TEST_F(SoundLifecycle, EngineStartOpensTheMixerWithItsSettings) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  sound_start();
  ASSERT_TRUE(sound_objects().device->is_open()) << SDL_GetError();
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
  EXPECT_EQ(frequency, 44100);
  EXPECT_EQ(format, AUDIO_S16LSB);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(Mix_AllocateChannels(-1), kMixingChannels);
  for (int c = 0; c < kMixingChannels; ++c) EXPECT_EQ(Mix_Volume(c, -1), 128) << c;
  EXPECT_EQ(Mix_VolumeMusic(-1), 64);
  for (const SoundSlot& slot : sound_objects().slots->slots) EXPECT_TRUE(slot.empty());
  EXPECT_EQ(sound_objects().music, nullptr);
  sound_shutdown();
  EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0) << "the mixer is still open";
}

// The END with music playing and sounds in their slots, one of them playing: the whole
// program's lines, status 0, and (in the sanitizer build) nothing left unfreed at the exit.
TEST_F(SoundLifecycle, EndWithMusicPlayingShutsDownInOrder) {
  const std::string out = path("stdout.txt");
  const std::string raw = path("mixed.raw");
  Square tune;
  tune.amplitude = 7000;
  tune.half_period = 40;
  tune.frames = 1600;
  write_file(path("tune.wav"), wav_bytes(tune));
  write_file(path("boom.wav"), wav_bytes(Square{}));
  EXPECT_EXIT(
      {
        std::fflush(stdout);
        if (!std::freopen(out.c_str(), "w", stdout)) std::abort();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
        hw::install_board(std::make_unique<hw::EmulatedBoard>());
        start_like_the_program();
        Mix_SetPostMix(count_mixed, nullptr);
        for (int slot = 0; slot < 128; slot += 9) SOUNDLOAD(path("boom.wav").c_str(), slot, 0);
        PLAYMUSIC(path("tune.wav").c_str());
        // Counted from the music's start: on a busy machine (or under the sanitizers) the loads
        // above can take longer than the whole tune, and silence must not count.
        mixed_bytes() = 0;
        if (sound_objects().music == nullptr) std::abort();
        SOUNDPLAY(18, 0, 0);  // silent, so the music alone is heard
        if (!wait_until([] { return mixed_frames() >= 4 * 1600; })) std::abort();
        engine_end();
      },
      ::testing::ExitedWithCode(0), "");

  const std::vector<std::string> lines = lines_of(read_file(out));
  auto count = [&](const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
  };
  std::string all;
  for (const std::string& line : lines) all += "  " + line + "\n";
  const std::vector<std::string> order = {"Init OK", "shutdown", "exit", "shutdown", "exit"};
  size_t at = 0;
  for (const std::string& line : lines) {
    if (at < order.size() && line == order[at]) ++at;
  }
  EXPECT_EQ(at, order.size()) << all;
  EXPECT_EQ(count("shutdown"), 2) << all;
  EXPECT_EQ(count("PLAYMUSIC:"), 0) << all;

  const std::vector<Frame> frames = frames_of(read_file(raw));
  size_t start = 0;
  while (start < frames.size() && frames[start].left == 0) ++start;
  size_t run = 0;
  while (start + run < frames.size() &&
         frames[start + run].left == tune.at(static_cast<int>(run % tune.frames)) &&
         frames[start + run].right == frames[start + run].left) {
    ++run;
  }
  EXPECT_GE(run, size_t(3 * tune.frames)) << "the music was not heard up to the END";
}

}  // namespace
