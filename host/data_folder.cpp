// The program's data folder and screenshot folder on the desktop.
#include "host/data_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/game_files.h"

namespace host {

namespace {

// The run's private folder, removed when the process ends.
std::string& private_folder() {
  static std::string folder;
  return folder;
}

// Removes `path` and everything under it; a link is removed, never what it points to. Not
// std::filesystem::remove_all: the C++ library of the console's static build lists no folders.
void remove_tree(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    unlink(path.c_str());
    return;
  }
  std::vector<std::string> names;
  if (DIR* listing = opendir(path.c_str())) {
    while (const dirent* entry = readdir(listing)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        names.emplace_back(entry->d_name);
    }
    closedir(listing);
  }
  for (const std::string& name : names) remove_tree(path + "/" + name);
  rmdir(path.c_str());
}

void remove_private_folder() {
  if (!private_folder().empty()) remove_tree(private_folder());
}

// A folder made for this run only, so a script never reads or writes a player's files and gives
// the same frames wherever it runs.
bool make_private_folder(const std::string& name, std::string& folder, std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-data-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    error = "cannot make a data folder in " + pattern.substr(0, pattern.rfind('/'));
    return false;
  }
  folder = pattern;
  private_folder() = folder;
  std::atexit(remove_private_folder);
  return true;
}

}  // namespace

bool settle_data_folders(const std::string& name, const std::string& save_dir, bool headless,
                         const std::string& start_folder, const std::string& program_folder,
                         DataFolders& folders, std::string& error) {
  const std::string user = user_data_folder(name);
  // Screenshots stay the player's: the per-user folder's, else where the program was started
  // from, unless that is the program folder (an installed one is no place for them).
  if (!user.empty()) {
    folders.shots = user + "/screenshots";
  } else if (start_folder != program_folder) {
    folders.shots = start_folder;
  }
  if (!save_dir.empty()) {
    if (!make_folder(save_dir, error)) {
      error = "save folder: " + error;
      return false;
    }
    folders.data = save_dir;
  } else if (headless) {
    if (!make_private_folder(name, folders.data, error)) return false;
  } else if (user.empty()) {
    if (!make_private_folder(name, folders.data, error)) return false;
    std::fprintf(stderr,
                 "%s: no per-user data folder (neither XDG_DATA_HOME nor HOME is an absolute "
                 "path): what the program saves goes to %s and is removed at its end; "
                 "--save-dir DIR keeps it\n",
                 name.c_str(), folders.data.c_str());
  } else {
    folders.data = user;
    // Made now, so the first save finds it; a failure shows as the program's own write error.
    std::string why;
    if (!make_folder(user, why)) {
      std::fprintf(stderr, "%s: saving will not work: %s\n", name.c_str(), why.c_str());
    }
  }
  if (folders.shots.empty()) folders.shots = folders.data + "/screenshots";
  return true;
}

}  // namespace host
