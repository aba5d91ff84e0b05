// Case-insensitive opening and the open-file record.
//
// Game programs name their files in whatever case their author typed, while the console's file
// system tells cases apart. fopen_case tries the exact name and then looks through the folder for
// an entry whose last path component matches regardless of case. Only the last component is
// searched; folder names must match exactly. Writes never search: a save file is created under
// exactly the name the program gave.
#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/files.h"
#include "files/text_util.h"

namespace {

// A path as the case-insensitive lookup sees it: the folder to list and the name sought there.
struct SplitPath {
  std::string folder;
  std::string sought;
  bool in_working_directory = false;
};

SplitPath split_path(const char* path) {
  SplitPath split;
  if (const char* slash = std::strrchr(path, '/')) {
    split.folder.assign(path, static_cast<size_t>(slash - path));
    split.sought = slash + 1;
    // "/name": the folder is the root, not the empty text (which no listing would open).
    if (split.folder.empty()) split.folder = "/";
  } else {
    split.folder = ".";
    split.sought = path;
    split.in_working_directory = true;
  }
  return split;
}

enum class Lookup { found, not_found, no_folder };

// The first entry of the folder whose name equals the sought one in any letter case.
Lookup find_ignoring_case(const SplitPath& split, std::string& match) {
  DIR* listing = opendir(split.folder.c_str());
  if (listing == nullptr) return Lookup::no_folder;
  Lookup result = Lookup::not_found;
  while (const dirent* entry = readdir(listing)) {
    if (files_detail::equal_ignoring_case(entry->d_name, std::strlen(entry->d_name),
                                          split.sought.data(), split.sought.size())) {
      match = entry->d_name;
      result = Lookup::found;
      break;
    }
  }
  closedir(listing);
  return result;
}

// Folder, '/', entry, as the folder was written ("grafica//x" keeps its double slash); only the
// root, whose folder text is the '/' itself, gets none added.
std::string joined(const SplitPath& split, const std::string& match) {
  if (split.in_working_directory) return match;
  std::string candidate = split.folder;
  if (split.folder != "/") candidate += '/';
  candidate += match;
  return candidate;
}

// The search, its diagnostics printed only when `report` is set.
FILE* open_any_case(const char* path, const char* mode, bool report) {
  if (path == nullptr || mode == nullptr) return nullptr;
  if (std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr) {
    return std::fopen(path, mode);
  }

  // Reads open regular files only: a FIFO or a device under the name is refused, not waited on
  // or read without end. (The mode is a read mode, so nothing is created.)
  if (FILE* file = fopen_regular(path, mode)) return file;
  if (report) std::printf("fopen(\"%s\", \"rb\") failed. Mode is %s\n", path, mode);

  const SplitPath split = split_path(path);
  if (report && !split.in_working_directory) {
    std::puts("internal error: relative pathname and non-matching case sensitivity");
  }
  std::string match;
  const Lookup lookup = find_ignoring_case(split, match);
  if (report && lookup == Lookup::no_folder) {
    std::printf("cannot read directory %s - watch case sensitivity for directory names!\n",
                split.folder.c_str());
  }
  if (lookup != Lookup::found) {
    if (report) std::puts("fopen_case - bailing out");
    return nullptr;
  }
  const std::string candidate = joined(split, match);
  FILE* file = fopen_regular(candidate.c_str(), mode);
  if (report) std::printf("can open(\"%s\", \"%s\");\n", candidate.c_str(), mode);
  return file;
}

}  // namespace

FILE* fopen_case(const char* path, const char* mode) {
  return open_any_case(path, mode, true);
}

FILE* fopen_case_quietly(const char* path, const char* mode) {
  return open_any_case(path, mode, false);
}

std::string existing_case(const std::string& path) {
  struct stat info;
  if (path.empty() || lstat(path.c_str(), &info) == 0) return path;
  const SplitPath split = split_path(path.c_str());
  std::string match;
  if (find_ignoring_case(split, match) != Lookup::found) return path;
  return joined(split, match);
}

// Measured with fseeko/ftello so that files beyond 2 GiB clip instead of failing.
int32_t measure_file_size(FILE* file) {
  if (file == nullptr) return 0;
  const off_t here = ftello(file);
  if (here < 0 || fseeko(file, 0, SEEK_END) != 0) return 0;
  const off_t end = ftello(file);
  fseeko(file, here, SEEK_SET);
  if (end <= 0) return 0;
  return end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end);
}

bool open_file_read(OpenFile& record, const char* path) {
  close_file(record);
  record.file = fopen_case(path, "rb");
  if (record.file == nullptr) return false;
  record.size = measure_file_size(record.file);
  return true;
}

void close_file(OpenFile& record) {
  if (record.file != nullptr) std::fclose(record.file);
  record.file = nullptr;
  record.size = 0;
  record.position = 0;
}
