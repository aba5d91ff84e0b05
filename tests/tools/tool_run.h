// Runs quorvex-tool as a user does, in a given folder, and captures its status and both output
// streams.
#pragma once

#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tool_test {

using Bytes = std::vector<uint8_t>;

// The whole file is read as raw bytes. A missing file gives an empty vector, because the failed
// stream yields nothing.
inline Bytes read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file is created or truncated, and binary mode keeps newlines untranslated.
inline void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A non-empty QUORVEX_BIN_DIR in the environment overrides the build-time macro of the same name.
inline std::string tool_path() {
  const char* dir = std::getenv("QUORVEX_BIN_DIR");
  return std::string(dir && *dir ? dir : QUORVEX_BIN_DIR) + "/quorvex-tool";
}

// status stays -1 when the tool did not exit normally, for example when a signal killed it.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the tool in `dir` with `args`.
inline ToolRun run_tool(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  // The streams go to files in dir rather than pipes, so the parent can simply wait with no risk
  // of a full pipe blocking the child.
  const std::filesystem::path out = dir / ".stdout";
  const std::filesystem::path err = dir / ".stderr";
  const pid_t pid = fork();
  // In the child, a failed chdir, redirection or exec ends with status 127.
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (!freopen(out.c_str(), "wb", stdout) || !freopen(err.c_str(), "wb", stderr)) _exit(127);
    std::vector<char*> argv;
    const std::string tool = tool_path();
    // argv[0] is the tool's full path, and the list ends with nullptr as execv requires.
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(tool.c_str(), argv.data());
    // _exit skips the atexit handlers and the stdio buffers copied from the parent.
    _exit(127);
  }
  int wstatus = 0;
  // The files are read only after the child has ended, so they are complete.
  waitpid(pid, &wstatus, 0);
  ToolRun r;
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  const Bytes o = read_bytes(out);
  const Bytes e = read_bytes(err);
  r.out.assign(o.begin(), o.end());
  r.err.assign(e.begin(), e.end());
  // Removing the capture files keeps later runs and folder scans from seeing them.
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return r;
}

}  // namespace tool_test
