// The command reference (docs/commands.md) against the public command headers: every command a
// program can include is described, every command the reference names exists, and the public
// headers bring in nothing but commands and the value types the commands take.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = QUORVEX_SOURCE_DIR;

// Headers a public command header may include besides other command headers: the value types.
const std::set<std::string> kValueTypes = {"runtime/core/number.h", "runtime/core/rt_string.h",
                                           "runtime/core/rt_array.h", "runtime/core/error.h"};

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every folder's commands.h, relative to the source folder.
std::vector<std::string> command_headers() {
  std::vector<std::string> found;
  for (const fs::directory_entry& dir : fs::directory_iterator(kSource)) {
    if (!dir.is_directory()) continue;
    const fs::path header = dir.path() / "commands.h";
    if (fs::exists(header)) found.push_back(dir.path().filename().string() + "/commands.h");
  }
  return found;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> project_includes(const std::string& text) {
  std::vector<std::string> includes;
  static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::smatch m;
  for (const std::string& line : lines_of(text))
    if (std::regex_search(line, m, include)) includes.push_back(m[1]);
  return includes;
}

// The public headers: the command headers and everything they include, with the commands each
// declares (a declaration line: return type, then an upper-case name and its parameters).
std::map<std::string, std::string> declared_commands() {
  std::map<std::string, std::string> commands;  // name -> header
  std::vector<std::string> pending = command_headers();
  std::set<std::string> seen;
  static const std::regex declaration(
      R"re(^\s*(?:\[\[noreturn\]\]\s*)?(?:void|Number|RtString)\s+([A-Z][A-Z0-9]{3,})\()re");
  while (!pending.empty()) {
    const std::string header = pending.back();
    pending.pop_back();
    if (!seen.insert(header).second) continue;
    const std::string text = read_text(kSource / header);
    std::smatch m;
    for (const std::string& line : lines_of(text))
      if (std::regex_search(line, m, declaration)) commands.emplace(m[1], header);
    for (const std::string& included : project_includes(text)) pending.push_back(included);
  }
  return commands;
}

struct Reference {
  std::set<std::string> described;  // named in an entry's heading
  std::set<std::string> named;      // called anywhere, NAME( in the text or the example
};

Reference read_reference() {
  Reference ref;
  std::istringstream lines(read_text(kSource / "docs/commands.md"));
  static const std::regex call(R"re(\b([A-Z][A-Z0-9]{3,})\()re");
  std::string line;
  while (std::getline(lines, line)) {
    for (auto it = std::sregex_iterator(line.begin(), line.end(), call);
         it != std::sregex_iterator(); ++it) {
      ref.named.insert((*it)[1]);
      if (line.rfind("### ", 0) == 0) ref.described.insert((*it)[1]);
    }
  }
  return ref;
}

TEST(CommandReference, EveryDeclaredCommandHasAnEntry) {
  const std::map<std::string, std::string> declared = declared_commands();
  // Each subsystem with commands has its header; a header that went missing would pass
  // everything below unnoticed.
  for (const char* header :
       {"runtime/commands.h", "files/commands.h", "render/commands.h", "input/commands.h",
        "sound/commands.h", "pathfind/commands.h", "mesh/commands.h", "net/commands.h"})
    EXPECT_TRUE(fs::exists(kSource / header)) << header;
  ASSERT_GT(declared.size(), 100u);
  const Reference ref = read_reference();
  for (const auto& [name, header] : declared)
    EXPECT_TRUE(ref.described.count(name)) << name << " (" << header << ") has no entry";
}

TEST(CommandReference, EveryCommandItNamesExists) {
  const std::map<std::string, std::string> declared = declared_commands();
  const Reference ref = read_reference();
  ASSERT_FALSE(ref.described.empty());
  for (const std::string& name : ref.named)
    EXPECT_TRUE(declared.count(name)) << name << " is in the reference but no public header "
                                      << "declares it";
}

TEST(PublicHeaders, IncludeOnlyCommandHeadersAndValueTypes) {
  for (const std::string& header : command_headers()) {
    for (const std::string& included : project_includes(read_text(kSource / header))) {
      const bool commands = fs::path(included).filename() == "commands.h";
      EXPECT_TRUE(commands || kValueTypes.count(included))
          << header << " includes the internal header " << included;
    }
  }
}

// The game and the tour are programs on the engine: their sources include the engine's command
// headers, not its internals. The exceptions are named with their reason.
TEST(PublicHeaders, ProgramsIncludeOnlyCommands) {
  const std::set<std::pair<std::string, std::string>> allowed = {};
  const std::set<std::string> engine_folders = {"runtime", "hw",    "files", "render",   "gl",
                                                "input",   "sound", "mesh",  "pathfind", "net"};
  for (const char* folder : {"game", "examples/tour"}) {
    for (const fs::directory_entry& file : fs::directory_iterator(kSource / folder)) {
      const std::string name = file.path().filename().string();
      // The entries (main) hand the program to the engine start and are not the program.
      if (name.find("main.cpp") != std::string::npos && name != "tour_main.cpp" &&
          name != "game_main.cpp")
        continue;
      const std::string relative = std::string(folder) + "/" + name;
      for (const std::string& included : project_includes(read_text(file.path()))) {
        const std::string top = included.substr(0, included.find('/'));
        if (!engine_folders.count(top)) continue;
        if (fs::path(included).filename() == "commands.h" || kValueTypes.count(included)) continue;
        EXPECT_TRUE(allowed.count({relative, included}))
            << relative << " includes the engine's internal header " << included;
      }
    }
  }
}

}  // namespace
