// The installed board and the rules both boards share.
#include "hw/board.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>

#if QUORVEX_BOARD_GP2X
#include "hw/gp2x_board.h"
#else
#include "hw/emulated_board.h"
#endif

namespace hw {

namespace {
// Deliberately never destroyed: static clean-ups that run at process exit (the video output's
// register restore) still reach the board after every other static object is gone.
Board* g_board = nullptr;
}  // namespace

// Tests and tools that never install a board get the default one on first use.
Board& board() {
  if (!g_board) g_board = make_default_board().release();
  return *g_board;
}

Board* installed_board() {
  return g_board;
}

// Replacing a board frees the old one: only do so before the video output maps its buffers.
void install_board(std::unique_ptr<Board> board) {
  delete g_board;
  g_board = board.release();
}

std::unique_ptr<Board> make_default_board() {
#if QUORVEX_BOARD_GP2X
  return std::make_unique<Gp2xBoard>();
#else
  return std::make_unique<EmulatedBoard>();
#endif
}

namespace {

// A folder of our own: created 0700, or already there as a real directory owned by us (not a
// link someone else planted in a shared temporary directory). Tightens its mode to 0700.
bool own_private_folder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
  if ((st.st_mode & 0777) != 0700 && chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

}  // namespace

std::string default_sd_folder() {
  if (const char* env = std::getenv("QUORVEX_SD"); env && *env) {
    std::string folder = env;
    if (folder.back() != '/') folder += '/';
    return folder;
  }
  struct stat st {};
  if (stat("/mnt/sd", &st) == 0 && S_ISDIR(st.st_mode) && access("/mnt/sd", W_OK) == 0)
    return "/mnt/sd/";
  std::string tmp = "/tmp";
  if (const char* env = std::getenv("TMPDIR"); env && *env) tmp = env;
  while (tmp.size() > 1 && tmp.back() == '/') tmp.pop_back();
  std::string folder = tmp + "/quorvex-sd-" + std::to_string(getuid());
  if (own_private_folder(folder)) return folder + "/";
  // Someone else holds that name: take a fresh folder with an unguessable name.
  std::string pattern = tmp + "/quorvex-sd-XXXXXX";
  if (mkdtemp(pattern.data())) return pattern + "/";
  // No private folder to be had: the working directory (the program folder) rather than a
  // shared temporary directory where names can be hijacked.
  return "./";
}

}  // namespace hw
