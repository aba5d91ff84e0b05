// The headless scripts checked in under tests/e2e/scripts/ (the bundled demo among them), built
// with the tests' own script builder. The test CheckedInScripts.MatchTheirBuilder compares the
// files with what is built here; QUORVEX_WRITE_SCRIPTS=1 makes it write them instead.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game_e2e {

// File name and text of each checked-in script.
std::vector<std::pair<std::string, std::string>> checked_in_scripts();

}  // namespace game_e2e
