// Command-line options of the desktop front-ends.
#include "host/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "host/buttons.h"
#include "host/identity.h"

namespace host {

namespace {

// Splits "--name=value" into its two halves; `value` stays empty without '='.
bool split_inline_value(const std::string& arg, std::string& name, std::string& value,
                        bool& has_value) {
  // Only the first '=' splits, so "--save-dir=a=b" gives the name "--save-dir" and the value
  // "a=b". "--scale=" counts as having a value, an empty one, which the checks below treat
  // differently from no value at all.
  const size_t eq = arg.find('=');
  has_value = eq != std::string::npos;
  name = has_value ? arg.substr(0, eq) : arg;
  value = has_value ? arg.substr(eq + 1) : std::string();
  return true;
}

// Accepts one to three decimal digits only, so no sign, blank or overflow gets in before the range
// check. "04" gives 4, while "0" and "17" fail against 1..kMaxScale. On failure `scale` keeps what
// it had.
bool parse_scale(const std::string& text, int& scale) {
  if (text.empty() || text.size() > 3) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > kMaxScale) return false;
  scale = v;
  return true;
}

}  // namespace

// Example: folder "/home/p" and path "s.txt" give "/home/p/s.txt", and a folder ending in '/' gets
// no second slash. A path starting with '/', an empty path or an empty folder returns the path
// unchanged.
std::string absolute_path(const std::string& folder, const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  if (folder.empty()) return path;
  if (folder.back() == '/') return folder + path;
  return folder + "/" + path;
}

bool parse_options(int argc, const char* const* argv, const std::string& start_folder,
                   HostOptions& options, std::string& error) {
  // Resetting first means nothing from an earlier parse survives. `remaining` always starts with
  // the program's own name: argv[0], or "quorvex" when argc is 0 or argv[0] is null.
  options = HostOptions();
  options.remaining.push_back(argc > 0 && argv[0] ? argv[0] : "quorvex");
  // Names seen so far, for the repeat check. "--scale 2" and "--scale=3" share the name "--scale",
  // so together they count as given twice.
  std::set<std::string> given;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      for (++i; i < argc; ++i) options.remaining.push_back(argv[i]);
      break;
    }
    // A lone "-" and anything not starting with '-' pass to the game in their order. A single-dash
    // word such as "-x" goes on and is refused below as unknown, with "-h" the only exception.
    if (arg.size() < 2 || arg[0] != '-') {  // not an option: the game's argument
      options.remaining.push_back(arg);
      continue;
    }
    std::string name, value;
    bool has_value = false;
    split_inline_value(arg, name, value, has_value);
    const bool takes_value = name == "--model" || name == "--scale" || name == "--script" ||
                             name == "--record" || name == "--save-dir" || name == "--menu";
    // Without '=' the value is the next argument, whatever it looks like: "--script --quiet" makes
    // "--quiet" the file name and skips it as an option. A value-taking option that is last on the
    // line is an error.
    if (takes_value && !has_value) {
      if (i + 1 >= argc) {
        error = "option " + name + " needs a value";
        return false;
      }
      value = argv[++i];
    } else if (!takes_value && has_value) {
      error = "option " + name + " takes no value";
      return false;
    }
    // A second one would silently replace or repeat the first: say so instead.
    if (name != "--help" && name != "-h" && !given.insert(name).second) {
      error = "option " + name + " given twice";
      return false;
    }
    // Both letter cases of each model are accepted. Anything else, including the empty value of
    // "--model=", is an error that quotes what was given.
    if (name == "--model") {
      if (value == "f100" || value == "F100") {
        options.model = hw::Model::F100;
      } else if (value == "f200" || value == "F200") {
        options.model = hw::Model::F200;
      } else {
        error = "--model must be f100 or f200, not '" + value + "'";
        return false;
      }
    } else if (name == "--scale") {
      if (!parse_scale(value, options.scale)) {
        error = "--scale must be a whole number from 1 to " + std::to_string(kMaxScale) +
                ", not '" + value + "'";
        return false;
      }
      // Kept apart from the value because the default 3 cannot tell "--scale 3" from no --scale at
      // all, and the headless check below needs to know which happened.
      options.scale_given = true;
    } else if (name == "--script" || name == "--record" || name == "--save-dir" ||
               name == "--menu") {
      // An empty value can only come from "--script=" or an empty next argument. It is refused
      // here because absolute_path would return it unchanged and leave the option looking unset.
      if (value.empty()) {
        error =
            "option " + name + (name == "--save-dir" ? " needs a folder" : " needs a file name");
        return false;
      }
      // Picks the field to fill. Each path is anchored at start_folder now, while the form of
      // --script as typed is kept in script_name for messages.
      std::string& slot = name == "--script"     ? options.script_path
                          : name == "--record"   ? options.record_path
                          : name == "--save-dir" ? options.save_dir
                                                 : options.menu_program;
      slot = absolute_path(start_folder, value);
      if (name == "--script") options.script_name = value;
    } else if (name == "--fullscreen") {
      options.fullscreen = true;
    } else if (name == "--headless") {
      options.headless = true;
    } else if (name == "--quiet") {
      options.quiet = true;
    } else if (name == "--help" || name == "-h") {
      options.help = true;
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  // When help was asked for, the cross-option checks are skipped, so "--help --headless" still
  // prints the usage text; errors found per option in the loop still stop it.
  if (options.help) return true;
  // In this order the first broken rule is the one reported: "--headless --scale 2" without a
  // script complains about the script. With a script it names --scale, which is checked before
  // --fullscreen.
  if (options.headless && options.script_path.empty()) {
    error = "--headless needs --script FILE (the commands that play the game)";
    return false;
  }
  if (options.headless && (options.scale_given || options.fullscreen)) {
    error = std::string(options.scale_given ? "--scale" : "--fullscreen") +
            " applies to the window; it cannot be used with --headless";
    return false;
  }
  if (!options.script_path.empty() && !options.headless) {
    error = "--script needs --headless (the window takes its input from the keyboard and mouse)";
    return false;
  }
  if (!options.record_path.empty() && options.headless) {
    error = "--record records a session in the window; it cannot be used with --headless";
    return false;
  }
  return true;
}

// Built line by line. The folder names in it come from program_name() at the time of the call, so
// they read "quorvex" until set_identity has run.
std::string usage_text(const std::string& command) {
  std::string u;
  u += "Usage: " + command + " [options] [--] [game arguments]\n";
  u += "\n";
  u += "Plays the game on an emulated GP2X console, in a window or headless.\n";
  u += "\n";
  u += "Options:\n";
  u += "  --model f100|f200  console model (default f200: the mouse is the stylus;\n";
  u += "                     f100 has no touch screen)\n";
  u += "  --scale N          window scale, a whole number from 1 to 16 (default 3)\n";
  u += "  --fullscreen       fill the screen, keeping a whole-number scale (F11 toggles)\n";
  u += "  --headless         no window: run on the virtual clock, input from --script\n";
  u += "  --script FILE      the headless script to play (needs --headless)\n";
  u += "  --record FILE      write the window session as a headless script\n";
  const std::string& name = host::program_name();
  u += "  --save-dir DIR     the folder the program's files go to (default: the window uses\n";
  u += "                     $XDG_DATA_HOME/" + name + ", else ~/.local/share/" + name +
       "; a headless\n";
  u += "                     run a private folder removed at its end)\n";
  u += "  --menu PROGRAM     start PROGRAM when the game ends, as the console starts its menu\n";
  u += "  --quiet            without the engine's progress lines on standard output (errors\n";
  u += "                     still go to standard error)\n";
  u += "  --help             print this text\n";
  u += "\n";
  u += "Exit status: 0 when the game ended normally, 1 after a runtime error, a failed shot or\n";
  u += "missing game files, 2 for a bad command line or script.\n";
  u += "\n";
  u += "Keys:\n";
  for (const KeyBinding& b : key_bindings()) {
    // Each key name is padded to 14 columns. snprintf cuts a line that would not fit the 128-byte
    // buffer instead of writing past it.
    char line[128];
    std::snprintf(line, sizeof line, "  %-14s %s\n", b.key_name, b.control);
    u += line;
  }
  u += "  two adjacent arrows  the diagonal between them\n";
  u += "  F11            fullscreen on/off\n";
  u += "  F12            save a 320x240 PNG screenshot in the per-user folder's screenshots/\n";
  u += "  mouse          left button is the stylus (f200)\n";
  u += "\n";
  u += "Game controllers (plug in at any time): stick or pad = stick, A B X Y = A B X Y,\n";
  u += "  shoulders and triggers = L R, Start = START, Back = SELECT, stick click = PUSH.\n";
  u += "Change keys and controller buttons in $XDG_CONFIG_HOME/" + name + "/controls.txt (else\n";
  u += "  ~/.config/" + name + "/controls.txt), one a line: 'key F = A', 'pad leftshoulder = L',\n";
  u += "  'key Space = none'.\n";
  u += "\n";
  u += "Headless script: one command a line, '#' starts a comment.\n";
  u += "  wait N           let N sixtieths of a second of the virtual clock pass\n";
  u += "  press NAME...    hold buttons down      release NAME... | release all\n";
  u += "  touch X Y        stylus down at screen pixel X, Y      lift\n";
  u += "  shot FILE.png    save the frame on display             quit\n";
  // The button names, wrapped under their heading within 80 columns.
  std::string line = "  Buttons:";
  std::istringstream names(button_names());
  // Reads the space-separated names one by one. When adding " NAME" would pass 80 columns, the
  // line is flushed and the next one starts with ten blanks, the width of "  Buttons:", so the
  // names line up. Example: a line of 76 characters plus a 5-letter name makes 82, so the name
  // moves down.
  for (std::string button; names >> button;) {
    if (line.size() + 1 + button.size() > 80) {
      u += line + "\n";
      line = "          ";
    }
    line += " " + button;
  }
  // The last line is always written, even when it holds only the heading.
  u += line + "\n";
  return u;
}

}  // namespace host
