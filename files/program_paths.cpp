// Where the further file commands find and put files, and the durable write they share.
//
// The data folder is the board's save folder (the player's own folder on the desktop), or the
// program folder where the board names none, as on the console. Reads look there first and then
// in the program folder, so files the program ships are read until the player's own copy exists.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/files.h"
#include "hw/board.h"

namespace {

// The board's save folder with a trailing '/'; empty for the program folder.
std::string save_folder_prefix() {
  std::string folder = hw::board().save_folder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::string read_path(const std::string& name) {
  const std::string folder = save_folder_prefix();
  if (folder.empty() || name.empty() || name.front() == '/') return name;
  struct stat info;
  const std::string candidate = existing_case(folder + name);
  if (stat(candidate.c_str(), &info) == 0) return candidate;
  return name;
}

std::string write_path(const std::string& name) {
  if (name.empty() || name.front() == '/') return name;
  return save_folder_prefix() + name;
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

bool name_stays_inside(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

Number refused(const char* command, const std::string& name, const std::string& why) {
  std::printf("%s(\"%s\") refused: %s\n", command, name.c_str(), why.c_str());
  return 0.0;
}

bool write_all(int fd, const void* bytes, size_t count) {
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    file_step(FileStep::write, fd, nullptr);
    const ssize_t written = write(fd, next, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    next += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

// The temporary name is made unique beside the target, so that neither another file of the
// program nor a link planted under a guessable name is ever written through.
bool replace_file(const std::string& path, bool (*fill)(int fd, void* context), void* context) {
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  // mkstemp makes the file private; a settings file or a copy is an ordinary file.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  const bool filled = fill(fd, context);
  const bool closed = close(fd) == 0;
  if (!filled || !closed) {
    unlink(temp.c_str());
    return false;
  }
  return commit_file(temp.c_str(), path.c_str());
}
