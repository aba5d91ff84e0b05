// The arithmetic of the sound commands, without the mixer: slot numbers, channel handles, play
// volumes and MUSICLEVEL values, edge cases and refused values included.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sound/sound_commands.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(SoundRules, SlotNumbers) {
  struct Case {
    double slot;
    int index;
  } cases[] = {
      {0, 0},     {3, 3},       {3.9, 3},    {127, 127}, {127.5, 127}, {128, 127},
      {200, 127}, {1e300, 127}, {kInf, 127}, {-0.5, 0},  // truncated toward zero: slot 0
      {-1, -1},   {-200, -1},   {-kInf, -1}, {kNaN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(sound_rules::slot_index(c.slot), c.index) << c.slot;
}

TEST(SoundRules, PlayVolumes) {
  struct Case {
    double volume;
    int percent;
    int chunk;
  } cases[] = {
      {1, 100, 128},
      {0.5, 50, 64},
      {0.01, 1, 1},
      {0, 0, 0},
      {2, 100, 128},
      {-1, 0, 0},
      {0.999, 99, 126},
      {1e300, 100, 128},
      {-1e300, 0, 0},
      // Infinities clamp like any other value out of range; not a number truncates to 0.
      {kNaN, 0, 0},
      {kInf, 100, 128},
      {-kInf, 0, 0},
  };
  for (const Case& c : cases) {
    const int percent = sound_rules::volume_percent(c.volume);
    EXPECT_EQ(percent, c.percent) << c.volume;
    EXPECT_EQ(sound_rules::chunk_volume(percent), c.chunk) << c.volume;
  }
}

TEST(SoundRules, ChannelHandles) {
  EXPECT_EQ(sound_rules::channel_handle(2, 3), 770);
  EXPECT_EQ(sound_rules::channel_handle(5, 127), 5 + 32512);
  EXPECT_EQ(sound_rules::channel_handle(-1, 3), -1);  // nothing started
  struct Case {
    double handle;
    int channel;
  } cases[] = {
      {770, 2},  {770.9, 2},    {7, 7},     {32512 + 7, 7},
      {-5, -1},  {-0.5, -1},    {8, -1},     // channel part 8..255: no mixing channel
      {255, -1}, {256 + 8, -1}, {1e12, -1},  // saturates to 0x7fffffff: channel part 255
  };
  for (const Case& c : cases)
    EXPECT_EQ(sound_rules::handle_channel(c.handle), c.channel) << c.handle;
}

TEST(SoundRules, MusicLevels) {
  struct Case {
    double volume;
    int level;  // -1: unchanged
  } cases[] = {
      {0.5, 64},        {1, 128},     {3, 128},     {0.25, 32}, {0, 0},      {-0.005, 0},
      {1.0078125, 128},  // 129: more than 128
      {-1, -1},         {1e300, 128}, {-1e300, -1}, {kNaN, 0},  {kInf, 128}, {-kInf, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(sound_rules::music_level(c.volume), c.level) << c.volume;
}

}  // namespace
