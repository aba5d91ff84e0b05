// Helpers for the files/ tests: a private working folder, file bytes, and hand-built archives
// whose offsets, sizes, lengths and names a test can set to anything (for damaged archives).
#pragma once

#include <gtest/gtest.h>
#include <lzo/lzo1x.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/files.h"
#include "hw/board.h"
#include "support/null_board.h"
#include "support/temp_folder.h"

namespace files_test {

using Bytes = std::vector<uint8_t>;

inline Bytes bytes_of(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

inline Bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline void use_sd_folder(const std::string& folder) {
  hw::install_board(std::make_unique<NullBoard>(folder));
}

// A fresh folder that is the working directory for the test's lifetime; an "sd" folder inside
// it stands for the SD card.
class WorkFolder {
 public:
  WorkFolder() : folder_("quorvex-files"), path_(folder_.path()) {
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
    sd_ = path_ + "/sd/";
    std::filesystem::create_directory(sd_);
    use_sd_folder(sd_);
  }
  // The working directory goes back before the folder (a member) is removed.
  ~WorkFolder() { std::filesystem::current_path(old_cwd_); }
  const std::string& path() const { return path_; }
  const std::string& sd() const { return sd_; }
  // Names of the files in the SD folder.
  std::vector<std::string> sd_files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(sd_)) {
      names.push_back(e.path().filename().string());
    }
    return names;
  }

 private:
  test_support::TempFolder folder_;
  std::string path_;
  std::string sd_;
  std::filesystem::path old_cwd_;
};

// Runs `body` in a child whose files may grow to `limit` bytes only (a card with that much room
// left) and gives its exit status: the body's result, 100 when it crashed.
inline int with_file_size_limit(rlim_t limit, int (*body)()) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing
    const rlimit room = {limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &room) != 0) _exit(99);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

inline void put32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A packed member built straight with liblzo2: the stated length, then the LZO1X stream.
inline Bytes lzo_member(const Bytes& data, uint32_t stated_length) {
  static const bool ready = lzo_init() == LZO_E_OK;
  EXPECT_TRUE(ready);
  Bytes stream(data.size() + data.size() / 16 + 64 + 3);
  std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
  lzo_uint n = 0;
  static const uint8_t nothing = 0;
  lzo1x_1_compress(data.empty() ? &nothing : data.data(), data.size(), stream.data(), &n,
                   work.data());
  Bytes member;
  put32(member, stated_length);
  member.insert(member.end(), stream.begin(), stream.begin() + static_cast<long>(n));
  return member;
}
inline Bytes lzo_member(const Bytes& data) {
  return lzo_member(data, static_cast<uint32_t>(data.size()));
}

struct RawEntry {
  std::string name;
  int32_t offset;
  int32_t size;
};

// body, then the directory (entries and, unless `terminate` is false, the 0 byte), then "sbX"
// and the directory offset: its absolute position, or position - file size when `from_end`.
inline Bytes raw_archive(const Bytes& body, const std::vector<RawEntry>& entries, bool from_end,
                         bool terminate = true) {
  Bytes out = body;
  const int64_t directory = static_cast<int64_t>(out.size());
  for (const RawEntry& e : entries) {
    out.push_back(static_cast<uint8_t>(e.name.size()));
    out.insert(out.end(), e.name.begin(), e.name.end());
    put32(out, static_cast<uint32_t>(e.offset));
    put32(out, static_cast<uint32_t>(e.size));
  }
  if (terminate) out.push_back(0);
  const int64_t total = static_cast<int64_t>(out.size()) + 7;
  out.push_back('s');
  out.push_back('b');
  out.push_back('X');
  put32(out, static_cast<uint32_t>(static_cast<int32_t>(from_end ? directory - total : directory)));
  return out;
}

// An archive made by the packer from (name, bytes) pairs.
inline Bytes packed_archive(const std::vector<media_archive::PackInput>& inputs, bool from_end) {
  Bytes out;
  std::string error;
  EXPECT_TRUE(media_archive::pack(inputs, from_end, out, error)) << error;
  return out;
}

// Deterministic bytes that LZO cannot shrink.
inline Bytes noise(size_t count, uint32_t seed) {
  Bytes out(count);
  uint32_t x = seed * 2654435761u + 1;
  for (auto& b : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return out;
}

}  // namespace files_test
