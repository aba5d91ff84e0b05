// Settings files and their two commands.
//
// A settings file comes from outside: the player edits it, a card corrupts it. So the parser
// trusts nothing and never fails: it keeps the lines it understands and, from the first line it
// does not, the bytes as they were. Reading stops there; writing changes only the sound part and
// puts the rest back unchanged, so no byte of the player's file is lost.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "files/files.h"
#include "files/text_util.h"

namespace settings_file {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string trimmed(const std::string& text, size_t from, size_t to) {
  while (from < to && is_blank(text[from])) ++from;
  while (to > from && is_blank(text[to - 1])) --to;
  return text.substr(from, to - from);
}

// Bytes no line of a settings file holds: control bytes other than the tab (a 0 byte, a lone
// carriage return, the debris of a binary file).
bool has_control_byte(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7F;
  });
}

bool same_name(const std::string& a, const std::string& b) {
  return files_detail::equal_ignoring_case(a.data(), a.size(), b.data(), b.size());
}

// What a line says; false when it says nothing a settings file may say.
bool classify(Line& line) {
  const std::string& text = line.text;
  if (text.size() > kMaxLineLength || has_control_byte(text)) return false;
  const std::string content = trimmed(text, 0, text.size());
  if (content.empty()) {
    line.kind = LineKind::blank;
    return true;
  }
  if (content.front() == '#') {
    line.kind = LineKind::comment;
    return true;
  }
  if (content.front() == '[') {
    if (content.back() != ']' || content.find(']') != content.size() - 1) return false;
    line.kind = LineKind::section;
    line.name = trimmed(content, 1, content.size() - 1);
    return true;
  }
  const size_t equals = content.find('=');
  if (equals == std::string::npos) return false;
  line.kind = LineKind::entry;
  line.name = trimmed(content, 0, equals);
  line.value = trimmed(content, equals + 1, content.size());
  return !line.name.empty();
}

// Where each appearance of `section` starts and ends: the lines after its header up to the next
// header. The section "" also takes the lines before the first header.
std::vector<std::pair<size_t, size_t>> section_ranges(const Document& document,
                                                      const std::string& section) {
  std::vector<std::pair<size_t, size_t>> ranges;
  const std::vector<Line>& lines = document.lines;
  bool inside = section.empty();
  size_t first = 0;
  for (size_t i = 0; i <= lines.size(); ++i) {
    if (i < lines.size() && lines[i].kind != LineKind::section) continue;
    if (inside) ranges.emplace_back(first, i);
    if (i == lines.size()) break;
    inside = same_name(lines[i].name, section);
    first = i + 1;
  }
  return ranges;
}

// The line end new lines get: the file's own, else a line feed.
std::string line_end_of(const Document& document) {
  for (const Line& line : document.lines)
    if (!line.end.empty()) return line.end;
  return "\n";
}

Line made_line(LineKind kind, const std::string& text, const std::string& end) {
  Line line;
  line.text = text;
  line.end = end;
  line.kind = kind;
  return line;
}

}  // namespace

Document parse(const std::string& bytes) {
  Document document;
  // A file cut at the size limit ends in a partial line, which is damage like any other.
  const size_t usable = std::min(bytes.size(), kMaxFileSize);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t stop = bytes.find('\n', start);
    const bool terminated = stop != std::string::npos && stop < usable;
    if (!terminated) stop = bytes.size();
    Line line;
    line.text.assign(bytes, start, stop - start);
    if (terminated) {
      line.end = "\n";
      if (!line.text.empty() && line.text.back() == '\r') {
        line.text.pop_back();
        line.end = "\r\n";
      }
    }
    if ((!terminated && bytes.size() > usable) || !classify(line)) {
      document.damaged = bytes.substr(start);
      break;
    }
    document.lines.push_back(std::move(line));
    start = terminated ? stop + 1 : stop;
  }
  return document;
}

bool find(const Document& document, const std::string& section, const std::string& key,
          std::string& value) {
  const std::string key_name = trimmed(key, 0, key.size());
  for (const auto& [first, last] : section_ranges(document, trimmed(section, 0, section.size())))
    for (size_t i = first; i < last; ++i) {
      const Line& line = document.lines[i];
      if (line.kind == LineKind::entry && same_name(line.name, key_name)) {
        value = line.value;
        return true;
      }
    }
  return false;
}

bool set(Document& document, const std::string& section, const std::string& key,
         const std::string& value, std::string& why) {
  const std::string section_name = trimmed(section, 0, section.size());
  const std::string key_name = trimmed(key, 0, key.size());
  const std::string value_text = trimmed(value, 0, value.size());
  if (has_control_byte(section_name) || section_name.find(']') != std::string::npos) {
    why = "the section name holds a line break, another control byte or ']'";
    return false;
  }
  if (key_name.empty() || has_control_byte(key_name) || key_name.find('=') != std::string::npos ||
      key_name.front() == '[' || key_name.front() == '#') {
    why = "the key is empty, holds '=' or a control byte, or starts with '[' or '#'";
    return false;
  }
  if (has_control_byte(value_text)) {
    why = "the value holds a line break or another control byte";
    return false;
  }
  if (key_name.size() + value_text.size() + 3 > kMaxLineLength ||
      section_name.size() + 2 > kMaxLineLength) {
    why = "a line would be longer than " + std::to_string(kMaxLineLength) + " bytes";
    return false;
  }
  // What the file grows by at most: a blank line, the header and the entry, with their ends.
  size_t size =
      document.damaged.size() + section_name.size() + key_name.size() + value_text.size() + 16;
  for (const Line& line : document.lines) size += line.text.size() + line.end.size();
  if (size > kMaxFileSize) {
    why = "the file would be larger than " + std::to_string(kMaxFileSize) + " bytes";
    return false;
  }

  const std::string end = line_end_of(document);
  Line entry = made_line(LineKind::entry, key_name + " = " + value_text, end);
  entry.name = key_name;
  entry.value = value_text;
  const auto ranges = section_ranges(document, section_name);
  for (const auto& [first, last] : ranges)
    for (size_t i = first; i < last; ++i) {
      Line& line = document.lines[i];
      if (line.kind == LineKind::entry && same_name(line.name, key_name)) {
        // Only the value changes: the key as the file spells it and the layout around '=' stay.
        const size_t equals = line.text.find('=');
        size_t cut = equals + 1;
        while (cut < line.text.size() && is_blank(line.text[cut])) ++cut;
        std::string text = line.text.substr(0, cut);
        if (value_text.empty()) {
          while (!text.empty() && is_blank(text.back())) text.pop_back();
        } else if (!is_blank(text.back()) && is_blank(text[equals - 1])) {
          text += ' ';
        }
        text += value_text;
        if (text.size() > kMaxLineLength) {
          why = "a line would be longer than " + std::to_string(kMaxLineLength) + " bytes";
          return false;
        }
        line.text = std::move(text);
        line.value = value_text;
        return true;
      }
    }
  std::vector<Line>& lines = document.lines;
  if (ranges.empty()) {
    // A new section at the end of the sound part, after a blank line that sets it apart.
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = end;
    if (!lines.empty() && lines.back().kind != LineKind::blank)
      lines.push_back(made_line(LineKind::blank, "", end));
    Line header = made_line(LineKind::section, "[" + section_name + "]", end);
    header.name = section_name;
    lines.push_back(std::move(header));
    lines.push_back(std::move(entry));
    return true;
  }
  // After the section's last entry; in a section without one, after the comments that open it.
  const auto [first, last] = ranges.front();
  size_t at = last;
  while (at > first && lines[at - 1].kind != LineKind::entry) --at;
  if (at == first)
    while (at < last && lines[at].kind == LineKind::comment) ++at;
  if (at > 0 && lines[at - 1].end.empty()) lines[at - 1].end = end;
  lines.insert(lines.begin() + static_cast<long>(at), std::move(entry));
  return true;
}

std::string render(const Document& document) {
  std::string out;
  for (const Line& line : document.lines) {
    out += line.text;
    out += line.end;
  }
  out += document.damaged;
  return out;
}

}  // namespace settings_file

namespace {

// The file's bytes, from the data folder, the program folder or the media archive; false when
// it is nowhere. At most one byte past the size limit is read, which the parser takes as damage.
bool read_settings(const std::string& name, std::string& bytes) {
  RtString found;
  const std::string path = data_path_for_reading(name);
  if (!media_open(lookup_archive(), path.c_str(), found)) return false;
  FILE* file = fopen_case(found.c_str(), "rb");
  if (file == nullptr) return false;
  bytes.assign(settings_file::kMaxFileSize + 1, '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

bool fill_with_text(int fd, void* context) {
  const std::string& text = *static_cast<const std::string*>(context);
  return write_all(fd, text.data(), text.size());
}

}  // namespace

RtString SETTINGREAD(TextArg file, TextArg section, TextArg key, TextArg fallback) {
  const std::string name(file.data, file.length);
  std::string bytes;
  std::string value;
  if (read_settings(name, bytes) &&
      settings_file::find(settings_file::parse(bytes), std::string(section.data, section.length),
                          std::string(key.data, key.length), value)) {
    return RtString(value.c_str());
  }
  return RtString(std::string(fallback.data, fallback.length).c_str());
}

Number SETTINGWRITE(TextArg file, TextArg section, TextArg key, TextArg value) {
  const std::string name(file.data, file.length);
  if (!name_stays_inside(name))
    return refused("SETTINGWRITE", name, "outside the program's folders");
  std::string bytes;
  const bool existed = read_settings(name, bytes);
  if (existed && bytes.size() > settings_file::kMaxFileSize)
    return refused("SETTINGWRITE", name, "the file is larger than a settings file may be");
  settings_file::Document document = settings_file::parse(existed ? bytes : std::string());
  std::string why;
  if (!settings_file::set(document, std::string(section.data, section.length),
                          std::string(key.data, key.length), std::string(value.data, value.length),
                          why))
    return refused("SETTINGWRITE", name, why);
  std::string text = settings_file::render(document);
  std::string error;
  if (!replace_file(existing_case(data_path_for_writing(name)), fill_with_text, &text, error))
    return refused("SETTINGWRITE", name, error);
  return 1.0;
}
