/*
 * Records the installed error handler and the current error's cause, then calls the handler; each
 * runtime_error overload sets or clears the cause first, so runtime_error_cause reads it from
 * inside the handler, and the call aborts when no handler is installed or the handler returns.
 */
#include "runtime/core/error.h"

#include <cstdlib>

namespace {
RuntimeErrorHandler installed_handler = nullptr;
std::string& cause_text() {
  static std::string text;
  return text;
}
}  // namespace

void set_runtime_error_handler(RuntimeErrorHandler handler) {
  installed_handler = handler;
}

void runtime_error(int number) {
  // Cleared so a handler never reports the cause left by an earlier error.
  cause_text().clear();
  if (installed_handler != nullptr) installed_handler(number);
  // A handler that returns has nowhere to go back to: the command cannot continue.
  std::abort();
}

void runtime_error(int number, const std::string& cause) {
  cause_text() = cause;
  if (installed_handler != nullptr) installed_handler(number);
  std::abort();
}

const std::string& runtime_error_cause() {
  return cause_text();
}

const char* runtime_error_name(int number) {
  switch (number) {
    case kErrorFileIo:
      return "file read or write failed";
    case kErrorResource:
      return "bad channel number or out of memory";
    case kErrorIndex:
      return "array index out of range";
    default:
      return "runtime error";
  }
}
