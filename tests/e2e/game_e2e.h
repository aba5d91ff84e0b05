// Shared pieces of the adventure's end-to-end tests: a builder for headless scripts that knows
// the game's buttons and dialogs (it moves the highlight with the game's own navigation), and
// probes that check a screenshot against the program's pictures and its pixel font.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace game_e2e {

// Game button numbers.
enum Button {
  kStory = 0,
  kNorth,
  kExit,
  kWest,
  kMap,
  kEast,
  kSave,
  kSouth,
  kLoad,
  kTake,
  kUse,
  kDrop,
  kLook,
  kTalk,
  kHelp
};

class Script {
 public:
  explicit Script(bool stylus) : stylus_(stylus) {}
  std::string text() const { return text_; }

  Script& wait(int frames);
  Script& press(const std::string& name);
  // Holds a button down for `frames` before releasing it.
  Script& hold(const std::string& name, int frames);
  Script& touch(int x, int y);
  Script& shot(const std::string& name);
  Script& quit();
  // A comment line.
  Script& say(const std::string& comment);

  // Title screen to the main menu, then a menu choice (1 play, 2 continue, 3 quit).
  Script& title_to_menu();
  Script& menu(int choice);
  // From the start: title, "GIOCA", the story page closed; the game screen in room 8.
  Script& new_game();
  // Confirms game button b (moving the highlight there first on the F100).
  Script& button(int b);
  Script& walk(const std::string& path);  // letters N E S W
  // Chooses button `index` of the dialog open now; `captions` and `lines` give its layout.
  Script& dialog_choose(const std::vector<std::string>& captions, int index,
                        const std::vector<std::string>& lines);
  Script& confirm(int b, bool yes);
  Script& use(const std::vector<std::string>& carried, int slot);
  Script& drop(const std::vector<std::string>& carried, int slot);

 private:
  bool stylus_;
  int selected_ = 0;
  std::string text_;
};

// Lines of the three dialogs the tests choose in.
std::vector<std::string> object_window_lines();
std::vector<std::string> question_lines(const std::string& question);

// A picture of the program folder converted to RGB565, compared with a region of a shot.
size_t region_differences(const e2e::Picture& shot, const e2e::Picture& picture, int x0, int y0,
                          int x1, int y1);
uint16_t rgb565_of(uint32_t colour);

// The game's pixel font, read from the program folder's "PFont.bpa".
class PixelFont {
 public:
  bool load(const std::filesystem::path& path);
  // Counts lit font pixels of `text` drawn at x, y (cell 6 wide, 1 x 1 pixels) whose screen
  // pixel is not `colour`; 0 means the text is there in that colour.
  size_t text_mismatches(const e2e::Picture& shot, const std::string& text, int x, int y,
                         uint32_t colour) const;

 private:
  std::vector<uint8_t> bytes_;
};

// The checked-in scripts beside this file.
std::string script_file(const std::string& name);

}  // namespace game_e2e
