// The packed media archive's file format: reading it without trusting it, and packing it.
//
// Layout (integers 32-bit little-endian, signed): the members, then the directory, then a 7-byte
// trailer "sbX" + directory offset. A directory entry is a length byte (0 ends the directory),
// the name, the member's offset and its packed size. A member is its unpacked length (4 bytes,
// unsigned) followed by an LZO1X stream. A negative directory offset counts from the end of the
// file, and the member offsets of that directory count from the end as well.
//
// The archive comes from outside the program, so the reader checks every offset and size against
// the file before using it, unpacks only with the safe decompressor and into a buffer of the
// stated length, and refuses members that claim more than kMaxUnpackedSize.
#include <lzo/lzo1x.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "files/files.h"
#include "files/text_util.h"

namespace media_archive {
namespace {

// The largest packed member a stream of kMaxUnpackedSize bytes can need (LZO's worst case for
// incompressible input), with the 4-byte length in front.
constexpr int64_t kMaxPackedSize =
    4 + static_cast<int64_t>(kMaxUnpackedSize) + kMaxUnpackedSize / 16 + 64 + 3;

// What the output buffer of an unpack starts with before the stream proves it needs more.
constexpr size_t kFirstOutputRoom = 256 * 1024;

bool lzo_ready() {
  static const bool ready = lzo_init() == LZO_E_OK;
  return ready;
}

int32_t read_le32(const uint8_t* p) {
  const uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(v);
}

void put_le32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 24));
}

bool read_at(FILE* file, int64_t position, void* bytes, size_t count) {
  if (fseeko(file, static_cast<off_t>(position), SEEK_SET) != 0) return false;
  return count == 0 || std::fread(bytes, count, 1, file) == 1;
}

}  // namespace

bool is_plain_name(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  if (name == "." || name == "..") return false;
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool same_name_ignoring_case(const std::string& a, const std::string& b) {
  return files_detail::equal_ignoring_case(a.data(), a.size(), b.data(), b.size());
}

std::string folded_name(const std::string& name) {
  std::string out = name;
  for (char& c : out) c = static_cast<char>(files_detail::fold_case(static_cast<unsigned char>(c)));
  return out;
}

std::string sought_name(const std::string& requested) {
  const size_t cut = requested.find_last_of("/\\");
  return cut == std::string::npos ? requested : requested.substr(cut + 1);
}

const char* describe(UnpackStatus status) {
  switch (status) {
    case UnpackStatus::ok:
      return "ok";
    case UnpackStatus::out_of_range:
      return "packed bytes lie outside the archive";
    case UnpackStatus::read_failed:
      return "packed bytes cannot be read";
    case UnpackStatus::too_short:
      return "member is shorter than its 4-byte length";
    case UnpackStatus::too_large:
      return "member is larger than 64 MiB";
    case UnpackStatus::damaged_stream:
      return "LZO stream is damaged";
    case UnpackStatus::wrong_length:
      return "member does not unpack to its stated length";
    case UnpackStatus::no_memory:
      return "not enough memory to unpack the member";
  }
  return "unknown";
}

Reader::Reader(FILE* file) : file_(file) {
  if (file_ != nullptr && fseeko(file_, 0, SEEK_END) == 0) file_size_ = ftello(file_);
}

TrailerStatus Reader::read_trailer() {
  cursor_ = -1;
  complete_ = false;
  uint8_t trailer[kTrailerSize];
  if (file_size_ < kTrailerSize ||
      !read_at(file_, file_size_ - kTrailerSize, trailer, sizeof trailer))
    return TrailerStatus::unreadable;
  if (std::memcmp(trailer, kMagic, sizeof kMagic) != 0) return TrailerStatus::bad_magic;
  directory_offset_ = read_le32(trailer + 3);
  const int64_t position =
      from_end() ? file_size_ + directory_offset_ : static_cast<int64_t>(directory_offset_);
  // A directory outside the file has no entries; the search simply finds nothing.
  if (position >= 0 && position < file_size_) cursor_ = position;
  return TrailerStatus::ok;
}

bool Reader::next_entry(Entry& entry) {
  if (cursor_ < 0) return false;
  uint8_t length = 0;
  uint8_t numbers[8];
  char name[kMaxNameLength];
  const int64_t at = cursor_;
  cursor_ = -1;  // ended unless this entry reads whole
  if (!read_at(file_, at, &length, 1)) return false;
  if (length == 0) {
    complete_ = true;
    return false;
  }
  if (at + 1 + length + 8 > file_size_) return false;
  if (std::fread(name, length, 1, file_) != 1 || std::fread(numbers, 8, 1, file_) != 1)
    return false;
  cursor_ = at + 1 + length + 8;

  entry.name.assign(name, length);
  entry.offset = read_le32(numbers);
  entry.size = read_le32(numbers + 4);
  const int64_t start = (from_end() ? file_size_ : 0) + static_cast<int64_t>(entry.offset);
  const bool inside = entry.size >= 0 && start >= 0 && start + entry.size <= file_size_;
  entry.start = inside ? start : -1;
  return true;
}

bool Reader::find(const std::string& sought, Entry& entry) {
  if (sought.empty()) return false;
  while (next_entry(entry)) {
    if (is_plain_name(entry.name) && same_name_ignoring_case(entry.name, sought)) return true;
  }
  return false;
}

UnpackStatus Reader::stated_length(const Entry& entry, uint32_t& length) {
  if (entry.start < 0) return UnpackStatus::out_of_range;
  if (entry.size < 4) return UnpackStatus::too_short;
  uint8_t bytes[4];
  if (!read_at(file_, entry.start, bytes, sizeof bytes)) return UnpackStatus::read_failed;
  length = static_cast<uint32_t>(read_le32(bytes));
  return UnpackStatus::ok;
}

// The stated length is only a claim: the output buffer starts small and grows (by four each
// time, the stream unpacked again) only while the stream goes on producing bytes, so a damaged
// member costs memory in proportion to what it really unpacks to, not to what it claims. A
// member whose memory cannot be had is refused like a damaged one.
UnpackStatus Reader::unpack(const Entry& entry, std::vector<uint8_t>& out) {
  out.clear();
  uint32_t length = 0;
  const UnpackStatus stated = stated_length(entry, length);
  if (stated != UnpackStatus::ok) return stated;
  if (length > kMaxUnpackedSize || entry.size > kMaxPackedSize) return UnpackStatus::too_large;
  if (!lzo_ready()) return UnpackStatus::damaged_stream;

  try {
    std::vector<uint8_t> packed(static_cast<size_t>(entry.size));
    if (!read_at(file_, entry.start, packed.data(), packed.size()))
      return UnpackStatus::read_failed;
    // One spare byte, so that an empty member still has a buffer to point at.
    size_t room = std::min<size_t>(length, kFirstOutputRoom) + 1;
    for (;;) {
      out.resize(room);
      lzo_uint unpacked = room - 1;
      const int result = lzo1x_decompress_safe(packed.data() + 4, packed.size() - 4, out.data(),
                                               &unpacked, nullptr);
      if (result == LZO_E_OUTPUT_OVERRUN && room - 1 < length) {
        room = std::min<size_t>(static_cast<size_t>(length), (room - 1) * 4) + 1;
        continue;
      }
      if (result != LZO_E_OK) {
        out.clear();
        return result == LZO_E_OUTPUT_OVERRUN ? UnpackStatus::wrong_length
                                              : UnpackStatus::damaged_stream;
      }
      if (unpacked != length) {
        out.clear();
        return UnpackStatus::wrong_length;
      }
      out.resize(length);
      return UnpackStatus::ok;
    }
  } catch (const std::bad_alloc&) {
    out.clear();
    out.shrink_to_fit();
    return UnpackStatus::no_memory;
  }
}

bool pack(const std::vector<PackInput>& inputs, bool from_end, std::vector<uint8_t>& out,
          std::string& error) {
  out.clear();
  std::unordered_map<std::string, size_t> first_of_name;  // folded name -> its first input
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string& name = inputs[i].name;
    if (name.size() > kMaxNameLength) {
      error = "member name is longer than 255 bytes: " + name;
      return false;
    }
    if (!is_plain_name(name)) {
      error = "member name is not a plain file name: '" + name + "'";
      return false;
    }
    const auto [earlier, fresh] = first_of_name.emplace(folded_name(name), i);
    if (!fresh) {
      error = "duplicate member name (letter case ignored): '" + inputs[earlier->second].name +
              "' and '" + name + "'";
      return false;
    }
    if (inputs[i].data.size() > kMaxUnpackedSize) {
      error = "file is larger than 64 MiB: " + name;
      return false;
    }
  }
  if (!lzo_ready()) {
    error = "the LZO library failed to initialise";
    return false;
  }

  std::vector<int64_t> starts;
  std::vector<int64_t> sizes;
  std::vector<uint8_t> workspace(LZO1X_1_MEM_COMPRESS);
  std::vector<uint8_t> packed;
  for (const PackInput& input : inputs) {
    const size_t length = input.data.size();
    packed.assign(length + length / 16 + 64 + 3, 0);
    // A fresh, zeroed work area per member keeps the output a function of the input alone.
    std::fill(workspace.begin(), workspace.end(), 0);
    lzo_uint packed_length = 0;
    static const uint8_t kNothing = 0;
    const uint8_t* source = length == 0 ? &kNothing : input.data.data();
    if (lzo1x_1_compress(source, length, packed.data(), &packed_length, workspace.data()) !=
        LZO_E_OK) {
      error = "compression failed: " + input.name;
      return false;
    }
    starts.push_back(static_cast<int64_t>(out.size()));
    sizes.push_back(4 + static_cast<int64_t>(packed_length));
    put_le32(out, static_cast<uint32_t>(length));
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<ptrdiff_t>(packed_length));
  }

  const int64_t directory = static_cast<int64_t>(out.size());
  int64_t total = directory + 1 + kTrailerSize;
  for (const PackInput& input : inputs) total += 1 + static_cast<int64_t>(input.name.size()) + 8;
  if (total > INT32_MAX) {
    error = "archive would be larger than 2 GiB";
    out.clear();
    return false;
  }
  const int64_t base = from_end ? total : 0;
  for (size_t i = 0; i < inputs.size(); ++i) {
    out.push_back(static_cast<uint8_t>(inputs[i].name.size()));
    out.insert(out.end(), inputs[i].name.begin(), inputs[i].name.end());
    put_le32(out, static_cast<uint32_t>(static_cast<int32_t>(starts[i] - base)));
    put_le32(out, static_cast<uint32_t>(sizes[i]));
  }
  out.push_back(0);
  out.insert(out.end(), kMagic, kMagic + sizeof kMagic);
  put_le32(out, static_cast<uint32_t>(static_cast<int32_t>(directory - base)));
  return true;
}

}  // namespace media_archive
