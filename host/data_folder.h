// Where a desktop program keeps what it writes: the folder the files layer resolves its relative
// names against (hw::Board::save_folder, see files/files.h), and where F12 puts screenshots.
#pragma once

#include <string>

namespace host {

struct DataFolders {
  std::string data;   // the program's data folder (absolute)
  std::string shots;  // the window's screenshot folder (absolute; made at the first screenshot)
};

// Settles both folders of the program named `name`: --save-dir's folder (`save_dir`, made when
// missing) when given; a private folder made for the run and removed when the process ends for a
// headless run, and for a window run without a per-user folder (HOME and XDG_DATA_HOME unset or
// relative: said on standard error); else the per-user folder (made now; when it cannot be, the
// reason is said and writes there fail as the program's own errors). Never the program folder.
// False with `error` set when a folder the run cannot do without cannot be made.
bool settle_data_folders(const std::string& name, const std::string& save_dir, bool headless,
                         const std::string& start_folder, const std::string& program_folder,
                         DataFolders& folders, std::string& error);

}  // namespace host
