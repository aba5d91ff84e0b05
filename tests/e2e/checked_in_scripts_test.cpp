// The checked-in scripts are what their builder makes: nobody edits one by hand and lets it drift
// from the game's buttons and dialogs. QUORVEX_WRITE_SCRIPTS=1 regenerates them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "checked_in_scripts.h"
#include "game_e2e.h"

namespace {

TEST(CheckedInScripts, MatchTheirBuilder) {
  const char* write = std::getenv("QUORVEX_WRITE_SCRIPTS");
  for (const auto& [name, text] : game_e2e::checked_in_scripts()) {
    if (write != nullptr && std::string(write) == "1") {
      std::ofstream(std::filesystem::path(QUORVEX_SOURCE_DIR) / "tests/e2e/scripts" / name,
                    std::ios::binary)
          << text;
    }
    EXPECT_EQ(game_e2e::script_file(name), text)
        << name << " differs from its builder; QUORVEX_WRITE_SCRIPTS=1 writes it anew";
  }
}

}  // namespace
