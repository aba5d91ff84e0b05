// Helpers for the sound tests: WAV files made on the spot (square waves in the mixer's own
// format, so decoding them changes no sample), the audio driver a test runs on, a count of the
// frames the mixer has mixed, and waiting for a condition with a generous time-out.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sound/sound.h"
#include "sound/sound_commands.h"

namespace sound_test {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(Bytes& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}
inline void put_tag(Bytes& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// A square wave: `half_period` frames at +amplitude, then as many at -amplitude, both channels.
struct Square {
  int16_t amplitude = 10000;
  int half_period = 50;
  int frames = 4410;
  int16_t at(int frame) const {
    return (frame / half_period) % 2 == 0 ? amplitude : static_cast<int16_t>(-amplitude);
  }
};

// A PCM WAV file: 44100 Hz, 16-bit, stereo. `stated_data_size` replaces the data chunk's size
// when given (a header that lies).
inline Bytes wav_bytes(const Square& wave, int64_t stated_data_size = -1) {
  const uint32_t data_size = static_cast<uint32_t>(wave.frames) * 4;
  Bytes out;
  put_tag(out, "RIFF");
  put32(out, 36 + data_size);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 2);
  put32(out, 44100);
  put32(out, 44100 * 4);
  put16(out, 4);
  put16(out, 16);
  put_tag(out, "data");
  put32(out, stated_data_size >= 0 ? static_cast<uint32_t>(stated_data_size) : data_size);
  for (int i = 0; i < wave.frames; ++i) {
    const uint16_t sample = static_cast<uint16_t>(wave.at(i));
    put16(out, sample);
    put16(out, sample);
  }
  return out;
}

inline void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Stereo frames of raw signed 16-bit little-endian output.
struct Frame {
  int16_t left = 0;
  int16_t right = 0;
};
inline std::vector<Frame> frames_of(const Bytes& raw) {
  std::vector<Frame> frames(raw.size() / 4);
  for (size_t i = 0; i < frames.size(); ++i) {
    frames[i].left = static_cast<int16_t>(raw[4 * i] | raw[4 * i + 1] << 8);
    frames[i].right = static_cast<int16_t>(raw[4 * i + 2] | raw[4 * i + 3] << 8);
  }
  return frames;
}

// True once `condition` holds; false when it still did not after `seconds` (a generous bound:
// the machine may be busy).
inline bool wait_until(const std::function<bool()>& condition, double seconds = 60.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Frames the mixer has mixed since the count was installed (counted after mixing, so the n-th
// frame counted is the n-th frame the driver receives).
inline std::atomic<uint64_t>& mixed_bytes() {
  static std::atomic<uint64_t> bytes{0};
  return bytes;
}
inline void count_mixed(void*, Uint8*, int len) {
  mixed_bytes() += static_cast<uint64_t>(len);
}
inline uint64_t mixed_frames() {
  return mixed_bytes() / 4;
}

// Sets an environment variable for the test's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_.c_str(), old_.c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace sound_test
