// The controls map file: any text is read line by line; each line either changes one key or one
// controller button to known controls or is reported once, as file:line with a reason, in line
// order. Read from the file on disk it gives the same map and the same reports.
#include <SDL.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "host/buttons.h"
#include "host/control_map.h"

namespace {

// Every bit some control name stands for.
uint32_t known_controls() {
  static const uint32_t mask = [] {
    uint32_t bits = 0;
    std::istringstream names(host::button_names());
    for (std::string name; names >> name;) bits |= host::button_bit_from_name(name);
    return bits;
  }();
  return mask;
}

size_t line_count(std::string_view text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// Each report is "<file>:<line>: <reason>" with lines rising, within the text, reasons given.
void check_reports(const std::vector<std::string>& problems, const std::string& file,
                   size_t lines) {
  size_t previous = 0;
  for (const std::string& problem : problems) {
    if (problem.compare(0, file.size() + 1, file + ":") != 0) std::abort();
    const size_t colon = problem.find(": ", file.size() + 1);
    if (colon == std::string::npos || colon + 2 >= problem.size()) std::abort();
    const size_t line = std::stoul(problem.substr(file.size() + 1, colon - file.size() - 1));
    if (line <= previous || line > lines) std::abort();
    previous = line;
  }
}

void check_map(const host::ControlMap& map) {
  for (const auto& [key, bits] : map.keys) {
    if (key <= SDL_SCANCODE_UNKNOWN || key >= SDL_NUM_SCANCODES) std::abort();
    if ((bits & ~known_controls()) != 0) std::abort();
  }
  for (const auto& [button, bits] : map.pad_buttons) {
    if (button <= SDL_CONTROLLER_BUTTON_INVALID || button >= SDL_CONTROLLER_BUTTON_MAX) {
      std::abort();
    }
    if ((bits & ~known_controls()) != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  host::ControlMap map = host::default_control_map();
  std::vector<std::string> problems;
  host::read_control_map(text, "controls.txt", map, problems);
  check_reports(problems, "controls.txt", line_count(text));
  check_map(map);

  std::vector<SDL_Scancode> held;
  for (const auto& entry : map.keys) held.push_back(entry.first);
  host::key_buttons(map, held);

  const std::string path = fuzz::write_input(data, size, "controls.txt");
  host::ControlMap from_file = host::default_control_map();
  std::vector<std::string> file_problems;
  if (!host::load_control_map(path, from_file, file_problems)) std::abort();
  if (from_file.keys != map.keys || from_file.pad_buttons != map.pad_buttons) std::abort();
  if (file_problems.size() != problems.size()) std::abort();
  check_reports(file_problems, path, line_count(text));
  return 0;
}
