// Case-insensitive opening and the open-file record.
//
// Game programs name their files in whatever case their author typed, while the console's file
// system tells cases apart. fopen_case tries the exact name and then looks through the folder for
// an entry whose last path component matches regardless of case. Only the last component is
// searched; folder names must match exactly. Writes never search: a save file is created under
// exactly the name the program gave.
#include <dirent.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/files.h"
#include "files/text_util.h"

namespace {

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

  std::string folder;
  std::string sought;
  bool in_working_directory = false;
  if (const char* slash = std::strrchr(path, '/')) {
    if (report) std::puts("internal error: relative pathname and non-matching case sensitivity");
    folder.assign(path, static_cast<size_t>(slash - path));
    sought = slash + 1;
    // "/name": the folder is the root, not the empty text (which no listing would open).
    if (folder.empty()) folder = "/";
  } else {
    folder = ".";
    sought = path;
    in_working_directory = true;
  }

  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) {
    if (report) {
      std::printf("cannot read directory %s - watch case sensitivity for directory names!\n",
                  folder.c_str());
      std::puts("fopen_case - bailing out");
    }
    return nullptr;
  }
  std::string match;
  bool found = false;
  while (const dirent* entry = readdir(listing)) {
    if (files_detail::equal_ignoring_case(entry->d_name, std::strlen(entry->d_name), sought.data(),
                                          sought.size())) {
      match = entry->d_name;
      found = true;
      break;
    }
  }
  closedir(listing);

  if (!found) {
    if (report) std::puts("fopen_case - bailing out");
    return nullptr;
  }
  std::string candidate;
  if (in_working_directory) {
    candidate = match;
  } else {
    // Folder, '/', entry, as the folder was written ("grafica//x" keeps its double slash);
    // only the root, whose folder text is the '/' itself, gets none added.
    candidate = folder;
    if (folder != "/") candidate += '/';
    candidate += match;
  }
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
