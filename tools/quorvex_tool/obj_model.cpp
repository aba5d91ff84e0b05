// The OBJ reader: one statement a line, '#' comments, 1-based indices (negative ones count back
// from the latest element), corners written as v, v/vt, v//vn or v/vt/vn.
#include "obj_model.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "files/files.h"

namespace tool {
namespace {

bool parse_float(const std::string& word, float& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(word.c_str(), &end);
  // The whole word must be the number: one with a NUL inside it is not.
  if (end != word.c_str() + word.size() || !std::isfinite(value) || std::fabs(value) > 3.0e38)
    return false;
  out = static_cast<float>(value);
  return true;
}

// A word as a message shows it: a NUL byte inside it as \0, not as its end.
std::string shown(const std::string& word) {
  std::string out;
  for (char c : word) {
    if (c == '\0') {
      out += "\\0";
    } else {
      out += c;
    }
  }
  return out;
}

// An OBJ index into a list of `size` elements, as a 0-based position.
bool parse_index(const std::string& word, size_t size, int64_t& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(word.c_str(), &end, 10);
  if (end != word.c_str() + word.size() || errno != 0 || value == 0) return false;
  const long long position = value > 0 ? value - 1 : static_cast<long long>(size) + value;
  if (position < 0 || position >= static_cast<long long>(size)) return false;
  out = position;
  return true;
}

}  // namespace

bool read_obj(const std::string& path, ObjModel& model, std::string& error) {
  model = ObjModel{};
  // A FIFO or a device is refused, not waited on or read without end.
  std::string text, reason;
  if (!read_whole_file(path, kMaxObjBytes, text, reason)) {
    error = "cannot read " + path + ": " + reason;
    return false;
  }
  std::istringstream in(text);
  std::string line;
  size_t number = 0;
  const auto fault = [&](const std::string& what) {
    error = path + " line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string keyword;
    if (!(words >> keyword)) continue;
    std::vector<std::string> rest;
    for (std::string word; words >> word;) rest.push_back(word);
    if (keyword == "v" || keyword == "vn") {
      // A position may carry a w or a vertex colour after x y z; only x y z count.
      std::array<float, 3> xyz{};
      if (rest.size() < 3) return fault(keyword + " needs three numbers");
      for (int k = 0; k < 3; ++k) {
        if (!parse_float(rest[k], xyz[k])) return fault("'" + shown(rest[k]) + "' is not a number");
      }
      (keyword == "v" ? model.positions : model.normals).push_back(xyz);
    } else if (keyword == "vt") {
      std::array<float, 2> uv{};
      if (rest.empty()) return fault("vt needs a number");
      for (size_t k = 0; k < 2 && k < rest.size(); ++k) {
        if (!parse_float(rest[k], uv[k])) return fault("'" + shown(rest[k]) + "' is not a number");
      }
      model.texture_coordinates.push_back(uv);
    } else if (keyword == "f") {
      if (rest.size() < 3) return fault("a face needs three corners or more");
      ObjFace face{model.corners.size(), rest.size()};
      for (const std::string& word : rest) {
        std::string parts[3];
        size_t part = 0;
        for (char c : word) {
          if (c == '/') {
            if (++part > 2) return fault("corner '" + shown(word) + "' has too many parts");
          } else {
            parts[part].push_back(c);
          }
        }
        ObjCorner corner{0, -1, -1};
        int64_t index = 0;
        if (!parse_index(parts[0], model.positions.size(), index)) {
          return fault("corner '" + shown(word) + "' names no vertex defined before it");
        }
        corner.position = static_cast<uint32_t>(index);
        if (!parts[1].empty()) {
          if (!parse_index(parts[1], model.texture_coordinates.size(), index)) {
            return fault("corner '" + shown(word) +
                         "' names no texture coordinate defined before it");
          }
          corner.texture = static_cast<int32_t>(index);
        }
        if (!parts[2].empty()) {
          if (!parse_index(parts[2], model.normals.size(), index)) {
            return fault("corner '" + shown(word) + "' names no normal defined before it");
          }
          corner.normal = static_cast<int32_t>(index);
        }
        model.corners.push_back(corner);
      }
      model.faces.push_back(face);
    }
  }
  if (model.faces.empty()) {
    error = path + ": no faces to convert";
    return false;
  }
  return true;
}

}  // namespace tool
