// Folder listings and the commands that make folders and copy, remove and rename files.
//
// Every name that a command writes, renames or removes must stay inside the program's folders
// (name_stays_inside): a name read from a listing or a settings file is data, never a way out.
// Names are matched in any letter case, as reads are, so a program that writes "SAVE.DAT"
// replaces the "save.dat" it listed instead of making a second file beside it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/text_util.h"

namespace {

// '*' any run of bytes, '?' any one byte, letter case ignored. The last star is remembered and
// retried one byte further, which takes linear steps per star instead of backtracking wildly.
bool matches(const std::string& pattern, const std::string& name) {
  size_t p = 0, n = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' ||
                files_detail::fold_case(static_cast<unsigned char>(pattern[p])) ==
                    files_detail::fold_case(static_cast<unsigned char>(name[n])))) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Names as a person reads a listing: letter case ignored, then byte order to make it total.
bool listed_before(const std::string& a, const std::string& b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const unsigned char x = files_detail::fold_case(static_cast<unsigned char>(a[i]));
    const unsigned char y = files_detail::fold_case(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

bool is_folder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Every folder of the path, the ones above first; true when the last one is there at the end.
bool make_folders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string above = path.substr(0, slash);
    if (mkdir(above.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
  return is_folder(path);
}

struct CopySource {
  FILE* file;
};

bool fill_with_copy(int fd, void* context) {
  FILE* source = static_cast<CopySource*>(context)->file;
  char piece[16 * 1024];
  while (true) {
    const size_t got = std::fread(piece, 1, sizeof piece, source);
    if (got > 0 && !write_all(fd, piece, got)) return false;
    if (got < sizeof piece) return std::ferror(source) == 0;
  }
}

}  // namespace

Number FOLDERLIST(TextArg folder, TextArg pattern, RtArray<RtString>& names) {
  // The folder itself is "." to opendir; an empty name means it.
  std::string where = folder.length > 0 ? std::string(folder.data, folder.length) : ".";
  const std::string wanted(pattern.data, pattern.length);
  while (where.size() > 1 && where.back() == '/') where.pop_back();
  where = existing_case(data_path_for_reading(where));

  std::vector<std::string> found;
  if (DIR* listing = opendir(where.c_str())) {
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (!wanted.empty() && !matches(wanted, name)) continue;
      // A link counts as what it points to; a broken one is listed as a file, since it can be
      // removed like one.
      std::string listed = name;
      if (is_folder(where + '/' + name)) listed += '/';
      found.push_back(std::move(listed));
    }
    closedir(listing);
  }
  std::sort(found.begin(), found.end(), listed_before);

  const auto count = static_cast<int32_t>(found.size());
  names.redim(count);
  for (int32_t i = 0; i < count; ++i) names.at(i) = found[static_cast<size_t>(i)].c_str();
  return count;
}

Number FOLDERMAKE(TextArg folder) {
  std::string name(folder.data, folder.length);
  if (!name_stays_inside(name)) return refused("FOLDERMAKE", name, "outside the program's folders");
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  return truth(make_folders(data_path_for_writing(name)));
}

Number FILECOPY(TextArg from, TextArg to) {
  const std::string source_name(from.data, from.length);
  const std::string target_name(to.data, to.length);
  if (!name_stays_inside(target_name))
    return refused("FILECOPY", target_name, "outside the program's folders");
  RtString found;
  if (source_name.empty() || !media_open(lookup_archive(), data_path_for_reading(source_name).c_str(), found)) {
    return 0.0;
  }
  CopySource source{fopen_case(found.c_str(), "rb")};
  if (source.file == nullptr) return 0.0;
  std::string error;
  const bool copied =
      replace_file(existing_case(data_path_for_writing(target_name)), fill_with_copy, &source, error);
  std::fclose(source.file);
  if (!copied) return refused("FILECOPY", target_name, error);
  return 1.0;
}

Number FILEREMOVE(TextArg name) {
  const std::string text(name.data, name.length);
  if (!name_stays_inside(text)) return refused("FILEREMOVE", text, "outside the program's folders");
  return truth(unlink(existing_case(data_path_for_writing(text)).c_str()) == 0);
}

Number FILERENAME(TextArg from, TextArg to) {
  const std::string old_name(from.data, from.length);
  const std::string new_name(to.data, to.length);
  if (!name_stays_inside(old_name))
    return refused("FILERENAME", old_name, "outside the program's folders");
  if (!name_stays_inside(new_name))
    return refused("FILERENAME", new_name, "outside the program's folders");
  const std::string old_path = existing_case(data_path_for_writing(old_name));
  const std::string new_path = data_path_for_writing(new_name);
  struct stat old_info, new_info;
  if (lstat(old_path.c_str(), &old_info) != 0) return 0.0;
  // Another file under the new name (in any letter case) is never replaced; the same file under
  // another spelling is, which is how a name's letter case is changed.
  const std::string taken = existing_case(new_path);
  if (lstat(taken.c_str(), &new_info) == 0 &&
      (new_info.st_dev != old_info.st_dev || new_info.st_ino != old_info.st_ino))
    return refused("FILERENAME", new_name, "a file of that name is there");
  return truth(std::rename(old_path.c_str(), new_path.c_str()) == 0);
}
