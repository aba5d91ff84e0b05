// Runtime errors: the numbers commands raise and the one call that raises them. A leaf header:
// the value types, the channels and every subsystem include it without reaching the engine.
#pragma once

#include <string>

// A file channel's read or write failed, or the channel is not open.
inline constexpr int kErrorFileIo = 3;
// A channel number outside 0..7, or a block of memory that could not be had.
inline constexpr int kErrorResource = 7;
// An array index outside its bounds, or an array used before it was dimensioned.
inline constexpr int kErrorIndex = 9;

// What the engine does with a runtime error: record it and take the END path. Installed by the
// engine start; until then a runtime error aborts, since nothing could end the program cleanly.
using RuntimeErrorHandler = void (*)(int number);
void set_runtime_error_handler(RuntimeErrorHandler handler);

// Raises runtime error `number` through the installed handler; never returns.
[[noreturn]] void runtime_error(int number);
// The same, with a few words on its cause (the file, the channel, the index) that the desktop
// build prints; the console records only the number.
[[noreturn]] void runtime_error(int number, const std::string& cause);
// The cause given with the error being raised; empty when it came without one.
const std::string& runtime_error_cause();
// A short name for an error number ("file read or write failed", ...).
const char* runtime_error_name(int number);
