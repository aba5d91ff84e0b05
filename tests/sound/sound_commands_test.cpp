// The sound and music commands on the real mixer over SDL's silent audio driver: channel
// handles and busy channels, slots loaded, refused and emptied, sounds out of the media archive,
// damaged files, music volumes and messages, and a mixer that could not be opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "files/files.h"
#include "files/files_test_support.h"
#include "runtime/engine.h"
#include "sound/decode_budget.h"
#include "sound_test_support.h"

namespace {

using namespace sound_test;

// A private working folder (with its SD folder), the silent driver and a started sound device.
class SoundCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = std::make_unique<files_test::WorkFolder>();
    driver_ = std::make_unique<ScopedEnv>("SDL_AUDIODRIVER", "dummy");
    sound_start();
    ASSERT_NE(sound_objects().device, nullptr);
    ASSERT_TRUE(sound_objects().device->is_open()) << SDL_GetError();
    Square short_wave;
    short_wave.frames = 4410;  // 0.1 s
    write_file("short.wav", wav_bytes(short_wave));
    Square long_wave;
    long_wave.frames = 44100 * 30;  // outlasts any test: stopped or freed, never finished
    write_file("long.wav", wav_bytes(long_wave));
  }
  void TearDown() override {
    sound_free_music();
    sound_shutdown();
    release_media_archive(lookup_archive());
    driver_.reset();
    work_.reset();
  }

  static SoundSlot& slot(int n) { return sound_objects().slots->slots[n]; }
  static int chunk_volume(int n) { return Mix_VolumeChunk(slot(n).chunk, -1); }

  std::unique_ptr<files_test::WorkFolder> work_;
  std::unique_ptr<ScopedEnv> driver_;
};

TEST_F(SoundCommands, HandlesNameChannelAndSlotWhileTheSoundPlays) {
  SOUNDLOAD("long.wav", 0, 0);
  SOUNDLOAD("short.wav", 3, 0);
  ASSERT_FALSE(slot(3).empty());
  // Channels 0 and 1 busy: slot 3 starts on channel 2.
  EXPECT_EQ(SOUNDPLAY(0, 0, 1), 0);
  EXPECT_EQ(SOUNDPLAY(0, 0, 1), 1);
  const Number handle = SOUNDPLAY(3, 0.7, 1);
  EXPECT_EQ(handle, 770);
  EXPECT_EQ(SOUNDBUSY(handle), 1);
  EXPECT_EQ(SOUNDBUSY(2), 1);  // the slot part is not consulted
  EXPECT_TRUE(wait_until([&] { return SOUNDBUSY(handle) == 0; }));
  EXPECT_EQ(SOUNDBUSY(0), 1);
  EXPECT_EQ(SOUNDBUSY(-5), 0);
  // A channel part of 8 or more names no mixing channel, even while all eight play.
  for (int i = 0; i < 6; ++i) SOUNDPLAY(0, 0, 1);
  EXPECT_EQ(SOUNDBUSY(8), 0);
  EXPECT_EQ(SOUNDBUSY(255), 0);
  EXPECT_EQ(SOUNDBUSY(256 + 200), 0);
  EXPECT_EQ(SOUNDBUSY(1e12), 0);
}

TEST_F(SoundCommands, NinthPlayWithEightBusyChannelsGivesMinusOne) {
  SOUNDLOAD("long.wav", 1, 0);
  for (int channel = 0; channel < kMixingChannels; ++channel) {
    EXPECT_EQ(SOUNDPLAY(1, 0, 1), channel + 256);
  }
  EXPECT_EQ(SOUNDPLAY(1, 0, 1), -1);
  for (int channel = 0; channel < kMixingChannels; ++channel)
    EXPECT_EQ(SOUNDBUSY(channel + 256), 1);
  SOUNDSTOPALL();
  for (int channel = 0; channel < kMixingChannels; ++channel)
    EXPECT_EQ(SOUNDBUSY(channel + 256), 0);
  EXPECT_EQ(SOUNDPLAY(1, 0, 1), 256);
}

TEST_F(SoundCommands, SlotsAboveTheRangeMeanSlot127AndNegativeOnesAreRefused) {
  SOUNDLOAD("long.wav", 200, 0);
  EXPECT_FALSE(slot(127).empty());
  for (int n = 128; n < SoundSlotTable::kSlots; ++n) EXPECT_TRUE(slot(n).empty()) << n;
  EXPECT_EQ(SOUNDPLAY(200, 0, 1), 0 + 32512);
  EXPECT_EQ(SOUNDPLAY(127, 0, 1), 1 + 32512);
  EXPECT_EQ(SOUNDBUSY(32512 + 1), 1);

  SOUNDLOAD("long.wav", 0, 0);
  SOUNDLOAD("missing.wav", -1, 0);  // refused: slot 0 keeps its sound
  EXPECT_FALSE(slot(0).empty());
  EXPECT_EQ(SOUNDPLAY(-1, 0, 1), -1);
  EXPECT_EQ(SOUNDPLAY(-kMixingChannels * 256.0, 0, 1), -1);
  EXPECT_EQ(SOUNDBUSY(2), 0);  // nothing started on the next channel
}

TEST_F(SoundCommands, PlayVolumeBecomesTheSoundsOwnVolume) {
  SOUNDLOAD("short.wav", 4, 0);
  const struct {
    double volume;
    int chunk;
  } cases[] = {{0.5, 64},
               {2, 128},
               {-1, 0},
               {0.01, 1},
               {std::numeric_limits<double>::quiet_NaN(), 0},
               {std::numeric_limits<double>::infinity(), 128},
               {-std::numeric_limits<double>::infinity(), 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(SOUNDPLAY(4, 0, c.volume), 1024) << c.volume;
    EXPECT_EQ(chunk_volume(4), c.chunk) << c.volume;
    SOUNDSTOPALL();
  }
}

TEST_F(SoundCommands, LoadingReplacesTheOldSoundAndAMissingFileEmptiesTheSlot) {
  SOUNDLOAD("short.wav", 5, 0);
  const Mix_Chunk* first = slot(5).chunk;
  ASSERT_NE(first, nullptr);
  // Found in another letter case; the lookup's messages are printed once, not again when the
  // file it found is opened.
  ::testing::internal::CaptureStdout();
  SOUNDLOAD("SHORT.WAV", 5, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "fopen(\"SHORT.WAV\", \"rb\") failed. Mode is rb\n"
            "can open(\"short.wav\", \"rb\");\n");
  EXPECT_FALSE(slot(5).empty());
  SOUNDLOAD("missing.wav", 5, 0);
  EXPECT_TRUE(slot(5).empty());
  EXPECT_EQ(SOUNDPLAY(5, 0, 1), -1);
  EXPECT_EQ(SOUNDBUSY(0), 0);
  SOUNDLOAD("", 5, 0);
  EXPECT_TRUE(slot(5).empty());
}

// MP3 files without an ID3 tag start with a frame: MPEG-1 at 32 to 48 kHz, MPEG-2 at 16 to
// 24 kHz (the common low rates) and MPEG-2.5 at 8 to 12 kHz all load. Forty silent mono frames
// of 32 kbit/s, as an encoder writes them.
TEST_F(SoundCommands, Mp3FramesOfEveryMpegVersionLoadWithoutATag) {
  const struct {
    const char* what;
    uint8_t second, third;  // header bytes 2 and 3 (after the 0xff)
    size_t frame_bytes;     // 144 (MPEG-1) or 72 (MPEG-2, 2.5) x bit rate / sample rate
  } cases[] = {
      {"MPEG-1, 32 kHz", 0xfb, 0x18, 144},     // bit rate index 1 (32 kbit/s), rate index 2
      {"MPEG-2, 16 kHz", 0xf3, 0x48, 144},     // bit rate index 4 (32 kbit/s), rate index 2
      {"MPEG-2, 22.05 kHz", 0xf3, 0x40, 104},  // 32 kbit/s, rate index 0: 104 bytes + padding
      {"MPEG-2.5, 8 kHz", 0xe3, 0x48, 288},    // 32 kbit/s at 8 kHz
  };
  for (const auto& c : cases) {
    Bytes mp3;
    for (int frame = 0; frame < 40; ++frame) {
      const size_t start = mp3.size();
      mp3.insert(mp3.end(), {0xff, c.second, c.third, 0xc0});  // mono, no CRC
      mp3.resize(start + c.frame_bytes, 0);  // side information and data all zero: silence
    }
    write_file("tune.mp3", mp3);
    SOUNDLOAD("tune.mp3", 8, 0);
    EXPECT_FALSE(slot(8).empty()) << c.what;
  }
  // Reserved version bits (01) or a layer other than III are not MP3.
  write_file("odd.mp3", Bytes{0xff, 0xeb, 0x48, 0xc0, 0, 0, 0, 0});
  SOUNDLOAD("odd.mp3", 8, 0);
  EXPECT_TRUE(slot(8).empty());
}

// The member is unpacked into the SD folder; the path found never lands in the caller's text.
TEST_F(SoundCommands, SoundsComeOutOfTheMediaArchiveAndTheNameStaysAsItWas) {
  std::vector<media_archive::PackInput> inputs = {{"BOOM.WAV", read_file("short.wav")}};
  Bytes archive;
  std::string error;
  ASSERT_TRUE(media_archive::pack(inputs, false, archive, error)) << error;
  write_file("sounds.sbx", archive);
  lookup_archive() = create_media_archive();
  set_media_archive(*lookup_archive(), "sounds.sbx");

  RtString name("sfx/boom.wav");
  const std::string before(name.c_str());
  SOUNDLOAD(name, 6, 0);
  EXPECT_FALSE(slot(6).empty());
  EXPECT_EQ(std::string(name.c_str()), before);
  EXPECT_EQ(name.length(), before.size());
  EXPECT_EQ(SOUNDPLAY(6, 0, 1), 6 * 256);
}

// Damaged files are refused whole: the slot is empty (its old sound freed), nothing crashes,
// nothing leaks (checked by the sanitizer build).
TEST_F(SoundCommands, DamagedFilesLeaveTheSlotEmpty) {
  Square wave;
  wave.frames = 1000;
  const Bytes good = wav_bytes(wave);
  Bytes noise(5000);
  uint32_t seed = 12345;
  for (uint8_t& b : noise) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"data cut in half", Bytes(good.begin(), good.begin() + good.size() / 2)},
      {"cut inside the format chunk", Bytes(good.begin(), good.begin() + 30)},
      {"only the RIFF tag", Bytes(good.begin(), good.begin() + 4)},
      {"data chunk claiming 2 GiB", wav_bytes(wave, 0x7fffffff)},
      {"data chunk claiming 4 GiB", wav_bytes(wave, 0xffffffff)},
      {"random bytes", noise},
      {"empty file", Bytes()},
  };
  for (const auto& c : cases) {
    write_file("damaged.wav", c.bytes);
    SOUNDLOAD("short.wav", 7, 0);
    ASSERT_FALSE(slot(7).empty());
    SOUNDLOAD("damaged.wav", 7, 0);
    EXPECT_TRUE(slot(7).empty()) << c.what;
    EXPECT_EQ(SOUNDPLAY(7, 0, 1), -1) << c.what;
  }
}

// The largest block SDL (and the mixer, through it) was asked for while it was watched.
size_t g_largest_request = 0;
SDL_malloc_func g_malloc;
SDL_calloc_func g_calloc;
SDL_realloc_func g_realloc;
SDL_free_func g_free;

struct WatchSdlAllocations {
  WatchSdlAllocations() {
    SDL_GetMemoryFunctions(&g_malloc, &g_calloc, &g_realloc, &g_free);
    g_largest_request = 0;
    SDL_SetMemoryFunctions(
        [](size_t n) {
          g_largest_request = std::max(g_largest_request, n);
          return g_malloc(n);
        },
        [](size_t count, size_t n) {
          g_largest_request = std::max(g_largest_request, count * n);
          return g_calloc(count, n);
        },
        [](void* p, size_t n) {
          g_largest_request = std::max(g_largest_request, n);
          return g_realloc(p, n);
        },
        g_free);
  }
  ~WatchSdlAllocations() { SDL_SetMemoryFunctions(g_malloc, g_calloc, g_realloc, g_free); }
};

int lowest_free_descriptor() {
  const int fd = open("/dev/null", O_RDONLY);
  close(fd);
  return fd;
}

// The mixer's loaders, handed a damaged file, keep its stream open when the file looks like a
// compressed format, and allocate an AIFF's or a WAV chunk's stated length before reading it
// (the AIFF reader then loses it). A load closes its file itself and refuses such files first.
TEST_F(SoundCommands, DamagedFilesCostNoFileAndNoMemoryTheyDoNotHold) {
  const Bytes mpeg_sync = {0xff, 0xff, '=', '\n'};
  // COMM: 1 channel, 100,000,000 frames of 16 bits; SSND: 8 bytes of data.
  Bytes aiff;
  auto be32 = [](Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
  };
  put_tag(aiff, "FORM");
  be32(aiff, 4 + 26 + 24);
  put_tag(aiff, "AIFF");
  put_tag(aiff, "COMM");
  be32(aiff, 18);
  const uint8_t comm[18] = {0, 1, 0x05, 0xf5, 0xe1, 0x00, 0, 16, 0x40, 0x0e, 0xac, 0x44};
  aiff.insert(aiff.end(), comm, comm + 18);
  put_tag(aiff, "SSND");
  be32(aiff, 16);
  aiff.insert(aiff.end(), 16, 0);
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {{"MPEG frame sync, no frame", mpeg_sync},
               {"AIFF claiming 200 MB", aiff},
               {"WAV data chunk claiming 1 GiB", wav_bytes(Square{}, 0x40000000)}};
  for (const auto& c : cases) {
    write_file("damaged.snd", c.bytes);
    const int free_before = lowest_free_descriptor();
    {
      WatchSdlAllocations watch;
      SOUNDLOAD("damaged.snd", 7, 0);
    }
    EXPECT_TRUE(slot(7).empty()) << c.what;
    EXPECT_EQ(lowest_free_descriptor(), free_before) << c.what;
    EXPECT_LT(g_largest_request, size_t{1} << 20) << c.what;
  }
}

// A VOC file: the 26-byte header, then blocks (type, 24-bit length, contents) and the end.
Bytes voc_bytes(const std::vector<Bytes>& blocks) {
  const char kTag[] = "Creative Voice File\x1a";
  Bytes out(kTag, kTag + 20);
  put16(out, 26);
  put16(out, 0x010a);
  put16(out, static_cast<uint16_t>(~0x010a + 0x1234));
  for (const Bytes& block : blocks) out.insert(out.end(), block.begin(), block.end());
  out.push_back(0);
  return out;
}
// 8-bit unsigned sound at 22,222 Hz (time constant 211: 1000000 / (256 - 211)).
Bytes voc_sound(int samples) {
  Bytes block = {1};
  const uint32_t length = 2 + static_cast<uint32_t>(samples);
  block.insert(block.end(), {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16)});
  block.insert(block.end(), {211, 0});
  for (int i = 0; i < samples; ++i) block.push_back(i / 25 % 2 == 0 ? 0xc0 : 0x40);
  return block;
}
// `samples` of silence at the same rate in 7 bytes.
Bytes voc_silence(int samples) {
  const uint32_t period = static_cast<uint32_t>(samples) - 1;
  return {3, 3, 0, 0, uint8_t(period), uint8_t(period >> 8), 211};
}

// The largest block SDL handed out (not merely was asked for) while it was watched.
size_t g_largest_granted = 0;
struct WatchGrantedBlocks {
  WatchGrantedBlocks() {
    SDL_GetMemoryFunctions(&g_malloc, &g_calloc, &g_realloc, &g_free);
    g_largest_granted = 0;
    SDL_SetMemoryFunctions(
        [](size_t n) {
          void* p = g_malloc(n);
          if (p) g_largest_granted = std::max(g_largest_granted, n);
          return p;
        },
        [](size_t count, size_t n) {
          void* p = g_calloc(count, n);
          if (p) g_largest_granted = std::max(g_largest_granted, count * n);
          return p;
        },
        [](void* block, size_t n) {
          void* p = g_realloc(block, n);
          if (p) g_largest_granted = std::max(g_largest_granted, n);
          return p;
        },
        g_free);
  }
  ~WatchGrantedBlocks() { SDL_SetMemoryFunctions(g_malloc, g_calloc, g_realloc, g_free); }
};

// What a file decodes to is not bounded by its size: these few kilobytes would decode to
// hundreds of megabytes. Decoding stops at the bound, the slot stays empty, and the next good
// sound loads as before.
TEST_F(SoundCommands, DecodingIsBoundedHoweverSmallTheFile) {
  Square wave;
  wave.frames = 500;
  Bytes one_hertz = wav_bytes(wave);  // 2 KB at 1 Hz: 88 MB once at 44100 Hz
  one_hertz[24] = 1;
  one_hertz[25] = one_hertz[26] = one_hertz[27] = 0;
  one_hertz[28] = 4;
  one_hertz[29] = one_hertz[30] = one_hertz[31] = 0;
  // The mixer's reader allocates a block's stated length; a damaged VOC's blocks claim 16 MB.
  Bytes damaged_voc = voc_bytes({{1, 0xff, 0xff, 0xff, 211, 0, 0x80, 0x80}});
  damaged_voc.pop_back();
  // 450 bytes: 4 M samples of silence, 34 MB at 44100 Hz stereo.
  std::vector<Bytes> silences(64, voc_silence(65536));
  silences.insert(silences.begin(), voc_sound(10));
  // COMM: 2 channels, 450,000,000 frames of 32 bits; then SSND cut inside its length.
  Bytes aiff_cut;
  auto be32 = [](Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
  };
  put_tag(aiff_cut, "FORM");
  be32(aiff_cut, 37);
  put_tag(aiff_cut, "AIFF");
  put_tag(aiff_cut, "COMM");
  be32(aiff_cut, 18);
  const uint8_t comm[18] = {0, 2, 0x1a, 0xd2, 0x74, 0x80, 0, 32, 0x40, 0x0e, 0xac, 0x44};
  aiff_cut.insert(aiff_cut.end(), comm, comm + 18);
  put_tag(aiff_cut, "SSND");
  aiff_cut.insert(aiff_cut.end(), {0, 0, 1});
  ASSERT_EQ(aiff_cut.size(), 45u);
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {{"WAV at 1 Hz", one_hertz},
               {"VOC with a block claiming 16 MB", damaged_voc},
               {"VOC of silence blocks", voc_bytes(silences)},
               {"AIFF cut inside its SSND length", aiff_cut}};
  for (const auto& c : cases) {
    write_file("small.snd", c.bytes);
    SOUNDLOAD("short.wav", 7, 0);
    ASSERT_FALSE(slot(7).empty());
    {
      WatchGrantedBlocks watch;
      SOUNDLOAD("small.snd", 7, 0);
    }
    EXPECT_TRUE(slot(7).empty()) << c.what;
    EXPECT_LE(g_largest_granted, kSoundDecodeLimit) << c.what;
    SOUNDLOAD("short.wav", 7, 0);
    EXPECT_FALSE(slot(7).empty()) << c.what << ": the next sound loads";
  }
  // Music streams: a rate that low is refused before it plays.
  write_file("slow.wav", one_hertz);
  ::testing::internal::CaptureStdout();
  PLAYMUSIC("slow.wav");
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "PLAYMUSIC:\nslow.wav: a sample rate of 1 Hz (music needs 8000 Hz or more)\n");
  EXPECT_EQ(sound_objects().music, nullptr);
}

// A FLAC stream needs its STREAMINFO block first, a rate above 0 Hz (and at most 192 kHz), and
// in every frame the channels STREAMINFO states: the mixer's decoder reads each of them from
// every frame (a missing one was a null buffer, and the program crashed), and without a rate it
// writes through a converter it never made.
TEST_F(SoundCommands, FlacStreamsTheMixerWouldMisreadAreRefused) {
  // STREAMINFO (blocks of 192 samples, 16 bits) and one frame header of 192 samples at 22,050
  // Hz, with its CRC-8; the samples themselves are not reached.
  auto flac = [](uint8_t block_type, uint32_t rate, int channels, int frame_channels) {
    Bytes out;
    put_tag(out, "fLaC");
    out.insert(out.end(), {static_cast<uint8_t>(0x80 | block_type), 0, 0, 34});
    Bytes info(34, 0);
    info[1] = info[3] = 0xc0;
    info[10] = static_cast<uint8_t>(rate >> 12);
    info[11] = static_cast<uint8_t>(rate >> 4);
    info[12] = static_cast<uint8_t>((rate & 0xf) << 4 | (channels - 1) << 1);
    info[13] = 0xf0;
    out.insert(out.end(), info.begin(), info.end());
    Bytes frame = {0xff, 0xf8, 0x18, static_cast<uint8_t>((frame_channels - 1) << 4 | 4 << 1), 0};
    uint8_t crc = 0;
    for (uint8_t b : frame) {
      crc ^= b;
      for (int bit = 0; bit < 8; ++bit)
        crc = static_cast<uint8_t>(crc & 0x80 ? (crc << 1) ^ 7 : crc << 1);
    }
    frame.push_back(crc);
    out.insert(out.end(), frame.begin(), frame.end());
    out.resize(out.size() + 64, 0);
    return out;
  };
  const struct {
    const char* what;
    Bytes bytes;
    const char* music_says;
  } cases[] = {{"STREAMINFO at 0 Hz", flac(0, 0, 2, 2),
                "a sample rate of 0 Hz (music needs 8000 Hz or more)"},
               {"no STREAMINFO first", flac(4, 44100, 2, 2),
                "a sample rate of 0 Hz (music needs 8000 Hz or more)"},
               {"six channels stated, a frame of two", flac(0, 22050, 6, 2),
                "a FLAC frame with fewer channels than the stream states"},
               {"two channels stated, a frame of one", flac(0, 22050, 2, 1),
                "a FLAC frame with fewer channels than the stream states"},
               // The mixer's decoder lost its conversion buffers at each failed load of this one.
               {"983,040 Hz", flac(0, 983040, 2, 2),
                "a sample rate of 983040 Hz (music needs 192000 Hz or less)"}};
  for (const auto& c : cases) {
    write_file("odd.flac", c.bytes);
    SOUNDLOAD("odd.flac", 5, 0);
    EXPECT_TRUE(slot(5).empty()) << c.what;
    ::testing::internal::CaptureStdout();
    PLAYMUSIC("odd.flac");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              std::string("PLAYMUSIC:\nodd.flac: ") + c.music_says + "\n")
        << c.what;
    EXPECT_EQ(sound_objects().music, nullptr) << c.what;
  }
}

// VOC files load as sounds and play as music again, now that their decoding is bounded.
TEST_F(SoundCommands, ValidVocFilesLoadAndPlay) {
  write_file("voice.voc", voc_bytes({voc_sound(2205), voc_silence(4410), voc_sound(2205)}));
  SOUNDLOAD("VOICE.VOC", 3, 0);
  ASSERT_FALSE(slot(3).empty());
  // 8820 samples at 22,222 Hz (time constant 211), as 44100 Hz stereo frames.
  EXPECT_NEAR(static_cast<double>(slot(3).chunk->alen) / 4, 8820 * 44100.0 / 22222, 20);
  EXPECT_GE(SOUNDPLAY(3, 0, 1), 0);
  PLAYMUSIC("voice.voc");
  EXPECT_NE(sound_objects().music, nullptr);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  MUSICSTOP();
  EXPECT_TRUE(sound_objects().music_bytes.empty());
}

TEST_F(SoundCommands, MusicLevelAndPlaymusicVolumes) {
  Square wave;
  write_file("tune.wav", wav_bytes(wave));
  EXPECT_EQ(Mix_VolumeMusic(-1), 64);  // the device's start value
  const struct {
    double volume;
    int after;
  } cases[] = {{0.5, 64},
               {3, 128},
               {-1, 128},
               {-0.005, 0},
               {0.25, 32},
               {std::numeric_limits<double>::quiet_NaN(), 0},
               {std::numeric_limits<double>::infinity(), 128},
               {0.25, 32},
               {-std::numeric_limits<double>::infinity(), 32}};  // left as it was
  for (const auto& c : cases) {
    MUSICLEVEL(c.volume);
    EXPECT_EQ(Mix_VolumeMusic(-1), c.after) << c.volume;
  }
  // Starting music resets the volume to full, over MUSICLEVEL's 0.25.
  MUSICLEVEL(0.25);
  ::testing::internal::CaptureStdout();
  PLAYMUSIC("tune.wav");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_NE(sound_objects().music, nullptr);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(Mix_VolumeMusic(-1), 128);
  MUSICSTOP();
  EXPECT_EQ(sound_objects().music, nullptr);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  MUSICSTOP();  // nothing left to stop
}

TEST_F(SoundCommands, PlaymusicOfAFileThatDoesNotLoadStopsTheOldMusicAndSaysWhy) {
  Square wave;
  write_file("tune.wav", wav_bytes(wave));
  write_file("Tune.WAV", wav_bytes(wave));
  PLAYMUSIC("tune.wav");
  ASSERT_EQ(Mix_PlayingMusic(), 1);
  MUSICLEVEL(0.5);
  const struct {
    const char* name;
  } cases[] = {{"missing.ogg"}, {"TUNE.wav"}};  // the exact name only: no letter-case search
  for (const auto& c : cases) {
    ::testing::internal::CaptureStdout();
    PLAYMUSIC(c.name);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("PLAYMUSIC:\n", 0), 0u) << out;
    EXPECT_GT(out.size(), std::string("PLAYMUSIC:\n\n").size()) << "the mixer's reason: " << out;
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(sound_objects().music, nullptr);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 128);
  }
}

TEST_F(SoundCommands, MoviesAreNotAvailable) {
  ::testing::internal::CaptureStdout();
  PLAYMOVIE("intro.avi");
  LOOPMOVIE("intro.avi");
  EXPECT_EQ(MOVIEBUSY(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "PLAYMOVIE + LOOPMOVIE only on Win32\nPLAYMOVIE + LOOPMOVIE only on Win32\n"
            "PLAYMOVIE + LOOPMOVIE only on Win32\n");
}

std::string g_notice;
int g_notices = 0;
void record_notice(const char* reason) {
  g_notice = reason;
  ++g_notices;
}

// No audio device, or no mixer library to open one with: the engine runs on silently. Sounds do
// not load, plays give -1, music says why it did not load, and a front-end hears the reason
// once: at the engine start, or, when the opening is deferred, at the first command that needs
// the mixer (commands that find nothing playing do not open it).
struct SilentCase {
  const char* name;
  const char* variable;
  const char* value;
  bool deferred;
  const char* reason_part;  // in the notice's reason
};

class SoundWithoutADevice : public ::testing::TestWithParam<SilentCase> {};

TEST_P(SoundWithoutADevice, EverythingRunsOnSilently) {
  const SilentCase& c = GetParam();
  files_test::WorkFolder work;
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  ScopedEnv missing(c.variable, c.value);
  write_file("short.wav", wav_bytes(Square{}));
  g_notice.clear();
  g_notices = 0;
  set_sound_unavailable_notice(record_notice);
  set_sound_open_deferred(c.deferred);
  ::testing::internal::CaptureStdout();
  sound_start();
  set_sound_open_deferred(false);
  ASSERT_NE(sound_objects().device, nullptr);
  EXPECT_FALSE(sound_objects().device->is_open());
  EXPECT_EQ(g_notices, c.deferred ? 0 : 1);

  EXPECT_EQ(SOUNDBUSY(0), 0);
  SOUNDSTOPALL();
  MUSICLEVEL(0.5);
  MUSICSTOP();
  EXPECT_EQ(g_notices, c.deferred ? 0 : 1) << "nothing to stop or ask about: the mixer stays shut";
  SOUNDLOAD("short.wav", 0, 0);
  EXPECT_EQ(g_notices, 1);
  EXPECT_NE(g_notice.find(c.reason_part), std::string::npos) << g_notice;
  EXPECT_TRUE(sound_objects().slots->slots[0].empty());
  EXPECT_EQ(SOUNDPLAY(0, 0, 1), -1);
  PLAYMUSIC("short.wav");
  MUSICSTOP();
  set_sound_unavailable_notice(nullptr);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "PLAYMUSIC:\nAudio device hasn't been opened\n");
  EXPECT_EQ(sound_objects().music, nullptr);
  sound_shutdown();
  EXPECT_EQ(sound_objects().device, nullptr);
  EXPECT_EQ(g_notices, 1) << "a device that failed is not tried again";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundWithoutADevice,
    ::testing::Values(
        SilentCase{"NoAudioDriver", "SDL_AUDIODRIVER", "no-such-driver", false, "no-such-driver"},
        SilentCase{"NoMixerLibrary", "QUORVEX_MIXER_LIBRARY", "libquorvex-no-such-mixer.so.0",
                   false, "libquorvex-no-such-mixer.so.0"},
        SilentCase{"NoMixerLibraryOpenedOnFirstUse", "QUORVEX_MIXER_LIBRARY",
                   "libquorvex-no-such-mixer.so.0", true, "libquorvex-no-such-mixer.so.0"}),
    [](const ::testing::TestParamInfo<SilentCase>& p) { return std::string(p.param.name); });

// A deferred device opens at the first command that needs the mixer, with the same settings
// and volumes as one opened at the start, and the command works as it would have.
struct FirstUseCase {
  const char* name;
  bool load_first;  // SOUNDLOAD opens it, else PLAYMUSIC
};

class SoundOpenedOnFirstUse : public ::testing::TestWithParam<FirstUseCase> {};

TEST_P(SoundOpenedOnFirstUse, OpensWithItsSettingsAndTheCommandWorks) {
  files_test::WorkFolder work;
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  write_file("short.wav", wav_bytes(Square{}));
  set_sound_open_deferred(true);
  sound_start();
  set_sound_open_deferred(false);
  ASSERT_NE(sound_objects().device, nullptr);
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  EXPECT_FALSE(sound_objects().device->is_open());
  EXPECT_EQ(SOUNDPLAY(3, 0, 1), -1);
  EXPECT_EQ(SOUNDBUSY(3 * 256), 0);
  SOUNDSTOPALL();
  MUSICSTOP();
  MUSICLEVEL(0.25);
  EXPECT_FALSE(sound_objects().device->is_open());
  EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0) << "the mixer was opened";

  if (GetParam().load_first) {
    SOUNDLOAD("short.wav", 3, 0);
    ASSERT_TRUE(sound_objects().device->is_open()) << SDL_GetError();
    EXPECT_FALSE(sound_objects().slots->slots[3].empty());
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
  } else {
    ::testing::internal::CaptureStdout();
    PLAYMUSIC("short.wav");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(sound_objects().device->is_open()) << SDL_GetError();
    EXPECT_NE(sound_objects().music, nullptr);
    EXPECT_EQ(Mix_VolumeMusic(-1), 128);
  }
  ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
  EXPECT_EQ(frequency, 44100);
  EXPECT_EQ(format, AUDIO_S16LSB);
  EXPECT_EQ(channels, 2);
  for (int channel = 0; channel < kMixingChannels; ++channel) {
    EXPECT_EQ(Mix_Volume(channel, -1), 128) << channel;
  }
  if (GetParam().load_first) {
    EXPECT_EQ(SOUNDPLAY(3, 0, 1), 3 * 256);
  }
  sound_free_music();
  sound_shutdown();
  EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0) << "the mixer is still open";
}

INSTANTIATE_TEST_SUITE_P(Commands, SoundOpenedOnFirstUse,
                         ::testing::Values(FirstUseCase{"SoundLoad", true},
                                           FirstUseCase{"PlayMusic", false}),
                         [](const ::testing::TestParamInfo<FirstUseCase>& p) {
                           return std::string(p.param.name);
                         });

// Commands before the engine start (or after the shutdown) find no slots and do nothing.
TEST(SoundBeforeTheStart, CommandsDoNothing) {
  ASSERT_EQ(sound_objects().slots, nullptr);
  SOUNDLOAD("short.wav", 0, 0);
  EXPECT_EQ(SOUNDPLAY(0, 0, 1), -1);
  EXPECT_EQ(SOUNDBUSY(0), 0);
  SOUNDSTOPALL();
  sound_shutdown();
}

}  // namespace
