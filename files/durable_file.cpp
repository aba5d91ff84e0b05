// Replacing a file so that a power cut leaves either the old or the new one whole.
//
// The console is switched off by pulling its batteries. Renaming a freshly written file over
// the old one is not enough: the rename can reach the card before the file's data does, and
// after the cut the name points at an empty or partial file. So the order is: write the
// temporary file, flush it to the card, rename it over the old name, flush the folder that
// holds the name. A step that fails fails the whole replacement.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "files/files.h"

namespace {

FileStepHook g_step_hook = nullptr;

// fsync, again after an interruption by a signal.
bool flush_descriptor(int fd) {
  int result;
  do {
    result = fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool flush_path(const char* path, int flags) {
  const int fd = open(path, flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = flush_descriptor(fd);
  return close(fd) == 0 && flushed;
}

// The folder that holds `path`'s last component ("." for a bare name, "/" for the root).
std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

void set_file_step_hook(FileStepHook hook) {
  g_step_hook = hook;
}

void file_step(FileStep step, int fd, const char* path) {
  if (g_step_hook != nullptr) g_step_hook(step, fd, path);
}

bool flush_file(const char* path) {
  file_step(FileStep::flush, -1, path);
  return flush_path(path, O_RDONLY);
}

bool commit_file(const char* temp_path, const char* final_path) {
  if (!flush_file(temp_path)) {
    std::remove(temp_path);
    return false;
  }
  file_step(FileStep::rename, -1, final_path);
  if (std::rename(temp_path, final_path) != 0) {
    std::remove(temp_path);
    return false;
  }
  const std::string folder = folder_of(final_path);
  file_step(FileStep::flush_folder, -1, folder.c_str());
  return flush_path(folder.c_str(), O_RDONLY | O_DIRECTORY);
}
