// Messages about files for quorvex-tool. (Output files are written by the file layer's
// replace_file: whole or not at all, and only over a regular file.)
#include <cerrno>
#include <cstring>
#include <string>

#include "commands.h"

namespace tool {

std::string error_text() {
  return std::strerror(errno);
}

}  // namespace tool
