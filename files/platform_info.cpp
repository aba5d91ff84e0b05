// PLATFORMINFO: what the program runs on and where its files go, as texts.
#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <cstring>
#include <string>

#include "files/files.h"
#include "files/text_util.h"
#include "hw/board.h"

namespace {

bool is_key(const std::string& key, const char* name) {
  return files_detail::equal_ignoring_case(key.data(), key.size(), name, std::strlen(name));
}

// Bytes free to an ordinary user (not the reserve kept for root) where the program writes.
std::string free_space() {
  struct statvfs info;
  if (statvfs(data_folder().c_str(), &info) != 0) return "0";
  return std::to_string(static_cast<unsigned long long>(info.f_bavail) *
                        static_cast<unsigned long long>(info.f_frsize));
}

std::string system_name() {
  struct utsname names;
  if (uname(&names) != 0) return std::string();
  return std::string(names.sysname) + " " + names.release;
}

}  // namespace

RtString PLATFORMINFO(TextArg key) {
  const std::string name(key.data, key.length);
  std::string value;
  if (is_key(name, "board")) {
    value = hw::board().board_name();
  } else if (is_key(name, "model")) {
    value = hw::board().has_touch_screen() ? "f200" : "f100";
  } else if (is_key(name, "system")) {
    value = system_name();
  } else if (is_key(name, "datafolder")) {
    value = data_folder();
  } else if (is_key(name, "programfolder")) {
    value = program_folder_path();
  } else if (is_key(name, "freespace")) {
    value = free_space();
  }
  return RtString(value.c_str());
}
