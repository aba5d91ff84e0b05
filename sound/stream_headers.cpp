#include "sound/stream_headers.h"

#include <cstring>
#include <vector>

namespace {

uint32_t little(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
uint32_t big(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// The CRC-8 (polynomial x^8 + x^2 + x + 1) that closes a FLAC frame header.
uint8_t crc8(const uint8_t* p, size_t n) {
  uint8_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x07 : crc << 1);
  }
  return crc;
}

// The longest frame header: 4 fixed bytes, a 7-byte coded number, 2 + 2 optional bytes, CRC.
constexpr size_t kLongestFrameHeader = 16;

// The channels of the frame header at p (with `left` bytes readable), or 0 when no header the
// decoder accepts starts there.
int frame_channels(const uint8_t* p, size_t left) {
  if (left < 6 || p[0] != 0xff || (p[1] & 0xfe) != 0xf8) return 0;
  const int block_code = p[2] >> 4, rate_code = p[2] & 0xf;
  const int channel_code = p[3] >> 4, size_code = (p[3] >> 1) & 7;
  if (block_code == 0 || rate_code == 15 || channel_code > 10 || size_code == 3 || (p[3] & 1) != 0)
    return 0;
  // The frame or sample number, coded like UTF-8 in one to seven bytes.
  size_t at = 4;
  int extra = 0;
  if ((p[at] & 0x80) == 0) {
    extra = 0;
  } else if ((p[at] & 0xe0) == 0xc0) {
    extra = 1;
  } else if ((p[at] & 0xf0) == 0xe0) {
    extra = 2;
  } else if ((p[at] & 0xf8) == 0xf0) {
    extra = 3;
  } else if ((p[at] & 0xfc) == 0xf8) {
    extra = 4;
  } else if ((p[at] & 0xfe) == 0xfc) {
    extra = 5;
  } else if (p[at] == 0xfe) {
    extra = 6;
  } else {
    return 0;
  }
  at += 1 + static_cast<size_t>(extra);
  if (block_code == 6) at += 1;
  if (block_code == 7) at += 2;
  if (rate_code == 12) at += 1;
  if (rate_code == 13 || rate_code == 14) at += 2;
  if (at >= left) return 0;
  for (int i = 1; i <= extra; ++i)
    if ((p[4 + i] & 0xc0) != 0x80) return 0;
  if (crc8(p, at) != p[at]) return 0;
  return channel_code < 8 ? channel_code + 1 : 2;
}

}  // namespace

int64_t stated_rate(FILE* file) {
  uint8_t head[4096] = {};
  const size_t got = std::fread(head, 1, sizeof head, file);
  std::rewind(file);
  auto at = [&](size_t offset, const char* tag) {
    return offset + 4 <= got && std::memcmp(head + offset, tag, 4) == 0;
  };
  if (at(0, "RIFF") && at(8, "WAVE")) {
    for (size_t chunk = 12; chunk + 8 <= got;) {
      const uint32_t length = little(head + chunk + 4, 4);
      if (at(chunk, "fmt "))
        return chunk + 16 <= got ? little(head + chunk + 12, 4) : kRateNotStated;
      if (length > got) break;
      chunk += 8 + length + (length % 2);
    }
    return kRateNotStated;
  }
  if (at(0, "FORM")) {
    for (size_t chunk = 12; chunk + 8 <= got;) {
      const uint32_t length = big(head + chunk + 4, 4);
      if (at(chunk, "COMM") && chunk + 26 <= got) {
        // An 80-bit extended number: sign and 15-bit exponent, then a 64-bit mantissa with its
        // integer bit first.
        const uint8_t* rate = head + chunk + 16;
        const int exponent = static_cast<int>(big(rate, 2) & 0x7fff) - 16383;
        if ((rate[0] & 0x80) != 0 || exponent < 0) return 1;  // below 1 Hz
        if (exponent > 31) return int64_t{UINT32_MAX};
        return static_cast<uint32_t>(big(rate + 2, 4) >> (31 - exponent));
      }
      if (length > got) break;
      chunk += 8 + length + (length % 2);
    }
    return kRateNotStated;
  }
  // The STREAMINFO block (type 0, 34 bytes) comes first: its rate is the 20 bits after 10 bytes
  // of sizes.
  if (at(0, "fLaC") && got >= 21) {
    if ((head[4] & 0x7f) != 0 || big(head + 5, 3) < 34) return 0;
    return big(head + 18, 3) >> 4;
  }
  // The first page holds the identification header: 0x01 "vorbis", version, channels, rate.
  if (at(0, "OggS") && got >= 27) {
    const size_t packet = 27 + head[26];
    if (packet + 16 <= got && head[packet] == 1 && std::memcmp(head + packet + 1, "vorbis", 6) == 0)
      return little(head + packet + 12, 4);
  }
  return kRateNotStated;
}

bool flac_frames_match_stream_info(FILE* file) {
  uint8_t head[8 + 34];
  const bool flac = std::fread(head, 1, sizeof head, file) == sizeof head &&
                    std::memcmp(head, "fLaC", 4) == 0 && (head[4] & 0x7f) == 0;
  if (!flac) {
    std::rewind(file);
    return true;
  }
  const int channels = ((head[8 + 12] >> 1) & 7) + 1;
  // The file in pieces, each overlapping the last by a header's length.
  std::vector<uint8_t> piece(65536 + kLongestFrameHeader);
  size_t kept = 0;
  bool match = true;
  for (;;) {
    const size_t got = std::fread(piece.data() + kept, 1, piece.size() - kept, file);
    const size_t have = kept + got;
    const bool last = got == 0 || std::feof(file) || std::ferror(file);
    const size_t scan = last ? have : have - kLongestFrameHeader;
    for (size_t i = 0; i < scan && match; ++i) {
      const int frame = frame_channels(piece.data() + i, have - i);
      match = frame == 0 || frame >= channels;
    }
    if (last || !match) break;
    std::memmove(piece.data(), piece.data() + scan, have - scan);
    kept = have - scan;
  }
  std::rewind(file);
  return match;
}
