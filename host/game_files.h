// What the desktop program checks before the engine starts: the game's own files in the program
// folder, and the per-user folders of a desktop player.
#pragma once

#include <string>

namespace host {

// The folder the running executable lies in (from /proc); empty when it cannot be told.
std::string executable_folder();

// Checks that every file the game cannot do without (its font and its pictures) is in `folder`,
// loose (any letter case) or as a member of the game's archive there that unpacks. False with
// `problem` naming the first one found neither way, and saying whether the archive is damaged or
// simply lacks it. The engine's small font is not among them: the engine has a built-in one to
// fall back on.
bool find_game_files(const std::string& folder, std::string& problem);

// The per-user data folder of the program named `name`: $XDG_DATA_HOME/NAME, else
// ~/.local/share/NAME. Only absolute variables count (a relative one would name a folder inside
// whatever the working directory is, the program folder once the engine runs): empty when
// neither is set to one.
std::string user_data_folder(const std::string& name);
// The per-user configuration folder: $XDG_CONFIG_HOME/NAME, else ~/.config/NAME; the same rule.
std::string user_config_folder(const std::string& name);

// Makes `folder` and the folders above it (new ones private to the user). False with the reason.
bool make_folder(const std::string& folder, std::string& error);

}  // namespace host
