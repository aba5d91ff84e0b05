// The archive subcommands of quorvex-tool: pack, list, extract and verify. Counts print as
// unsigned long: the console build's C library (newlib) knows no %zu, and the build runs this
// tool there to pack the media.
//
// They read and write the same format the engine's media lookup reads (files/files.h), with the
// same rules: member names are plain file names of 1..255 bytes, unique without regard to letter
// case, and a member unpacks to exactly its stated length of at most 64 MiB. Output is a function
// of the inputs alone (member order is the order given, no time stamps), so a build that packs
// the same files twice gets the same bytes. Files are written to a temporary name beside the
// target and renamed into place, so a failed run never leaves half an archive behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commands.h"
#include "files/files.h"

namespace tool {
namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// Options (words starting with "--" before a "--" word) and the remaining positional words.
struct Arguments {
  std::vector<std::string> options;
  std::vector<std::string> words;
};

Arguments split_arguments(const std::vector<std::string>& args) {
  Arguments out;
  bool options_done = false;
  for (const std::string& arg : args) {
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      out.options.push_back(arg);
    } else {
      out.words.push_back(arg);
    }
  }
  return out;
}

// Checks the options against the ones the subcommand knows; sets the flags it finds.
bool take_options(const Subcommand& command, const Arguments& args,
                  const std::vector<std::pair<const char*, bool*>>& known, int& status) {
  for (const std::string& option : args.options) {
    bool matched = false;
    for (const auto& [name, flag] : known) {
      if (option == name) {
        *flag = true;
        matched = true;
      }
    }
    if (!matched) {
      status = usage_error(command, "unknown option '" + option + "'");
      return false;
    }
  }
  return true;
}

// A member name as it can be shown on a terminal: bytes outside printable ASCII and the
// backslash become \xNN, so a hostile name cannot send control sequences.
std::string printable(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if (c < 0x20 || c >= 0x7f || c == '\\') {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// A file to pack, read by the file layer (regular files only, at most what a member may hold).
bool read_input(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    error =
        "cannot read " + path + ": it is a folder (name the files inside it, e.g. " + path + "/*)";
    return false;
  }
  std::string text;
  if (!read_whole_file(path, media_archive::kMaxUnpackedSize, text, error)) {
    error = error.rfind("larger", 0) == 0
                ? "file is larger than 64 MiB (the engine refuses such members): " + path
                : "cannot read " + path + ": " + error;
    return false;
  }
  bytes.assign(text.begin(), text.end());
  return true;
}

std::string base_name(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens an archive and reads its trailer; reports what is wrong with it.
bool open_archive(const std::string& path, FileHandle& file,
                  std::unique_ptr<media_archive::Reader>& reader, int& status) {
  // A FIFO or a device is refused at the open, never waited on.
  file.reset(fopen_regular(path.c_str(), "rb"));
  if (!file) {
    status = fail("cannot open " + path + ": " +
                  (errno == EINVAL ? std::string("not a regular file") : error_text()));
    return false;
  }
  reader = std::make_unique<media_archive::Reader>(file.get());
  switch (reader->read_trailer()) {
    case media_archive::TrailerStatus::ok:
      return true;
    case media_archive::TrailerStatus::unreadable:
      status = fail(path + " is too short to be a media archive");
      return false;
    case media_archive::TrailerStatus::bad_magic:
      status = fail(path + " is not a media archive (its last 7 bytes do not start with 'sbX')");
      return false;
  }
  return false;
}

// ---- pack ----

int run_pack(const std::vector<std::string>& raw) {
  const Arguments args = split_arguments(raw);
  bool from_end = false;
  int status = kExitOk;
  if (!take_options(pack_command, args, {{"--from-end", &from_end}}, status)) return status;
  if (args.words.size() < 2) {
    return usage_error(pack_command,
                       args.words.empty() ? "missing ARCHIVE and FILE" : "missing FILE to pack");
  }
  const std::string& archive = args.words[0];
  std::vector<media_archive::PackInput> inputs;
  for (size_t i = 1; i < args.words.size(); ++i) {
    const std::string& path = args.words[i];
    media_archive::PackInput input;
    input.name = base_name(path);
    if (input.name.empty()) return fail("not a file name: " + path);
    if (input.name.size() > media_archive::kMaxNameLength) {
      return fail("file name is longer than 255 bytes: " + path);
    }
    std::string error;
    if (!read_input(path, input.data, error)) return fail(error);
    inputs.push_back(std::move(input));
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!media_archive::pack(inputs, from_end, bytes, error)) return fail(error);
  if (!replace_file(archive, bytes.data(), bytes.size(), error)) return fail(error);
  std::printf("packed %lu file%s into %s (%lu bytes, directory offset %s)\n",
              static_cast<unsigned long>(inputs.size()), inputs.size() == 1 ? "" : "s",
              archive.c_str(), static_cast<unsigned long>(bytes.size()),
              from_end ? "from the end" : "from the start");
  return kExitOk;
}

// ---- list ----

int run_list(const std::vector<std::string>& raw) {
  const Arguments args = split_arguments(raw);
  int status = kExitOk;
  if (!take_options(list_command, args, {}, status)) return status;
  if (args.words.size() != 1) return usage_error(list_command, "give exactly one ARCHIVE");
  FileHandle file;
  std::unique_ptr<media_archive::Reader> reader;
  if (!open_archive(args.words[0], file, reader, status)) return status;

  struct Row {
    std::string name, offset, packed, unpacked;
  };
  std::vector<Row> rows;
  media_archive::Entry entry;
  size_t width = 4;
  while (reader->next_entry(entry)) {
    uint32_t length = 0;
    const bool known = reader->stated_length(entry, length) == media_archive::UnpackStatus::ok;
    Row row{printable(entry.name), std::to_string(entry.offset), std::to_string(entry.size),
            known ? std::to_string(length) : "?"};
    width = std::max(width, row.name.size());
    rows.push_back(std::move(row));
  }
  std::printf("%-*s %11s %10s %10s\n", static_cast<int>(width), "NAME", "OFFSET", "PACKED",
              "UNPACKED");
  for (const Row& row : rows) {
    std::printf("%-*s %11s %10s %10s\n", static_cast<int>(width), row.name.c_str(),
                row.offset.c_str(), row.packed.c_str(), row.unpacked.c_str());
  }
  std::printf("%lu member%s; directory offset %d (%s)\n", static_cast<unsigned long>(rows.size()),
              rows.size() == 1 ? "" : "s", reader->directory_offset(),
              reader->from_end() ? "offsets count from the end" : "offsets count from the start");
  if (!reader->directory_complete()) {
    return fail("the directory of " + args.words[0] + " runs past the end of the file");
  }
  return kExitOk;
}

// ---- extract ----

int run_extract(const std::vector<std::string>& raw) {
  const Arguments args = split_arguments(raw);
  bool force = false;
  int status = kExitOk;
  if (!take_options(extract_command, args, {{"--force", &force}}, status)) return status;
  if (args.words.size() < 2 || args.words.size() > 3) {
    return usage_error(extract_command, "give ARCHIVE, NAME and optionally OUT");
  }
  const std::string& archive = args.words[0];
  const std::string& name = args.words[1];
  FileHandle file;
  std::unique_ptr<media_archive::Reader> reader;
  if (!open_archive(archive, file, reader, status)) return status;

  media_archive::Entry entry;
  if (!reader->find(media_archive::sought_name(name), entry)) {
    return fail("no member named '" + printable(name) + "' in " + archive);
  }
  std::vector<uint8_t> bytes;
  const media_archive::UnpackStatus unpacked = reader->unpack(entry, bytes);
  if (unpacked != media_archive::UnpackStatus::ok) {
    return fail("member '" + printable(entry.name) +
                "' is damaged: " + media_archive::describe(unpacked));
  }
  // find() only matches plain names, so the stored name is safe as a file name here.
  const std::string out = args.words.size() == 3 ? args.words[2] : entry.name;
  if (out == "-") {
    if (!bytes.empty() && std::fwrite(bytes.data(), bytes.size(), 1, stdout) != 1) {
      return fail("cannot write to standard output");
    }
    return std::fflush(stdout) == 0 ? kExitOk : fail("cannot write to standard output");
  }
  struct stat info;
  if (!force && lstat(out.c_str(), &info) == 0) {
    return fail(out + " already exists (add --force to replace it)");
  }
  std::string error;
  if (!replace_file(out, bytes.data(), bytes.size(), error)) return fail(error);
  std::printf("extracted %s (%lu bytes) to %s\n", printable(entry.name).c_str(),
              static_cast<unsigned long>(bytes.size()), out.c_str());
  return kExitOk;
}

// ---- verify ----

int run_verify(const std::vector<std::string>& raw) {
  const Arguments args = split_arguments(raw);
  int status = kExitOk;
  if (!take_options(verify_command, args, {}, status)) return status;
  if (args.words.size() != 1) return usage_error(verify_command, "give exactly one ARCHIVE");
  const std::string& archive = args.words[0];
  FileHandle file;
  std::unique_ptr<media_archive::Reader> reader;
  if (!open_archive(archive, file, reader, status)) return status;

  // Names are compared through their folded form. A member that several entries share is
  // unpacked once: entries are keyed on where their stream starts, since a stream decodes the
  // same whatever size an entry gives it, and only the one size that ends where the stream ends
  // unpacks. Entries may still point into each other's streams, so the whole run unpacks at most
  // what an archive of this size could hold in members side by side (LZO gives at most about
  // 255 bytes for one) plus one largest member; what lies beyond is reported, not unpacked.
  std::unordered_map<std::string, std::string> first_of_name;
  struct Unpacked {
    int32_t size;  // the entry's packed size that gave `status`
    media_archive::UnpackStatus status;
    size_t bytes;
  };
  std::unordered_map<int64_t, Unpacked> unpacked_members;
  const uint64_t work_limit =
      256 * static_cast<uint64_t>(reader->file_size()) + media_archive::kMaxUnpackedSize;
  uint64_t work = 0;
  size_t members = 0;
  size_t failed = 0;
  media_archive::Entry entry;
  std::vector<uint8_t> bytes;
  while (reader->next_entry(entry)) {
    ++members;
    const std::string shown = printable(entry.name);
    std::string problem;
    if (!media_archive::is_plain_name(entry.name)) {
      problem = "not a plain file name (the engine never finds it)";
    } else {
      const auto [earlier, fresh] =
          first_of_name.emplace(media_archive::folded_name(entry.name), entry.name);
      if (!fresh) {
        problem = "same name as the earlier member '" + printable(earlier->second) +
                  "' (the engine finds only the first)";
      }
    }
    size_t size = 0;
    if (problem.empty()) {
      uint32_t stated = 0;
      media_archive::UnpackStatus result = reader->stated_length(entry, stated);
      const auto known = unpacked_members.find(entry.start);
      if (result != media_archive::UnpackStatus::ok) {
        // Outside the file or too short: known without unpacking.
      } else if (known != unpacked_members.end() && known->second.size == entry.size) {
        result = known->second.status;
        size = known->second.bytes;
      } else if (known != unpacked_members.end() &&
                 known->second.status == media_archive::UnpackStatus::ok) {
        // The stream ends where the other entry's size ends: no other size unpacks.
        result = media_archive::UnpackStatus::damaged_stream;
      } else if (stated <= media_archive::kMaxUnpackedSize && stated > work_limit - work) {
        problem = "not checked: the members point into each other and would unpack to more than " +
                  std::to_string(work_limit) + " bytes in all";
      } else {
        if (stated <= media_archive::kMaxUnpackedSize) work += stated;
        result = reader->unpack(entry, bytes);
        size = bytes.size();
        unpacked_members.insert_or_assign(entry.start, Unpacked{entry.size, result, size});
        bytes.clear();
      }
      if (problem.empty() && result != media_archive::UnpackStatus::ok) {
        problem = media_archive::describe(result);
      }
    }
    if (problem.empty()) {
      std::printf("ok     %s (%lu bytes)\n", shown.c_str(), static_cast<unsigned long>(size));
    } else {
      ++failed;
      std::printf("FAILED %s: %s\n", shown.c_str(), problem.c_str());
    }
  }
  if (!reader->directory_complete()) {
    ++failed;
    std::printf("FAILED directory: runs past the end of the file\n");
  }
  if (failed == 0) {
    std::printf("%s: %lu member%s, all ok\n", archive.c_str(), static_cast<unsigned long>(members),
                members == 1 ? "" : "s");
    return kExitOk;
  }
  std::printf("%s: %lu member%s, %lu problem%s\n", archive.c_str(),
              static_cast<unsigned long>(members), members == 1 ? "" : "s",
              static_cast<unsigned long>(failed), failed == 1 ? "" : "s");
  return kExitFailure;
}

}  // namespace

const Subcommand pack_command = {
    "pack",
    "[--from-end] ARCHIVE FILE...",
    "pack files into a media archive",
    "Packs each FILE into ARCHIVE, in the order given, compressed with LZO1X-1. A member is\n"
    "stored under its file name without folders; names must be 1 to 255 bytes and unique when\n"
    "letter case is ignored (the engine looks names up without regard to case). Files over\n"
    "64 MiB are refused. ARCHIVE is replaced only when packing succeeded.\n"
    "\n"
    "  --from-end   write the directory offset as a negative number, so that it and the\n"
    "               member offsets count from the end of the file\n"
    "\n"
    "The same files in the same order always give the same bytes.\n"
    "Example: quorvex-tool pack gp2x_quorvex.sbx grafica/*.png\n",
    run_pack,
};

const Subcommand list_command = {
    "list",
    "ARCHIVE",
    "list the members of an archive",
    "Prints one line per member: its name, its offset as stored (negative when offsets count\n"
    "from the end), its packed size and its unpacked size, in directory order, then a summary.\n"
    "Bytes of a name that are not printable are shown as \\xNN.\n",
    run_list,
};

const Subcommand extract_command = {
    "extract",
    "[--force] ARCHIVE NAME [OUT]",
    "unpack one member to a file",
    "Unpacks the member NAME (letter case ignored, any folders in NAME ignored, as the engine\n"
    "does) to OUT, or to a file of the member's name in the current folder. OUT '-' writes the\n"
    "bytes to standard output. An existing file is not replaced unless --force is given.\n",
    run_extract,
};

const Subcommand verify_command = {
    "verify",
    "ARCHIVE",
    "check that every member unpacks to its stated length",
    "Unpacks every member and checks that it gives exactly its stated length (at most\n"
    "64 MiB), that its bytes lie inside the file, that its name is a plain file name found by\n"
    "the engine, and that no earlier member has the same name in another letter case. Entries\n"
    "that share a member unpack it once, and the whole run unpacks at most 256 bytes for each\n"
    "byte of the archive plus 64 MiB: members beyond that are reported as not checked. Prints\n"
    "one line per member; the exit status is 1 when anything is wrong.\n",
    run_verify,
};

}  // namespace tool
