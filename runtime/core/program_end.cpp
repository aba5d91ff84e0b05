#include "runtime/core/program_end.h"

#include <cstdlib>

namespace {
ProgramEndHandler installed_handler = nullptr;
}  // namespace

void set_program_end_handler(ProgramEndHandler handler) {
  installed_handler = handler;
}

void end_program() {
  if (installed_handler != nullptr) installed_handler();
  // A handler that returns has nowhere to go back to: the caller cannot continue.
  std::abort();
}
