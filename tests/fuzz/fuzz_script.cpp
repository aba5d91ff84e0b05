// The headless runner's script language: any text parses to commands or to one clear error.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<host::ScriptCommand> commands;
  std::string error;
  if (host::parse_script(text, "fuzz.script", "/tmp", commands, error)) {
    if (!error.empty()) std::abort();
    for (const host::ScriptCommand& c : commands) {
      if (c.op == host::ScriptOp::Wait && c.sixtieths > host::kMaxWaitSixtieths) std::abort();
    }
  } else if (error.empty()) {
    std::abort();  // a refusal always says why
  }
  return 0;
}
