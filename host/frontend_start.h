// The front-end a desktop run plays through, attached to the emulated board: headless (the
// script's input, the virtual clock, no sound card) or the window (keyboard, mouse, game
// controllers, the player's control map, an optional recording).
#pragma once

#include <string>
#include <vector>

#include "host/options.h"
#include "host/script.h"
#include "hw/emulated_board.h"

namespace host {

// Attaches the headless front-end playing `script`. It lives until the process ends.
void start_headless(hw::EmulatedBoard& board, std::vector<ScriptCommand> script);

// Opens the window (and the recording, when asked for) and attaches it. False with the message
// said on standard error and the exit status in `status` when the window cannot open. The
// browser build's page stands in for the window (web_start.cpp; the build picks one).
bool start_window(hw::EmulatedBoard& board, const HostOptions& options,
                  const std::string& shot_folder, const std::string& program_folder, int& status);

}  // namespace host
