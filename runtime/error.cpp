#include "runtime/error.h"

#include <cstdlib>

namespace {
RuntimeErrorHandler installed_handler = nullptr;
}  // namespace

void set_runtime_error_handler(RuntimeErrorHandler handler) {
  installed_handler = handler;
}

void runtime_error(int number) {
  if (installed_handler != nullptr) installed_handler(number);
  // A handler that returns has nowhere to go back to: the command cannot continue.
  std::abort();
}
