// Replacing a file so that a power cut leaves either the old or the new one whole.
//
// The console is switched off by pulling its batteries. Renaming a freshly written file over
// the old one is not enough: the rename can reach the card before the file's data does, and
// after the cut the name points at an empty or partial file. So the order is: write the
// temporary file, flush it to the card, rename it over the old name, flush the folder that
// holds the name. A step that fails fails the whole replacement.
//
// The temporary name lies beside the file, in a folder others may write to (a card, a save
// folder): whatever is found under it is removed, never opened, and the file is made fresh
// without following a link, so a planted link cannot send the bytes elsewhere and a planted
// FIFO cannot hold the program.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
  const int fd = open(path, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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

// The last two steps of a replacement: the rename, then the flush of the folder.
bool rename_and_flush_folder(const char* temp_path, const char* final_path) {
  file_step(FileStep::rename, -1, final_path);
  if (std::rename(temp_path, final_path) != 0) {
    const int saved = errno;
    unlink(temp_path);
    errno = saved;
    return false;
  }
  const std::string folder = folder_of(final_path);
  file_step(FileStep::flush_folder, -1, folder.c_str());
  return flush_path(folder.c_str(), O_RDONLY | O_DIRECTORY);
}

// Makes `temp` afresh for writing; whatever had its name (a file left by a killed run, a link,
// a FIFO) is unlinked first. A folder there cannot be unlinked and fails the open.
int create_fresh(const std::string& temp) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = open(temp.c_str(), kFlags, 0666);
  if (fd < 0 && errno == EEXIST && unlink(temp.c_str()) == 0) fd = open(temp.c_str(), kFlags, 0666);
  return fd;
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
    unlink(temp_path);
    return false;
  }
  return rename_and_flush_folder(temp_path, final_path);
}

bool write_all(int fd, const void* bytes, size_t count) {
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t n = write(fd, next, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    next += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

bool replace_file(const std::string& path, bool (*fill)(int fd, void* context), void* context,
                  std::string& error) {
  struct stat info;
  if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    error = path + " is not a regular file";
    return false;
  }
  const std::string temp = path + ".tmp";
  const int fd = create_fresh(temp);
  if (fd < 0) {
    error = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  file_step(FileStep::write, fd, temp.c_str());
  bool written = fill(fd, context);
  if (written) {
    // The data reaches the card before the name does (see the top of the file).
    file_step(FileStep::flush, -1, temp.c_str());
    written = flush_descriptor(fd);
  }
  const int saved = errno;
  if (close(fd) != 0 && written)
    written = false;
  else
    errno = saved;
  if (!written) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  if (!rename_and_flush_folder(temp.c_str(), path.c_str())) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool replace_file(const std::string& path, const void* bytes, size_t size, std::string& error) {
  struct Bytes {
    const void* data;
    size_t size;
  } whole{bytes, size};
  return replace_file(
      path,
      [](int fd, void* context) {
        const Bytes* b = static_cast<const Bytes*>(context);
        return write_all(fd, b->data, b->size);
      },
      &whole, error);
}
