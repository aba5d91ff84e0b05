// quorvex-tool: command-line helper for people preparing media for engine games.
// Dispatches to its subcommands; `quorvex-tool --help` lists them, `quorvex-tool help NAME` or
// `quorvex-tool NAME --help` explains one.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "commands.h"

namespace {

// The dispatch table. A new subcommand family adds its records here, one line each.
// clang-format off
const tool::Subcommand* const kSubcommands[] = {
    &tool::pack_command,
    &tool::list_command,
    &tool::extract_command,
    &tool::verify_command,
    &tool::picture_command,
    &tool::mesh_command,
};
// clang-format on

const tool::Subcommand* find_subcommand(const std::string& name) {
  // Linear search of the dispatch table by exact name. The first match wins, so a record with a
  // duplicated name would never be reached.
  for (const tool::Subcommand* command : kSubcommands) {
    if (name == command->name) return command;
  }
  // A null result makes main report an unknown command with status 2.
  return nullptr;
}

// Writes one line per table entry, with the name left-aligned in 9 columns before its summary.
// main sends this to standard error when the command line is wrong and to standard output when
// help is asked for.
void print_overview(FILE* out) {
  std::fprintf(
      out,
      "Usage: quorvex-tool COMMAND [ARGUMENTS...]\n"
      "\n"
      "Builds and inspects media archives (.sbx) for engine games, and checks game media.\n"
      "\n"
      "Commands:\n");
  for (const tool::Subcommand* command : kSubcommands) {
    std::fprintf(out, "  %-9s %s\n", command->name, command->summary);
  }
  std::fprintf(out,
               "\n"
               "Run 'quorvex-tool help COMMAND' or 'quorvex-tool COMMAND --help' for one command.\n"
               "Exit status: 0 success, 1 the work failed, 2 the command line was wrong.\n");
}

}  // namespace

namespace tool {

int fail(const std::string& message) {
  // Flushing standard output first keeps anything already printed ahead of this message when both
  // streams go to the same terminal or file.
  std::fflush(stdout);
  std::fprintf(stderr, "quorvex-tool: %s\n", message.c_str());
  return kExitFailure;
}

int usage_error(const Subcommand& command, const std::string& message) {
  // Same flush as in fail, so the usage message follows any earlier output.
  std::fflush(stdout);
  std::fprintf(stderr, "quorvex-tool %s: %s\nUsage: quorvex-tool %s %s\n", command.name,
               message.c_str(), command.name, command.usage);
  std::fprintf(stderr, "Run 'quorvex-tool %s --help' for more.\n", command.name);
  return kExitUsage;
}

void print_help(const Subcommand& command) {
  std::printf("Usage: quorvex-tool %s %s\n\n%s", command.name, command.usage, command.help);
}

}  // namespace tool

int main(int argc, char** argv) {
  // With no command at all, the overview goes to standard error as a usage error (status 2).
  if (argc < 2) {
    print_overview(stderr);
    return tool::kExitUsage;
  }
  const std::string first = argv[1];
  // Full help: the overview, then every subcommand's usage and help, each introduced by a "----"
  // line.
  if (first == "--help" || first == "-h") {
    print_overview(stdout);
    std::printf("\n");
    for (const tool::Subcommand* command : kSubcommands) {
      std::printf("----\n");
      tool::print_help(*command);
    }
    return tool::kExitOk;
  }
  if (first == "help") {
    // Plain "help" prints only the overview and succeeds. "help NAME" prints that one subcommand's
    // help.
    if (argc < 3) {
      print_overview(stdout);
      return tool::kExitOk;
    }
    const tool::Subcommand* command = find_subcommand(argv[2]);
    if (command == nullptr) {
      std::fprintf(stderr, "quorvex-tool: unknown command '%s'\n", argv[2]);
      return tool::kExitUsage;
    }
    tool::print_help(*command);
    return tool::kExitOk;
  }
  const tool::Subcommand* command = find_subcommand(first);
  if (command == nullptr) {
    std::fprintf(stderr, "quorvex-tool: unknown command '%s'\n\n", first.c_str());
    print_overview(stderr);
    return tool::kExitUsage;
  }
  // The subcommand receives only the words after its own name.
  std::vector<std::string> args(argv + 2, argv + argc);
  // A "--help" anywhere in the arguments wins over running the command. Scanning stops at "--", so
  // a "--help" after it reaches the subcommand as an ordinary word.
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      tool::print_help(*command);
      return tool::kExitOk;
    }
  }
  // A file that asks for more memory than the machine has is refused like any bad input.
  int status = tool::kExitFailure;
  // A bad_alloc that escapes a subcommand becomes status 1 through fail, rather than ending the
  // process on an uncaught exception.
  try {
    status = command->run(args);
  } catch (const std::bad_alloc&) {
    status = tool::fail("not enough memory for the work asked");
  }
  // Flushes standard output before returning, so buffered output is written out before the tool
  // exits.
  std::fflush(stdout);
  return status;
}
