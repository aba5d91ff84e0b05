// The settings-file parser over any bytes. Parsing never fails and loses nothing: the file
// rendered back is the input, byte for byte. A key set on it reads back as written, and the
// damaged rest of the file (from its first unsound line) is still there, unchanged, at the end.
// The first line of the input names the section and key set (split at its first blank).
#include <cstdlib>
#include <string>

#include "files/files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  settings_file::Document document = settings_file::parse(bytes);
  if (settings_file::render(document) != bytes) std::abort();

  const std::string first = bytes.substr(0, std::min<size_t>(bytes.find('\n'), 64));
  const size_t blank = first.find(' ');
  const std::string section = blank == std::string::npos ? first : first.substr(0, blank);
  const std::string key = blank == std::string::npos ? "key" : first.substr(blank + 1);
  std::string value;
  settings_file::find(document, section, key, value);

  const std::string damaged = document.damaged;
  std::string why;
  if (!settings_file::set(document, section, key, "fuzzed value", why)) return 0;
  const std::string written = settings_file::render(document);
  if (written.size() < damaged.size() ||
      written.compare(written.size() - damaged.size(), damaged.size(), damaged) != 0)
    std::abort();
  if (!settings_file::find(settings_file::parse(written), section, key, value) ||
      value != "fuzzed value")
    std::abort();
  return 0;
}
