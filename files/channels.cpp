// The eight file channels and the file-level commands.
//
// Every multi-byte item is little-endian; a Number is its 8-byte image with the high word first.
// `position` counts the bytes that reads consumed and drives CHANNELATEND; writes leave it alone.
// Channels opened for writing are unbuffered, so a write the device refuses (a full SD card) is
// seen by the command that made it and ends the program with error 3, instead of vanishing in a
// buffer that is flushed, unchecked, when the file is closed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "files/files.h"
#include "runtime/core/error.h"

namespace {

constexpr uint32_t kLineLimit = 1024;
constexpr uint32_t kLinePiece = 64;

// Closes its streams when the process ends after the END path.
struct ChannelTable {
  OpenFile entries[kChannelCount];
  // The name each channel was last opened with (even when the open failed), for error reports.
  std::string names[kChannelCount];
  ~ChannelTable() {
    for (OpenFile& entry : entries) close_file(entry);
  }
};

ChannelTable& table() {
  static ChannelTable channels;
  return channels;
}

// The channel check every command but CHANNELATEND makes first. The comparison is made on the
// Number itself: -0.5 is refused although it would truncate to 0.
OpenFile& checked_channel(Number channel) {
  if (channel >= kChannelCount || channel < 0) {
    runtime_error(kErrorResource, "channel " + std::to_string(to_signed(channel)) +
                                      " is outside 0.." + std::to_string(kChannelCount - 1));
  }
  return table().entries[to_signed(channel)];
}

// Names the channel and the file it was opened with.
[[noreturn]] void file_error(const OpenFile& entry, const char* what) {
  const int channel = static_cast<int>(&entry - table().entries);
  std::string cause = "channel " + std::to_string(channel);
  const std::string& name = table().names[channel];
  if (entry.file == nullptr) {
    cause += name.empty() ? " is not open" : " is not open (" + name + " could not be opened)";
  } else {
    cause += " (" + name + "): " + what;
  }
  runtime_error(kErrorFileIo, cause);
}

OpenFile& open_channel(Number channel) {
  OpenFile& entry = checked_channel(channel);
  if (entry.file == nullptr) file_error(entry, "");
  return entry;
}

void add_position(OpenFile& entry, int64_t count) {
  const int64_t sum = static_cast<int64_t>(entry.position) + count;
  entry.position = sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

void write_item(Number channel, const void* bytes, size_t count) {
  OpenFile& entry = open_channel(channel);
  if (count == 0) return;
  file_step(FileStep::write, fileno(entry.file), nullptr);
  if (std::fwrite(bytes, count, 1, entry.file) != 1) file_error(entry, "write failed");
}

void read_item(Number channel, void* bytes, size_t count) {
  OpenFile& entry = open_channel(channel);
  add_position(entry, static_cast<int64_t>(count));
  if (std::fread(bytes, count, 1, entry.file) != 1) file_error(entry, "read past the end");
}

// Bytes from the stream's offset to the end of its file: 0 once a line read has gone past the
// end; nullopt when the stream is no regular file (a pipe) and that cannot be told.
std::optional<int64_t> bytes_left(FILE* file) {
  struct stat info;
  const off_t here = ftello(file);
  if (here < 0 || fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return std::max<int64_t>(0, static_cast<int64_t>(info.st_size) - here);
}

// Reads `count` bytes from a stream whose length is unknown, in pieces, so that what is held
// never runs far ahead of what the stream delivered. False when it ends first.
bool read_growing(FILE* file, size_t count, std::string& out) {
  constexpr size_t kPiece = 64 * 1024;
  out.clear();
  while (out.size() < count) {
    const size_t have = out.size();
    const size_t want = std::min(kPiece, count - have);
    out.resize(have + want);
    const size_t got = std::fread(out.data() + have, 1, want, file);
    out.resize(have + got);
    if (got < want) return false;
  }
  return true;
}

}  // namespace

Number CHANNELOPEN(Number channel, TextArg name, Number mode) {
  OpenFile& entry = checked_channel(channel);
  close_file(entry);
  const std::string path(name.data, name.length);
  table().names[to_signed(channel)] = path;
  if (mode != 0) {
    open_file_read(entry, data_path_for_reading(path).c_str());
  } else {
    const std::string target = data_path_for_writing(path);
    entry.file = fopen_case(target.c_str(), "wb");
    if (entry.file == nullptr) entry.file = std::fopen(target.c_str(), "wb");
    if (entry.file == nullptr) {
      std::printf("can't write to file: %s\n", target.c_str());
    } else {
      std::setvbuf(entry.file, nullptr, _IONBF, 0);
    }
  }
  // The END path replaces the process with the menu program; the channel's file is not its.
  if (entry.file != nullptr) fcntl(fileno(entry.file), F_SETFD, FD_CLOEXEC);
  return truth(entry.file != nullptr);
}

void CHANNELCLOSE(Number channel) {
  close_file(checked_channel(channel));
}

void CHANNELPUTBYTE(Number channel, Number value) {
  const uint8_t byte = static_cast<uint8_t>(to_unsigned(value));
  write_item(channel, &byte, 1);
}

void CHANNELPUTWORD(Number channel, Number value) {
  const uint32_t v = to_unsigned(value);
  const uint8_t bytes[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  write_item(channel, bytes, sizeof bytes);
}

void CHANNELPUTLONG(Number channel, Number value) {
  const uint32_t v = to_unsigned(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                            static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  write_item(channel, bytes, sizeof bytes);
}

void CHANNELPUTNUMBER(Number channel, Number value) {
  uint8_t bytes[8];
  number_to_bytes(value, bytes);
  write_item(channel, bytes, sizeof bytes);
}

// An empty text is accepted and writes nothing (the channel must still be open).
void CHANNELPUTTEXT(Number channel, TextArg text) {
  write_item(channel, text.data, text.length);
}

// Text and line end go out as one item, so a refused write never leaves half a line.
void CHANNELPUTLINE(Number channel, TextArg text) {
  std::string line(text.data, text.length);
  line += "\r\n";
  write_item(channel, line.data(), line.size());
}

Number CHANNELGETBYTE(Number channel, Number& variable) {
  uint8_t byte = 0;
  read_item(channel, &byte, 1);
  variable = byte;
  return variable;
}

void CHANNELGETWORD(Number channel, Number& variable) {
  uint8_t b[2];
  read_item(channel, b, sizeof b);
  variable = static_cast<Number>(b[0] | (b[1] << 8));
}

void CHANNELGETLONG(Number channel, Number& variable) {
  uint8_t b[4];
  read_item(channel, b, sizeof b);
  variable = static_cast<Number>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                 (static_cast<uint32_t>(b[2]) << 16) |
                                 (static_cast<uint32_t>(b[3]) << 24));
}

void CHANNELGETNUMBER(Number channel, Number& variable) {
  uint8_t b[8];
  read_item(channel, b, sizeof b);
  variable = number_from_bytes(b);
}

// Reads in pieces of 64 bytes so that the stream can be put back just after the line end. At the
// end of the file a line end is assumed after the last byte, which is why `position` then runs
// one past the size and CHANNELATEND reports the end.
void CHANNELGETLINE(Number channel, RtString& text) {
  OpenFile& entry = checked_channel(channel);
  char* line = text.buffer(kLineLimit);
  std::memset(line, 0, kLineLimit + 1);
  if (entry.file == nullptr) file_error(entry, "");

  uint32_t total = 0;
  while (total < kLineLimit) {
    const uint32_t asked = std::min(kLinePiece, kLineLimit - total);
    const size_t got = std::fread(line + total, 1, asked, entry.file);
    add_position(entry, static_cast<int64_t>(got));
    // Nothing at all is past the end; nothing after a whole piece is the end of a last line
    // that filled the piece exactly, which the short-piece rule below ends like any other.
    if (got == 0 && total == 0) file_error(entry, "read past the end");
    // Where the line ends inside this piece; a short piece ends the file, as if by a '\n'.
    uint32_t end = static_cast<uint32_t>(got);
    bool ends = got < asked;
    if (const void* nl = std::memchr(line + total, '\n', got)) {
      end = static_cast<uint32_t>(static_cast<const char*>(nl) - (line + total));
      ends = true;
    }
    if (ends) {
      const int64_t back = static_cast<int64_t>(end) + 1 - static_cast<int64_t>(got);
      line[total + end] = '\0';
      if (total + end > 0 && line[total + end - 1] == '\r') line[total + end - 1] = '\0';
      if (back != 0) {
        fseeko(entry.file, static_cast<off_t>(back), SEEK_CUR);
        add_position(entry, back);
      }
      break;
    }
    total += static_cast<uint32_t>(got);
  }
  line[kLineLimit] = '\0';
  text.recount();
}

void CHANNELGETLINENUMBER(Number channel, Number& variable) {
  RtString line;
  CHANNELGETLINE(channel, line);
  variable = text_to_number(line.c_str());
}

void CHANNELGETTEXT(Number channel, RtString& text, Number count) {
  if (count <= 0) {
    text = "";
    return;
  }
  OpenFile& entry = checked_channel(channel);
  const int32_t n = to_signed(count);
  if (entry.file == nullptr) file_error(entry, "");
  // Memory is reserved only for bytes the file still holds: a count beyond the end is refused
  // before anything is allocated, and a stream of unknown length is read piece by piece.
  const std::optional<int64_t> left = bytes_left(entry.file);
  add_position(entry, n);
  if (left.has_value()) {
    if (n > *left) file_error(entry, "read past the end");
    char* bytes = text.buffer(static_cast<uint32_t>(n));
    std::memset(bytes, 0, static_cast<size_t>(n) + 1);
    if (n > 0 && std::fread(bytes, static_cast<size_t>(n), 1, entry.file) != 1) {
      file_error(entry, "read past the end");
    }
  } else {
    std::string read;
    if (!read_growing(entry.file, static_cast<size_t>(n), read))
      file_error(entry, "read past the end");
    char* bytes = text.buffer(static_cast<uint32_t>(n));
    std::memcpy(bytes, read.data(), read.size());
    bytes[n] = '\0';
  }
  text.recount();
}

// No channel check: anything outside 0..7 reads as "at the end".
Number CHANNELATEND(Number channel) {
  if (!(channel >= 0 && channel < kChannelCount)) return 1.0;
  const OpenFile& entry = table().entries[to_signed(channel)];
  if (entry.file == nullptr) return 1.0;
  return truth(entry.position >= entry.size);
}

void close_all_channels() {
  for (OpenFile& entry : table().entries) close_file(entry);
}

const OpenFile* channel_record(int channel) {
  if (channel < 0 || channel >= kChannelCount) return nullptr;
  return &table().entries[channel];
}

Number FILEEXISTS(TextArg name) {
  const std::string path = data_path_for_reading(std::string(name.data, name.length));
  FILE* file = fopen_case(path.c_str(), "rb");
  if (file == nullptr) return 0.0;
  std::fclose(file);
  return 1.0;
}

Number FILESIZE(TextArg name) {
  const std::string path = data_path_for_reading(std::string(name.data, name.length));
  FILE* file = fopen_case(path.c_str(), "rb");
  if (file == nullptr) return 0.0;
  Number size = 0.0;
  if (fseeko(file, 0, SEEK_END) == 0) {
    const off_t end = ftello(file);
    if (end > 0) size = static_cast<Number>(end);
  }
  std::fclose(file);
  return size;
}

Number FOLDERCHANGE(TextArg folder) {
  const std::string path(folder.data, folder.length);
  const bool changed = chdir(path.c_str()) == 0;
  std::printf("chdir(\"%s\") = %d\n", path.c_str(), changed ? 1 : 0);
  return truth(changed);
}
