// The program folder check and the per-user folders.
#include "host/game_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/files.h"

namespace host {

namespace {

constexpr const char* kArchiveName = "gp2x_quorvex.sbx";

// The game loads these at its start; a missing one shows up only later as a blank screen or a
// runtime error on the font's channel.
std::vector<std::string> required_files() {
  std::vector<std::string> names = {"PFont.bpa"};
  for (const char* picture :
       {"n_schermo", "n_menu", "n_desk", "n_pulsanti", "n_azioni", "n_oggetti", "n_nord", "n_est",
        "n_sud", "n_ovest", "n_finale", "n_slitta", "test"}) {
    names.push_back(std::string("grafica/") + picture + ".png");
  }
  for (int room = 0; room < 16; ++room) {
    char name[32];
    std::snprintf(name, sizeof name, "grafica/n_%02d.png", room);
    names.push_back(name);
  }
  return names;
}

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The exact name first, then the last part in any letter case, as the engine's lookup finds it
// (without its diagnostics, which belong to the game's own lookups).
bool is_file_any_case(const std::string& path) {
  if (is_regular_file(path)) return true;
  const size_t slash = path.rfind('/');
  const std::string folder = path.substr(0, slash);
  const std::string name = path.substr(slash + 1);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (dirent* e = readdir(dir)) {
    if (media_archive::same_name_ignoring_case(e->d_name, name) &&
        is_regular_file(folder + "/" + e->d_name)) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

// Whether the archive holds `name` whole. A member counts when it unpacks as the engine's lookup
// unpacks it; otherwise `damage` says what is wrong with the archive or the member (and stays
// empty for an intact archive that simply does not list it).
bool in_archive(FILE* archive, const std::string& name, std::string& damage) {
  if (!archive) return false;
  media_archive::Reader reader(archive);
  if (reader.read_trailer() != media_archive::TrailerStatus::ok) {
    damage = "it is not a media archive";
    return false;
  }
  media_archive::Entry entry;
  if (!reader.find(media_archive::sought_name(name), entry)) return false;
  std::vector<uint8_t> bytes;
  const media_archive::UnpackStatus status = reader.unpack(entry, bytes);
  if (status == media_archive::UnpackStatus::ok) return true;
  damage = std::string("its ") + media_archive::describe(status);
  return false;
}

std::string from_environment(const char* variable, const char* home_part, const std::string& name) {
  if (const char* base = std::getenv(variable); base && base[0] == '/') {
    return std::string(base) + "/" + name;
  }
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    return std::string(home) + home_part + "/" + name;
  }
  return std::string();
}

}  // namespace

std::string executable_folder() {
  char path[PATH_MAX + 1];
  const ssize_t n = readlink("/proc/self/exe", path, PATH_MAX);
  if (n <= 0) return std::string();
  path[n] = '\0';
  std::string folder = path;
  const size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

bool find_game_files(const std::string& folder, std::string& problem) {
  const std::string archive_path = folder + "/" + kArchiveName;
  FILE* archive = std::fopen(archive_path.c_str(), "rb");
  bool ok = true;
  for (const std::string& name : required_files()) {
    std::string damage;
    if (is_file_any_case(folder + "/" + name) || in_archive(archive, name, damage)) continue;
    if (damage.empty()) {
      problem = "the game's file " + name + " is missing from " + folder +
                " (neither there nor in its archive)";
    } else {
      problem = "the game's file " + name + " is not in " + folder +
                " and its archive is damaged: " + archive_path + ": " + damage;
    }
    ok = false;
    break;
  }
  if (archive) std::fclose(archive);
  return ok;
}

std::string user_data_folder(const std::string& name) {
  return from_environment("XDG_DATA_HOME", "/.local/share", name);
}

std::string user_config_folder(const std::string& name) {
  return from_environment("XDG_CONFIG_HOME", "/.config", name);
}

bool make_folder(const std::string& folder, std::string& error) {
  if (folder.empty()) {
    error = "no folder (neither XDG_DATA_HOME nor HOME is an absolute path)";
    return false;
  }
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot make " + part + ": " + std::strerror(errno);
      return false;
    }
  }
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = folder + " is not a folder";
    return false;
  }
  return true;
}

}  // namespace host
