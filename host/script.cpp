// Parser of the headless script language.
#include "host/script.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "files/files.h"
#include "host/buttons.h"
#include "host/options.h"
#include "hw/emulated_board.h"

namespace host {

namespace {

// Newline is not a blank because parse_script splits lines on it first. '\r' is a blank, so line
// ends written as "\r\n" are trimmed away.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Any run of blanks separates words, and blanks at either end make no empty words: " press  A "
// gives "press" and "A".
std::vector<std::string_view> split_words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_blank(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !is_blank(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// A decimal whole number of at most `limit`; no sign, no spaces, no other characters.
bool parse_count(std::string_view word, uint64_t limit, uint64_t& value) {
  // At most twelve digits keeps v below 10^12, well inside uint64_t, so the loop cannot overflow
  // before the limit check. Leading zeros are allowed: "007" is 7.
  if (word.empty() || word.size() > 12) return false;
  uint64_t v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
  }
  if (v > limit) return false;
  value = v;
  return true;
}

std::string lower(std::string_view word) {
  std::string text(word);
  // tolower gets the byte as unsigned char because passing it a negative char value is undefined.
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool ends_with_png(std::string_view s) {
  if (s.size() < 4) return false;
  std::string_view ext = s.substr(s.size() - 4);
  // OR-ing 0x20 turns ASCII capitals into small letters, so ".PNG" and ".Png" pass as well as
  // ".png".
  return ext[0] == '.' && (ext[1] | 0x20) == 'p' && (ext[2] | 0x20) == 'n' &&
         (ext[3] | 0x20) == 'g';
}

// Button names after a press or release; the reason when one is unknown.
bool parse_buttons(const std::vector<std::string_view>& words, uint32_t& bits, std::string& error) {
  bits = 0;
  // Starts at 1 to skip the command word. A name given twice just sets its bit again.
  for (size_t i = 1; i < words.size(); ++i) {
    const uint32_t bit = button_bit_from_name(words[i]);
    if (bit == 0) {
      error = "unknown button '" + std::string(words[i]) + "' (buttons: " + button_names() + ")";
      return false;
    }
    bits |= bit;
  }
  return true;
}

}  // namespace

bool parse_script_line(std::string_view line, const std::string& base_folder, ScriptCommand& out,
                       std::string& error) {
  error.clear();
  // Everything after the first '#' is dropped, even inside a shot name, so "shot a#b.png" is read
  // as "shot a" and fails the .png check.
  if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
    line = line.substr(0, hash);
  }
  line = trim(line);
  // `error` was cleared above, so a blank or comment-only line returns false with an empty error,
  // which parse_script skips.
  if (line.empty()) return false;
  const std::vector<std::string_view> words = split_words(line);
  // Commands, like button names, ignore letter case.
  const std::string lowered = lower(words[0]);
  const std::string_view cmd = lowered;
  const size_t args = words.size() - 1;
  // Reset so that no field of an earlier command stays behind in a reused `out`.
  out = ScriptCommand();

  auto no_arguments = [&](ScriptOp op) {
    if (args != 0) {
      error = std::string(cmd) + " takes no arguments";
      return false;
    }
    out.op = op;
    return true;
  };

  if (cmd == "wait") {
    uint64_t n = 0;
    if (args != 1) {
      error = "wait takes one number of sixtieths of a second";
      return false;
    }
    // 0 is a valid wait. The cap of one hour is the same one the recorder uses to split long
    // waits.
    if (!parse_count(words[1], kMaxWaitSixtieths, n)) {
      error = "wait needs a whole number of sixtieths from 0 to " +
              std::to_string(kMaxWaitSixtieths) + ", not '" + std::string(words[1]) + "'";
      return false;
    }
    out.op = ScriptOp::Wait;
    out.sixtieths = uint32_t(n);
    return true;
  }
  if (cmd == "press" || cmd == "release") {
    if (args == 0) {
      error = std::string(cmd) + " needs at least one button name";
      return false;
    }
    // Only a lone "all" means every button. "release all A" goes to parse_buttons, which looks
    // "all" up as a button name.
    if (cmd == "release" && args == 1 && lower(words[1]) == "all") {
      out.op = ScriptOp::ReleaseAll;
      return true;
    }
    if (!parse_buttons(words, out.buttons, error)) return false;
    out.op = cmd == "press" ? ScriptOp::Press : ScriptOp::Release;
    return true;
  }
  if (cmd == "touch") {
    uint64_t x = 0, y = 0;
    if (args != 2) {
      error = "touch takes two numbers: X Y";
      return false;
    }
    // X and Y are checked against the screen size minus one, so both must name a pixel on the
    // screen.
    if (!parse_count(words[1], hw::kScreenWidth - 1, x) ||
        !parse_count(words[2], hw::kScreenHeight - 1, y)) {
      error = "touch needs a screen pixel, X from 0 to 319 and Y from 0 to 239, not '" +
              std::string(words[1]) + " " + std::string(words[2]) + "'";
      return false;
    }
    out.op = ScriptOp::Touch;
    out.x = int(x);
    out.y = int(y);
    return true;
  }
  if (cmd == "shot") {
    // The rest of the line is the file name, so names with blanks work.
    const std::string_view name = args == 0 ? std::string_view() : trim(line.substr(4));
    if (name.empty()) {
      error = "shot needs a file name ending in .png";
      return false;
    }
    if (!ends_with_png(name)) {
      error = "shot file name must end in .png, not '" + std::string(name) + "'";
      return false;
    }
    out.op = ScriptOp::Shot;
    // A relative name becomes base_folder joined with the name; an absolute one is kept as it is.
    out.path = absolute_path(base_folder, std::string(name));
    return true;
  }
  if (cmd == "lift") return no_arguments(ScriptOp::Lift);
  if (cmd == "quit") return no_arguments(ScriptOp::Quit);
  error = "unknown command '" + std::string(cmd) +
          "' (commands: wait press release touch lift shot quit)";
  return false;
}

bool parse_script(std::string_view text, const std::string& name, const std::string& base_folder,
                  std::vector<ScriptCommand>& commands, std::string& error) {
  commands.clear();
  int line_number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    // A last line without '\n' still counts. A final '\n' adds no empty line, because the loop
    // stops once pos reaches the end.
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Every line is counted, blank and comment lines too, so errors give the line number as it
    // appears in the file.
    ++line_number;
    if (line.find('\0') != std::string_view::npos) {
      error = name + ":" + std::to_string(line_number) + ": not a text line (holds a NUL byte)";
      return false;
    }
    ScriptCommand cmd;
    std::string reason;
    if (parse_script_line(line, base_folder, cmd, reason)) {
      cmd.line = line_number;
      commands.push_back(std::move(cmd));
    } else if (!reason.empty()) {
      error = name + ":" + std::to_string(line_number) + ": " + reason;
      return false;
    }
  }
  return true;
}

bool load_script(const std::string& path, const std::string& base_folder,
                 std::vector<ScriptCommand>& commands, std::string& error,
                 const std::string& name) {
  // The name shown in messages: the path as the user typed it when given, otherwise the full path.
  const std::string shown = name.empty() ? path : name;
  // Read whole by the file layer: a FIFO or a device (/dev/zero) is refused, not waited on or
  // read without end, and a read error is an error, not an empty script.
  std::string text, reason;
  if (!read_whole_file(path, kMaxScriptBytes, text, reason)) {
    // A reason reading "Is a directory" is reworded for the user; any other reason is passed on as
    // it is.
    error = shown + ": cannot read: " + (reason == "Is a directory" ? "it is a folder" : reason);
    return false;
  }
  return parse_script(text, shown, base_folder, commands, error);
}

std::string format_buttons(uint32_t buttons) {
  std::string s;
  // Names come out in bit order, lowest first, joined by single spaces. A set bit with no name is
  // skipped, and 0 gives an empty string.
  for (int bit = 0; bit < 32; ++bit) {
    const uint32_t b = 1u << bit;
    if (!(buttons & b)) continue;
    if (const char* name = button_name(b)) {
      if (!s.empty()) s += ' ';
      s += name;
    }
  }
  return s;
}

}  // namespace host
