// Files and storage: case-insensitive opening, the open-file record, the eight file channels,
// the file-level commands and the packed media archive with its extraction to the SD card.
//
// Everything that opens a file for reading goes through fopen_case, because game programs name
// files in whatever letter case their author typed and the console's file system tells cases
// apart. Media loaders ask media_open for a name and get back the path of a real file: the loose
// file when it exists, otherwise a copy of the archive member unpacked into the SD folder.
// The archive format itself (reader and packer) is public too, for quorvex-tool and tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "files/commands.h"
#include "runtime/core/number.h"
#include "runtime/core/rt_string.h"

// ---------------------------------------------------------------------------------------------
// Case-insensitive opening and the open-file record
// ---------------------------------------------------------------------------------------------

// Opens `path` with `mode`. Write and append modes open the exact name and never search. Reads
// try the exact name first; failing that, the last path component is matched against the folder
// listing without regard to letter case (folder names must match exactly). Prints its
// diagnostics on standard output; returns null when nothing matched.
FILE* fopen_case(const char* path, const char* mode);
// The same without the diagnostics: for a loader opening the path media_open handed back, whose
// lookup has already printed them once.
FILE* fopen_case_quietly(const char* path, const char* mode);

// The record shared by the file channels and every command that opens a file.
struct OpenFile {
  FILE* file = nullptr;
  int32_t size = 0;      // measured when opened for reading, 0 otherwise
  int32_t position = 0;  // bytes consumed by reads since the open
};

// Size of an open stream in bytes (clipped to the signed 32-bit range); leaves the offset where
// it was.
int32_t measure_file_size(FILE* file);
// Opens `path` with `mode` only when it names a regular file. A FIFO, a device or a folder is
// refused at once (errno EINVAL; a FIFO is never waited on), and so is a write mode: writes go
// through fopen or replace_file. Null when it cannot.
FILE* fopen_regular(const char* path, const char* mode);
// Reads the whole regular file `path` into `bytes`. False, with `error` saying why ("not a
// regular file", "larger than N bytes", the system's reason for a failed open or read), when
// it is not a regular file, holds more than `limit` bytes or cannot be read to its end.
bool read_whole_file(const std::string& path, size_t limit, std::string& bytes, std::string& error);
// Opens `path` for reading through fopen_case and measures its size. False when it cannot.
bool open_file_read(OpenFile& record, const char* path);
// Closes the stream (if any) and zeroes the record.
void close_file(OpenFile& record);

// ---------------------------------------------------------------------------------------------
// The program's data folder
// ---------------------------------------------------------------------------------------------

// A program names its files relative to its program folder (the working directory). Where the
// board names a data folder (hw::Board::save_folder(): on the desktop the program's per-user
// folder, --save-dir's folder, or a headless run's private one; none on the console), files it
// writes under a relative name go there, and reads look there first, then in the program folder.
// Absolute names and every name on the console are left as they are. Every command that opens,
// tests, copies or removes a file by the program's name resolves it with one of these two first.

// The path to create or replace the program's file `name` at: the data folder's, for a relative
// name.
std::string data_path_for_writing(const std::string& name);
// The path to read the program's file `name` from: the data folder's when it holds that file
// (its last component in any letter case), else `name` itself, to be opened with fopen_case in
// the program folder. Says nothing on a miss.
std::string data_path_for_reading(const std::string& name);

// ---------------------------------------------------------------------------------------------
// Durable replacement: a file written under a temporary name replaces the old one so that a
// power cut leaves either of the two whole, never a mix or an empty file.
// ---------------------------------------------------------------------------------------------

// Flushes `temp_path` to the storage, renames it over `final_path` and flushes the folder of
// `final_path`. False when any step fails: the temporary file is then removed, and unless only
// the last flush failed the old file is untouched.
bool commit_file(const char* temp_path, const char* final_path);
// Flushes a closed file's data to the storage. False when it cannot.
bool flush_file(const char* path);
// The one way a file is replaced: `size` bytes written to a temporary file beside `path`
// ("PATH.tmp", made fresh: a link, FIFO or file already there under that name is removed, never
// followed or opened), flushed, then committed as commit_file does. Only a regular file (or
// nothing) at `path` is replaced: anything else is refused with "PATH is not a regular file".
// False, with `error` naming the file and the reason, when any step fails; no temporary file
// is left behind and the old file is kept.
bool replace_file(const std::string& path, const void* bytes, size_t size, std::string& error);
// The same, with the temporary file written by `fill` (given its descriptor; false when a write
// failed), for contents too large to hold in memory at once (a copy).
bool replace_file(const std::string& path, bool (*fill)(int fd, void* context), void* context,
                  std::string& error);
// Writes all `count` bytes to `fd`. False when the device refuses some (a full card: errno
// ENOSPC).
bool write_all(int fd, const void* bytes, size_t count);

// The steps that decide what survives a power cut, reported before each is taken: a write on a
// channel (its descriptor), a flush of a file or folder, a rename (the name replaced). Tests
// install a hook that stops the process at one of them; there is none otherwise.
enum class FileStep { write, flush, rename, flush_folder };
using FileStepHook = void (*)(FileStep step, int fd, const char* path);
void set_file_step_hook(FileStepHook hook);
// Reports a step to the hook, if one is installed.
void file_step(FileStep step, int fd, const char* path);

// ---------------------------------------------------------------------------------------------
// The program's folders, for the further file commands: where a relative name is read from and
// written to, and which names may be written at all.
// ---------------------------------------------------------------------------------------------

// The data folder with a trailing '/': the board's save folder, else the program folder.
std::string data_folder();
// The program folder with a trailing '/': the working directory, which the engine start makes it.
std::string program_folder_path();
// True when `name` stays inside the folder it is taken in: not empty, not absolute, no ".."
// part, no 0 byte. Names from outside are data, never a way out of the program's folders.
bool name_stays_inside(const std::string& name);
// Prints `COMMAND("NAME") refused: WHY`, the one line a refused command leaves, and gives 0.
Number refused(const char* command, const std::string& name, const std::string& why);
// The entry on disk that `path` names: `path` when it exists as written, else the entry of its
// folder whose name matches the last component in any letter case, else `path` unchanged.
std::string existing_case(const std::string& path);

// ---------------------------------------------------------------------------------------------
// Settings files: "NAME = VALUE" lines under "[section]" headers, '#' comment lines.
// ---------------------------------------------------------------------------------------------

namespace settings_file {

// Longer files and lines are damage: nothing a program keeps as settings is that long.
constexpr size_t kMaxFileSize = 1u << 20;
constexpr size_t kMaxLineLength = 4096;

enum class LineKind { blank, comment, section, entry };

// One sound line of a file: its bytes as they were (kept when the file is written back), its
// line end, and what it says.
struct Line {
  std::string text;
  std::string end;  // "\n", "\r\n", or "" for a last line without one
  LineKind kind = LineKind::blank;
  std::string name;   // the section's or the key's name, trimmed
  std::string value;  // the entry's value, trimmed
};

// A file as read: the sound lines, then from the first damaged line on the bytes as they were.
struct Document {
  std::vector<Line> lines;
  std::string damaged;
};

// Never fails: damage ends the sound part. Names of sections and keys match in any letter case.
Document parse(const std::string& bytes);
// The value of `key` in `section` ("" for the lines before the first header); the first wins.
bool find(const Document& document, const std::string& section, const std::string& key,
          std::string& value);
// Sets the key's first line, or adds one at the end of the section, or the section at the end of
// the sound part. False (and nothing changed) when a name or value could not be read back as
// written: a line break or other control byte, a ']' in a section, a key that is empty, holds
// '=' or starts with '[' or '#'. Spaces around the names and the value are not kept.
bool set(Document& document, const std::string& section, const std::string& key,
         const std::string& value, std::string& why);
// The file's bytes: the lines as they were (changed and added ones aside), then the damage.
std::string render(const Document& document);

}  // namespace settings_file

// ---------------------------------------------------------------------------------------------
// File channels 0..7 (their commands are in files/commands.h).
// ---------------------------------------------------------------------------------------------

constexpr int kChannelCount = 8;

// Closes every open channel (program end).
void close_all_channels();
// The record behind a channel, for tests and diagnostics; null outside 0..7.
const OpenFile* channel_record(int channel);

// ---------------------------------------------------------------------------------------------
// Packed media archive
// ---------------------------------------------------------------------------------------------

// A media-archive handle. The process has two: the lookup handle the loaders search and the
// spare handle, which only keeps the second name of SETMEDIAARCHIVE.
struct MediaArchive {
  uint8_t enabled = 1;         // cleared when the archive proves missing or invalid
  std::string archive_path;    // relative to the working directory
  std::string last_extracted;  // the file the last extraction wrote, removed at the next lookup
};

// Engine start creates the spare handle, then the lookup handle; shutdown releases them in the
// same order. release_media_archive removes the handle's extracted file, deletes it and clears
// the pointer; a null pointer is left alone.
MediaArchive* create_media_archive();
void release_media_archive(MediaArchive*& handle);

// The process-wide handles: null before the engine start and after the shutdown.
MediaArchive*& lookup_archive();
MediaArchive*& spare_archive();

// The same for one handle.
void set_media_archive(MediaArchive& handle, TextArg archive_path);

// Finds the file a media loader should open for `name`:
//  - the loose file (any letter case): `path` becomes `name` as requested, returns true; open it
//    with fopen_case, since the spelling on disk may differ;
//  - otherwise the archive member of that name (letter case ignored, folders in `name` ignored),
//    unpacked into the SD folder (hw::board().sd_folder()) as "sbx" + two letters + the member's
//    name: `path` becomes that file's full path, returns true. The file is removed again at the
//    handle's next lookup.
//  - false when neither exists. `path` is then empty (empty name, member not found) or left as
//    it was (archive disabled, missing or not an archive).
// `path` grows to whatever length the result needs. `name` may be a view of `path` itself (a
// loader passing its own name text): it is read completely before `path` is written.
// A null handle behaves as a disabled archive. Prints the lookup's diagnostics on standard output.
bool media_open(MediaArchive* handle, TextArg name, RtString& path);

namespace media_archive {

// The 3 magic bytes at the start of the 7-byte trailer: 's' 'b' 'X'.
constexpr char kMagic[3] = {'s', 'b', 'X'};
constexpr int kTrailerSize = 7;
constexpr uint32_t kMaxNameLength = 255;
// Members that claim to unpack to more than this are refused.
constexpr uint32_t kMaxUnpackedSize = 64u * 1024u * 1024u;

// True when `name` can be written as a file of its own: 1..255 bytes, no '/', '\\' or byte 0,
// not "." or "..". Other names in a directory never match a lookup.
bool is_plain_name(const std::string& name);
// ASCII letter case folded, byte for byte.
bool same_name_ignoring_case(const std::string& a, const std::string& b);
// `name` with its ASCII letters in lower case: two names are the same to a lookup exactly when
// their folded forms are equal (for sets and maps of names).
std::string folded_name(const std::string& name);
// The part after the last '/' or '\\' (the whole text without either).
std::string sought_name(const std::string& requested);

// One directory entry as stored, plus where its bytes lie.
struct Entry {
  std::string name;
  int32_t offset = 0;  // as stored: from the start, or from the end when the directory is
  int32_t size = 0;    // number of packed bytes
  int64_t start = -1;  // absolute position of the packed bytes; -1 when outside the file
};

enum class TrailerStatus { ok, unreadable, bad_magic };
enum class UnpackStatus {
  ok,
  out_of_range,  // offset or size outside the file
  read_failed,
  too_short,       // fewer than the 4 bytes of the unpacked length
  too_large,       // stated length above kMaxUnpackedSize
  damaged_stream,  // the decompressor refused the stream
  wrong_length,    // the stream unpacked to another length than stated
  no_memory,       // the memory for the member could not be had
};
const char* describe(UnpackStatus status);

// Reads an archive from an open stream (not owned). Nothing is trusted: every offset and size
// is checked against the file before it is used.
class Reader {
 public:
  explicit Reader(FILE* file);
  TrailerStatus read_trailer();
  int32_t directory_offset() const { return directory_offset_; }
  bool from_end() const { return directory_offset_ < 0; }
  int64_t file_size() const { return file_size_; }
  // Next directory entry. False at the terminating entry, at the end of the file, or when the
  // entry runs past the end or the directory lies outside the file.
  bool next_entry(Entry& entry);
  // True when the directory ended at its terminating 0 entry (not at a damaged one).
  bool directory_complete() const { return complete_; }
  // The first entry with a plain name equal to `sought` in any letter case.
  bool find(const std::string& sought, Entry& entry);
  // The unpacked length stated in the member's first 4 bytes.
  UnpackStatus stated_length(const Entry& entry, uint32_t& length);
  // Memory grows with what the stream really unpacks to, never ahead to the stated length.
  UnpackStatus unpack(const Entry& entry, std::vector<uint8_t>& out);

 private:
  FILE* file_;
  int64_t file_size_ = -1;
  int32_t directory_offset_ = 0;
  int64_t cursor_ = -1;  // next directory entry; -1 when the directory has ended
  bool complete_ = false;
};

// One file to pack: the name it is stored under and its bytes.
struct PackInput {
  std::string name;
  std::vector<uint8_t> data;
};

// Builds a whole archive: the LZO1X-1 members in the given order from offset 0, the directory,
// its 0 terminator and the trailer. With `from_end` the directory offset and the member offsets
// count from the end of the file. False with `error` set for an invalid or duplicate name (letter
// case ignored), a member over kMaxUnpackedSize or an archive over 2 GiB. Same inputs, same bytes.
bool pack(const std::vector<PackInput>& inputs, bool from_end, std::vector<uint8_t>& out,
          std::string& error);

}  // namespace media_archive
