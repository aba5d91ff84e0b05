// Script builder and screen probes for the adventure's end-to-end tests.
#include "game_e2e.h"

#include <fstream>
#include <iterator>
#include <map>
#include <queue>

#include "game/game.h"

namespace game_e2e {

namespace {

// Frames a pressed button or a touch stays down before it is released, so one press() spans 3 + 4
// = 7 frames with kGap.
constexpr int kHold = 3;
// Frames left idle after each release, before the next input.
constexpr int kGap = 4;

// Corner of the 32 x 28 box every game button answers to.
constexpr int kButtonXY[15][2] = {{215, 5},  {249, 5},  {289, 5},   {219, 33},  {252, 36},
                                  {283, 33}, {215, 66}, {249, 65},  {289, 66},  {215, 95},
                                  {249, 95}, {283, 95}, {215, 129}, {249, 129}, {283, 129}};

// Stick moves from one button to another, shortest first, with the game's own navigation.
std::vector<std::string> route(int from, int to) {
  // Breadth-first search over the game's own neighbour functions: each button is recorded with its
  // path when first reached, so every path found is a shortest one, and ties go to the order LEFT,
  // RIGHT, UP, DOWN.
  std::map<int, std::vector<std::string>> seen{{from, {}}};
  std::queue<int> todo;
  todo.push(from);
  while (!todo.empty()) {
    const int b = todo.front();
    todo.pop();
    // When from equals to, the empty path is returned at once.
    if (b == to) return seen[b];
    const std::pair<const char*, Number> next[4] = {{"LEFT", button_left_of(b)},
                                                    {"RIGHT", button_right_of(b)},
                                                    {"UP", button_above(b)},
                                                    {"DOWN", button_below(b)}};
    for (const auto& [name, n] : next) {
      const int nb = static_cast<int>(n);
      if (seen.count(nb)) continue;
      seen[nb] = seen[b];
      seen[nb].push_back(name);
      todo.push(nb);
    }
  }
  return {};
}

}  // namespace

Script& Script::wait(int frames) {
  text_ += "wait " + std::to_string(frames) + "\n";
  return *this;
}

Script& Script::press(const std::string& name) {
  text_ += "press " + name + "\n";
  wait(kHold);
  text_ += "release " + name + "\n";
  // Release is followed by kGap frames so the next input starts from a released state.
  return wait(kGap);
}

// Like press(), but held for the caller's frames: hold("B", 30) keeps B down 30 frames, then waits
// 4.
Script& Script::hold(const std::string& name, int frames) {
  text_ += "press " + name + "\n";
  wait(frames);
  text_ += "release " + name + "\n";
  return wait(kGap);
}

Script& Script::touch(int x, int y) {
  text_ += "touch " + std::to_string(x) + " " + std::to_string(y) + "\n";
  wait(kHold);
  text_ += "lift\n";
  return wait(kGap);
}

Script& Script::shot(const std::string& name) {
  // Every shot is preceded by two frames of waiting.
  wait(2);
  text_ += "shot " + name + "\n";
  return *this;
}

Script& Script::quit() {
  text_ += "quit\n";
  return *this;
}

Script& Script::say(const std::string& comment) {
  text_ += "# " + comment + "\n";
  return *this;
}

Script& Script::title_to_menu() {
  return stylus_ ? touch(160, 120) : press("B");
}

Script& Script::menu(int choice) {
  // The highlight is taken to be on button 0 after a menu choice, so later routes start from
  // there.
  selected_ = 0;
  // Menu entries sit 69 apart from x 89 at y 146: choice 2 is touched at 158, 146.
  if (stylus_) return touch(89 + 69 * (choice - 1), 146);
  for (int i = 1; i < choice; ++i) press("RIGHT");
  return press("B");
}

Script& Script::new_game() {
  wait(60);
  title_to_menu();
  wait(5);
  menu(1);
  wait(5);
  std::vector<std::string> story(17, "Anche nel regno del grande nord, da qualche anno a");
  dialog_choose({"OK"}, 0, story);
  return wait(5);
}

// On the F200 the centre of the button's 32 x 28 box is touched: kExit at 289, 5 gives 305, 19. On
// the F100 the highlight is routed from selected_ and confirmed with B, and selected_ then follows
// it.
Script& Script::button(int b) {
  if (stylus_) {
    touch(kButtonXY[b][0] + 16, kButtonXY[b][1] + 14);
  } else {
    for (const std::string& d : route(selected_, b)) press(d);
    press("B");
  }
  selected_ = b;
  return *this;
}

Script& Script::walk(const std::string& path) {
  // Any letter other than N, E or S walks west.
  for (char c : path) button(c == 'N' ? kNorth : c == 'E' ? kEast : c == 'S' ? kSouth : kWest);
  return *this;
}

Script& Script::dialog_choose(const std::vector<std::string>& captions, int index,
                              const std::vector<std::string>& lines) {
  // With the stick only RIGHT presses from the first button are needed; captions and lines matter
  // only for the stylus layout.
  if (!stylus_) {
    for (int i = 0; i < index; ++i) press("RIGHT");
    return press("B");
  }
  RtArray<RtString> line_array;
  RtArray<RtString> caption_array;
  line_array.dim(static_cast<Number>(lines.size()));
  caption_array.dim(static_cast<Number>(captions.size()));
  for (size_t i = 0; i < lines.size(); ++i) line_array.at(int32_t(i)) = lines[i].c_str();
  for (size_t i = 0; i < captions.size(); ++i) caption_array.at(int32_t(i)) = captions[i].c_str();
  const DialogGeometry g = layout_dialog(line_array, caption_array);
  // The touch lands 8 right of the button's left edge and 9 below a row 25 above the dialog's
  // bottom: for the exit question ending at 155, "No" from x 162 gives 170, 139.
  const int x = static_cast<int>(dialog_layout.at(index).left) + 8;
  const int y = static_cast<int>(g.bottom - 25) + 9;
  return touch(x, y);
}

Script& Script::confirm(int b, bool yes) {
  button(b);
  // Any button other than kExit or kSave gets the load question.
  const char* question = b == kExit   ? "Sei sicuro di volere uscire?"
                         : b == kSave ? "Vuoi salvare la partita?"
                                      : "Vuoi caricare la partita?";
  return dialog_choose({"Si", "No"}, yes ? 0 : 1, question_lines(question));
}

Script& Script::use(const std::vector<std::string>& carried, int slot) {
  button(kUse);
  // "esci" is always the first caption, so slot 0 leaves the window and slot 1 is the first
  // carried object.
  std::vector<std::string> captions{"esci"};
  captions.insert(captions.end(), carried.begin(), carried.end());
  return dialog_choose(captions, slot, object_window_lines());
}

Script& Script::drop(const std::vector<std::string>& carried, int slot) {
  button(kDrop);
  std::vector<std::string> captions{"esci"};
  captions.insert(captions.end(), carried.begin(), carried.end());
  return dialog_choose(captions, slot, object_window_lines());
}

std::vector<std::string> object_window_lines() {
  return {"Selezionare l'oggetto che vuoi lasciare"};
}

std::vector<std::string> question_lines(const std::string& question) {
  return {question};
}

uint16_t rgb565_of(uint32_t colour) {
  // Red is the low byte, green the next, blue the third: kGrey 13158600 is 200, 200, 200 and
  // becomes 25 << 11 | 50 << 5 | 25 = 52825.
  const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

size_t region_differences(const e2e::Picture& shot, const e2e::Picture& picture, int x0, int y0,
                          int x1, int y1) {
  size_t count = 0;
  // Bounds are inclusive, so 0, 0, 209, 179 checks 210 x 180 pixels.
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // A pixel outside either picture counts as a difference, so a smaller shot cannot pass.
      if (x >= picture.width || y >= picture.height || x >= shot.width || y >= shot.height) {
        ++count;
      } else if (shot.rgb565(x, y) != picture.rgb565(x, y)) {
        ++count;
      }
    }
  }
  return count;
}

bool PixelFont::load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // 6144 bytes is 256 glyphs of 48 bytes, enough for any index text_mismatches can form.
  return bytes_.size() >= 6144;
}

size_t PixelFont::text_mismatches(const e2e::Picture& shot, const std::string& text, int x, int y,
                                  uint32_t colour) const {
  const uint16_t want = rgb565_of(colour);
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned c = static_cast<unsigned char>(text[i]);
    for (int d = 0; d < 6; ++d) {
      for (int e = 0; e < 8; ++e) {
        // Glyph c takes bytes c * 48 onward, 6 columns of 8 rows; only a byte of 1 is a lit pixel.
        if (bytes_[c * 48 + d * 8 + e] != 1) continue;
        // Character i starts 6 * i to the right: in "Lascio" at x 5, the 'c' starts at 23.
        const int px = x + int(i) * 6 + d;
        const int py = y + e;
        // Lit pixels off the shot are skipped, not counted.
        if (px < 0 || py < 0 || px >= shot.width || py >= shot.height) continue;
        if (shot.rgb565(px, py) != want) ++count;
      }
    }
  }
  return count;
}

std::string script_file(const std::string& name) {
  // A missing script reads as an empty string.
  std::ifstream in(std::filesystem::path(QUORVEX_SOURCE_DIR) / "tests/e2e/scripts" / name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace game_e2e
