// What the fuzz harnesses share: the input written to a file (every reader here takes a path),
// and runtime errors turned into an exception where a harness expects them (a channel read past
// the end is how a program stops on a runtime error, not a finding).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "runtime/core/error.h"

namespace fuzz {

// The readers' diagnostics (fopen_case, the archive lookup, the input device) go to standard
// output; libFuzzer reports on standard error, so the former is dropped.
inline const bool kQuietStdout = std::freopen("/dev/null", "w", stdout) != nullptr;

// A private folder for the run, removed when the process ends. The name is kept on the heap
// (never freed) so that it outlives the static destructors, which run before the removal.
inline const std::string& work_folder() {
  static const std::string* folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    auto* path = new std::string(std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvex-fuzz-XXXXXX");
    if (mkdtemp(path->data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(work_folder(), ignored);
    });
    return path;
  }();
  return *folder;
}

// Writes the input to `name` in the work folder and returns the file's path.
inline std::string write_input(const uint8_t* data, size_t size, const char* name) {
  const std::string path = work_folder() + "/" + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, size, 1, file) != 1) std::abort();
  std::fclose(file);
  return path;
}

struct RuntimeErrorRaised {
  int number;
};

// Runtime errors throw RuntimeErrorRaised for the harness to catch. Without this a runtime
// error aborts, which is what a harness wants where none may happen.
inline void expect_runtime_errors() {
  set_runtime_error_handler([](int number) { throw RuntimeErrorRaised{number}; });
}

}  // namespace fuzz
