// Which names the further file commands take from a program, and the one line a refusal leaves.
#include <cstdio>
#include <string>

#include "files/files.h"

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

