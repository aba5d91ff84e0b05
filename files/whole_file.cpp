// Opening input files so that only regular files are read, and reading a file whole under a
// size bound.
//
// An input name can point at anything: a FIFO with no writer would hold the program at its
// open, a device such as /dev/zero would feed it without end. So the open never waits (a FIFO
// opens at once without blocking), and anything but a regular file is refused before a byte
// is read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "files/files.h"

namespace {

// A descriptor of the regular file `path`, opened with `flags`; -1 with errno set otherwise
// (EINVAL for what is not a regular file).
int open_regular(const char* path, int flags) {
  struct stat info;
  // Asked first, so a device node is not even opened.
  if (stat(path, &info) != 0) return -1;
  if (!S_ISREG(info.st_mode)) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  const int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  // The name may have been swapped since the stat: the open file decides.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

FILE* fopen_regular(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr || mode[0] != 'r') {
    errno = EINVAL;
    return nullptr;
  }
  const int fd = open_regular(path, std::strchr(mode, '+') != nullptr ? O_RDWR : O_RDONLY);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, mode);
  if (file == nullptr) close(fd);
  return file;
}

bool read_whole_file(const std::string& path, size_t limit, std::string& bytes,
                     std::string& error) {
  bytes.clear();
  const int fd = open_regular(path.c_str(), O_RDONLY);
  if (fd < 0) {
    error = errno == EINVAL ? "not a regular file" : std::strerror(errno);
    return false;
  }
  // A file in /proc says 0 bytes and has more: the reads, not the size, find the end.
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    if (static_cast<size_t>(n) > limit - bytes.size()) {
      error = "larger than " + std::to_string(limit) + " bytes";
      ok = false;
      break;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  if (!ok) bytes.clear();
  return ok;
}
