// quorvex-tool's subcommands. Each family of subcommands lives in a file of its own and exports
// one Subcommand record per subcommand; main.cpp lists them in its dispatch table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tool {

// Exit statuses shared by every subcommand.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // the work could not be done (bad input file, damaged archive)
constexpr int kExitUsage = 2;    // the command line was wrong

struct Subcommand {
  const char* name;
  const char* usage;    // arguments after the name, e.g. "ARCHIVE FILE..."
  const char* summary;  // one line for the overview
  const char* help;     // the full explanation, lines ending in '\n'
  // Runs with the arguments after the subcommand's name; returns the exit status.
  int (*run)(const std::vector<std::string>& args);
};

// Prints "quorvex-tool: <message>" on standard error and returns kExitFailure.
int fail(const std::string& message);
// Prints the message and a pointer to the subcommand's help; returns kExitUsage.
int usage_error(const Subcommand& command, const std::string& message);
// Prints the subcommand's usage line and help text on standard output.
void print_help(const Subcommand& command);

// The text of errno, for messages.
std::string error_text();

// Runs `work` with standard output and standard error sent nowhere, for engine calls whose
// messages the tool replaces with its own.
void run_quietly(const std::function<void()>& work);

// A new family (say picture.cpp) defines its `const Subcommand picture_command = {...}`, declares
// it below, and adds `&tool::picture_command` to the table in main.cpp.

// archive_commands.cpp
extern const Subcommand pack_command;
extern const Subcommand list_command;
extern const Subcommand extract_command;
extern const Subcommand verify_command;

// picture.cpp
extern const Subcommand picture_command;

// mesh_command.cpp
extern const Subcommand mesh_command;

}  // namespace tool
