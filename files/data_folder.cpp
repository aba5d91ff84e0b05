// The program's data folder: where relative names are written and first looked for.
//
// On the desktop a program folder may be read-only (installed) and shared by every player, and a
// headless script must not see what a player's run wrote, so the board names a folder of the
// program's own (hw::Board::save_folder). The console names none: its program folder on the SD
// card is the program's to write, and every name stays as the program gave it.
#include <dirent.h>
#include <sys/stat.h>

#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "files/files.h"
#include "files/text_util.h"
#include "hw/board.h"

namespace {

// No board yet (a tool, a test of the files alone): no data folder, and none is made for asking.
std::string save_folder_prefix() {
  hw::Board* board = hw::installed_board();
  if (board == nullptr) return std::string();
  std::string folder = board->save_folder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool redirected(const std::string& name, const std::string& folder) {
  return !folder.empty() && !name.empty() && name[0] != '/';
}

bool is_file(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The entry of `folder` named `sought` in any letter case, as fopen_case would find it, without
// its diagnostics (a miss here is no failure: the program folder comes next).
std::string find_any_case(const std::string& folder, const std::string& sought) {
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return std::string();
  std::string match;
  while (const dirent* entry = readdir(listing)) {
    if (files_detail::equal_ignoring_case(entry->d_name, std::strlen(entry->d_name), sought.data(),
                                          sought.size()) &&
        is_file(folder + entry->d_name)) {
      match = folder + entry->d_name;
      break;
    }
  }
  closedir(listing);
  return match;
}

}  // namespace

std::string data_path_for_writing(const std::string& name) {
  const std::string folder = save_folder_prefix();
  return redirected(name, folder) ? folder + name : name;
}

std::string data_path_for_reading(const std::string& name) {
  const std::string folder = save_folder_prefix();
  if (!redirected(name, folder)) return name;
  const std::string path = folder + name;
  if (is_file(path)) return path;
  // Only the last component in another letter case; folder names must match, as fopen_case.
  const size_t slash = path.rfind('/');
  const std::string found = find_any_case(path.substr(0, slash + 1), path.substr(slash + 1));
  return found.empty() ? name : found;
}

std::string data_folder() {
  const std::string folder = save_folder_prefix();
  return folder.empty() ? program_folder_path() : folder;
}

std::string program_folder_path() {
  char here[PATH_MAX];
  if (getcwd(here, sizeof here) == nullptr) return "./";
  std::string folder = here;
  if (folder.back() != '/') folder += '/';
  return folder;
}
