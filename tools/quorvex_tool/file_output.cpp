// Output files of quorvex-tool: written whole through a temporary name and a rename, so a failed
// run never leaves half a file where the user asked for one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "commands.h"

namespace tool {

std::string error_text() {
  return std::strerror(errno);
}

// Writes `bytes` to `path` through a temporary file in the same folder and a rename. The new
// file gets the usual mode for new files (0666 less the umask).
bool write_file_atomically(const std::string& path, const uint8_t* bytes, size_t count,
                           std::string& error) {
  std::string temp = path + ".tmp-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot create " + path + ": " + error_text();
    return false;
  }
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = write(fd, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const int write_errno = errno;
  const bool closed = close(fd) == 0;
  if (done != count || !closed) {
    errno = done != count ? write_errno : errno;
    error = "cannot write " + path + ": " + error_text();
    unlink(temp.c_str());
    return false;
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + error_text();
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace tool
