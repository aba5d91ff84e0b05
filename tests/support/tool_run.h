// Runs quorvex-tool as a user does, in a given folder, and captures its status and both output
// streams.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/process_run.h"

namespace tool_test {

using Bytes = std::vector<uint8_t>;

inline Bytes read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string tool_path() {
  const char* dir = std::getenv("QUORVEX_BIN_DIR");
  return std::string(dir && *dir ? dir : QUORVEX_BIN_DIR) + "/quorvex-tool";
}

using ToolRun = testsupport::ProcessRun;

// Runs the tool in `dir` with `args`.
inline ToolRun run_tool(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {tool_path()};
  argv.insert(argv.end(), args.begin(), args.end());
  return testsupport::run_process(argv, dir);
}

}  // namespace tool_test
