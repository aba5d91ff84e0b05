// The file commands a program calls: the eight file channels, the file-level commands and the
// choice of media archive.
//
// Every name is opened without regard to letter case (reads try the exact name first). A channel
// outside 0..7 is runtime error 7; reading or writing a channel that is not open, a short read
// and an incomplete write are runtime error 3. Read commands store into the caller's variable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/core/number.h"
#include "runtime/core/rt_array.h"
#include "runtime/core/rt_string.h"

// mode != 0 opens for reading, mode == 0 creates or truncates for writing. 1.0 when open.
Number CHANNELOPEN(Number channel, TextArg name, Number mode);
void CHANNELCLOSE(Number channel);
void CHANNELPUTBYTE(Number channel, Number value);
void CHANNELPUTWORD(Number channel, Number value);
void CHANNELPUTLONG(Number channel, Number value);
void CHANNELPUTNUMBER(Number channel, Number value);
// An empty text writes nothing and is no error.
void CHANNELPUTTEXT(Number channel, TextArg text);
// The text's bytes and CR LF.
void CHANNELPUTLINE(Number channel, TextArg text);
Number CHANNELGETBYTE(Number channel, Number& variable);
void CHANNELGETWORD(Number channel, Number& variable);
void CHANNELGETLONG(Number channel, Number& variable);
void CHANNELGETNUMBER(Number channel, Number& variable);
// Up to 1024 bytes up to '\n'; a '\r' before the '\n' is dropped.
void CHANNELGETLINE(Number channel, RtString& text);
void CHANNELGETLINENUMBER(Number channel, Number& variable);
// `count` bytes; the text ends at the first 0 byte read. count <= 0 gives the empty text.
void CHANNELGETTEXT(Number channel, RtString& text, Number count);
// 1.0 when every measured byte has been read; a closed channel or one outside 0..7 gives 1.0.
Number CHANNELATEND(Number channel);

Number FILEEXISTS(TextArg name);
Number FILESIZE(TextArg name);
Number FOLDERCHANGE(TextArg folder);

// A program's saved data, in its save folder (the working directory on the console; on the
// desktop the folder the front-end names). SAVEDATA replaces the file `name` there with `bytes`
// through a temporary file, so that a full card, a write error or a power cut keeps the old
// file whole: 1.0 when the new file is in place; 0.0 after a failure, which prints
// "can't write to file: PATH" and leaves no temporary file behind.
Number SAVEDATA(TextArg name, const std::vector<uint8_t>& bytes);
// Reads at most `limit` bytes of the file `name` in the save folder into `bytes` (what lies
// beyond is not read). 1.0 when read; 0.0, with `bytes` empty, when the file is missing, is not
// a regular file (a folder, a FIFO) or cannot be read.
Number LOADDATA(TextArg name, std::vector<uint8_t>& bytes, Number limit);

// The further file commands. Reads look for a relative name in the program's data folder first,
// then in the program folder (any letter case), then in the media archive; writes go to the data
// folder. A command that writes, renames or removes refuses an absolute name or one with a ".."
// part: it prints one line and gives 0.

// The value of `key` in `[section]` of a settings file (NAME = VALUE lines); `fallback` when the
// file, the section or the key is missing. A damaged file is read up to its first damaged line.
RtString SETTINGREAD(TextArg file, TextArg section, TextArg key, TextArg fallback);
// Sets the key, keeping every other line and comment; the file is replaced whole. 1 or 0.
Number SETTINGWRITE(TextArg file, TextArg section, TextArg key, TextArg value);
// The entries of `folder` matching the wildcard `pattern` (* and ?, any letter case; empty for
// all), sorted, folders with a trailing '/', into `names`. Returns the count (0 for no folder).
Number FOLDERLIST(TextArg folder, TextArg pattern, RtArray<RtString>& names);
// Makes the folder and any missing folders above it. 1 when it is there afterwards.
Number FOLDERMAKE(TextArg folder);
// Copies under a temporary name, then renames: `to` is the old file or the whole copy. 1 or 0.
Number FILECOPY(TextArg from, TextArg to);
Number FILEREMOVE(TextArg name);
// Refuses to replace another file of the `to` name. 1 or 0.
Number FILERENAME(TextArg from, TextArg to);

// One entry of a program's data table: a number or a text, as written in the program's source.
struct DataEntry {
  const char* text;  // null for a number
  Number number;
  constexpr DataEntry(Number value) : text(nullptr), number(value) {}  // NOLINT: implicit
  constexpr DataEntry(int value) : text(nullptr), number(value) {}     // NOLINT: implicit
  constexpr DataEntry(const char* value) : text(value), number(0) {}   // NOLINT: implicit
};
// Makes the entries the program's data table (copied) and the next entry read the first.
void DATATABLE(const DataEntry* entries, Number count);
template <size_t N>
void DATATABLE(const DataEntry (&entries)[N]) {
  DATATABLE(entries, static_cast<Number>(N));
}
// The next entry into the variable; a text read as a number gives its numeric prefix, a number
// read as a text its text. Runtime error 9 past the end of the table.
void DATAREAD(Number& variable);
void DATAREAD(RtString& variable);
// The entry the next DATAREAD reads: 0 is the first. Runtime error 9 outside 0..the count.
void DATARESTORE(Number position);

// "board", "model", "system", "datafolder", "programfolder" or "freespace"; "" for another key.
RtString PLATFORMINFO(TextArg key);

// Names the archive of the lookup handle (first) and of the spare handle (second). Removes the
// file each handle last extracted and enables both again.
void SETMEDIAARCHIVE(TextArg lookup_archive, TextArg spare_archive);
