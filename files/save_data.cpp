// A program's saved data: written whole or not at all, read without trusting what lies under
// the name.
#include <cstdio>
#include <string>

#include "files/commands.h"
#include "files/files.h"

namespace {

// Saved data lies in the program's data folder (the program folder on the console, a per-user or
// given folder on the desktop). Loading looks at the same place as saving, never falling back to
// a file of that name in the program folder. The temporary file lies beside the file it
// replaces, so the rename stays on one file system.
std::string in_save_folder(TextArg name) {
  return data_path_for_writing(std::string(name.data, name.length));
}

}  // namespace

Number SAVEDATA(TextArg name, const std::vector<uint8_t>& bytes) {
  const std::string path = in_save_folder(name);
  std::string error;
  if (replace_file(path, bytes.data(), bytes.size(), error)) return truth(true);
  // The console's message for a file that cannot be written, then the reason.
  std::printf("can't write to file: %s\n", (path + ".tmp").c_str());
  std::printf("%s\n", error.c_str());
  return truth(false);
}

Number LOADDATA(TextArg name, std::vector<uint8_t>& bytes, Number limit) {
  bytes.clear();
  const std::string path = in_save_folder(name);
  FILE* file = fopen_regular(path.c_str(), "rb");
  if (file == nullptr) return truth(false);
  bytes.resize(to_unsigned(limit));
  // A file that shrinks while it is read just gives fewer bytes.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) bytes.clear();
  return truth(!failed);
}
