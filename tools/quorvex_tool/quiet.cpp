// Engine work with the engine's own messages kept off the terminal: the tool reports in its own
// words, and lines such as the picture library's errors or the memory set-up's address speak of
// internals (and would mix into output a script reads).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "commands.h"

namespace tool {

void run_quietly(const std::function<void()>& work) {
  std::fflush(stdout);
  std::fflush(stderr);
  const int saved_out = dup(STDOUT_FILENO), saved_err = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
  }
  work();
  std::fflush(stdout);
  std::fflush(stderr);
  if (saved_out >= 0) {
    dup2(saved_out, STDOUT_FILENO);
    close(saved_out);
  }
  if (saved_err >= 0) {
    dup2(saved_err, STDERR_FILENO);
    close(saved_err);
  }
}

}  // namespace tool
