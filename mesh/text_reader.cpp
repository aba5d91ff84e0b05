// The text variant ("DDDA"): blank-separated tokens, '#' comments to the end of the line.
// Polygons are read once and shared by every frame; each frame's vertex list gives their
// corners positions and normals, and every polygon becomes a fan of records.
//
// A file that ends before the last token its counts call for is refused as truncated, as is any
// count that more tokens than the rest of the file could hold.
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_readers.h"

namespace {

// Longer tokens keep their first 1023 characters; the rest of the token is dropped.
constexpr size_t kMaxTokenLength = 1023;

bool is_blank(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

class TokenReader {
 public:
  explicit TokenReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // Bytes not yet read.
  size_t left() const { return bytes_.size() - at_; }

  // The next token; false at the end of the file.
  bool next(std::string& token) {
    token.clear();
    while (at_ < bytes_.size()) {
      const uint8_t c = bytes_[at_];
      if (is_blank(c)) {
        ++at_;
      } else if (c == '#') {
        while (at_ < bytes_.size() && bytes_[at_] != '\n') ++at_;
      } else {
        break;
      }
    }
    if (at_ >= bytes_.size()) return false;
    while (at_ < bytes_.size() && !is_blank(bytes_[at_]) && bytes_[at_] != '#') {
      if (token.size() < kMaxTokenLength) token.push_back(static_cast<char>(bytes_[at_]));
      ++at_;
    }
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// The token's longest prefix in decimal notation ([sign] digits [. digits] [e [sign] digits]);
// 0 when it has none.
double token_number(const std::string& token) {
  size_t i = 0;
  const auto digits = [&] {
    const size_t from = i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    return i - from;
  };
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < token.size() && token[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return 0.0;
  size_t end = i;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (digits() > 0) end = i;
  }
  return std::strtod(token.substr(0, end).c_str(), nullptr);
}

// Single precision, with values beyond its range becoming infinities.
float to_float(double value) {
  constexpr double kLargest = FLT_MAX;
  if (value > kLargest) return INFINITY;
  if (value < -kLargest) return -INFINITY;
  return static_cast<float>(value);
}

struct Corner {
  uint32_t vertex;
  uint32_t texture;
};

struct Polygon {
  uint32_t colour;
  size_t first;  // into the corner list
  size_t count;
};

struct TextVertex {
  float position[3];
  float normal[3];
};

class TextReader {
 public:
  TextReader(std::span<const uint8_t> bytes, Mesh& mesh) : in_(bytes), mesh_(mesh) {}

  MeshReadResult read() {
    std::string token;
    if (!in_.next(token) || token != "DDDA") return refuse("the file does not start with DDDA");
    float version = 0.0f;
    if (!number("the version", version)) return failure_;
    if (version > kMeshTextVersion) return refuse("version " + token_ + " is above 1.1");
    mesh_.variant = MeshVariant::kText;
    mesh_.version = static_cast<double>(version);
    const bool with_normals = version >= kMeshTextVersion;

    size_t texture_count = 0;
    if (!count("texture coordinates", 2, texture_count)) return failure_;
    mesh_.texture_coordinates.resize(texture_count);
    for (TexCoord& pair : mesh_.texture_coordinates) {
      if (!number("a texture coordinate", pair.u) || !number("a texture coordinate", pair.v)) {
        return failure_;
      }
    }
    if (!read_polygons()) return failure_;

    size_t frame_count = 0;
    if (!count("frames", 1, frame_count)) return failure_;
    // Every frame holds one marker and one record per corner of every polygon.
    size_t used = 0;
    const uint64_t per_frame = polygons_.size() + corners_.size();
    if (frame_count > 0 &&
        (per_frame > UINT64_MAX / frame_count ||
         !take_mesh_memory(used, per_frame * frame_count, sizeof(VertexRecord)))) {
      return {MeshRefusal::kMemory, "the frames would take more memory than a mesh may"};
    }
    mesh_.frames.reserve(frame_count);
    std::vector<TextVertex> vertices;
    for (size_t f = 0; f < frame_count; ++f) {
      if (!read_vertices(with_normals, vertices)) return failure_;
      if (!build_frame(f, vertices, with_normals)) return failure_;
    }
    // Finalising: the mesh is ready for drawing.
    mesh_.loaded = true;
    return {};
  }

 private:
  MeshReadResult refuse(std::string why) {
    failure_ = {MeshRefusal::kRead, std::move(why)};
    return failure_;
  }

  bool token(const char* what) {
    if (in_.next(token_)) return true;
    refuse(std::string("the file ends before ") + what);
    return false;
  }

  bool number(const char* what, float& out) {
    if (!token(what)) return false;
    out = to_float(token_number(token_));
    return true;
  }

  // A count whose items take `tokens` tokens each: not negative, and no more items than the
  // rest of the file holds (every token after this one takes a separator and a character).
  bool count(const char* what, size_t tokens, size_t& out) {
    float value = 0.0f;
    if (!number(what, value)) return false;
    const double whole = std::trunc(static_cast<double>(value));
    if (whole < 0.0) {
      refuse(std::string("a negative count of ") + what);
      return false;
    }
    if (whole > static_cast<double>(in_.left() / (2 * tokens))) {
      refuse(token_ + " " + what + " are more than the rest of the file holds");
      return false;
    }
    out = static_cast<size_t>(whole);
    return true;
  }

  // An index below `limit`.
  bool index(const char* what, size_t limit, uint32_t& out) {
    float value = 0.0f;
    if (!number(what, value)) return false;
    const double whole = std::trunc(static_cast<double>(value));
    if (!(whole >= 0.0) || whole >= static_cast<double>(limit)) {
      refuse(std::string(what) + " " + token_ + " is outside its list of " + std::to_string(limit));
      return false;
    }
    out = static_cast<uint32_t>(whole);
    return true;
  }

  // A colour component: a whole number of which the low 8 bits count.
  bool component(uint32_t& out) {
    float value = 0.0f;
    if (!number("a polygon colour", value)) return false;
    double whole = std::trunc(static_cast<double>(value));
    if (!(whole == whole)) whole = 0.0;
    whole = std::fmin(std::fmax(whole, -9.2e18), 9.2e18);
    out = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(whole)) & 255u);
    return true;
  }

  bool read_polygons() {
    size_t polygon_count = 0;
    if (!count("polygons", 4, polygon_count)) return false;
    polygons_.resize(polygon_count);
    const size_t texture_count = mesh_.texture_coordinates.size();
    for (Polygon& polygon : polygons_) {
      uint32_t red = 0, green = 0, blue = 0;
      if (!component(red) || !component(green) || !component(blue)) return false;
      polygon.colour = red | (green << 8) | (blue << 16);
      if (!count("corners", 2, polygon.count)) return false;
      polygon.first = corners_.size();
      for (size_t c = 0; c < polygon.count; ++c) {
        Corner corner{0, 0};
        float vertex = 0.0f;
        // Vertex indices are checked against each frame's vertex list as it is read; one that no
        // frame could hold is refused at once.
        if (!number("a vertex index", vertex)) return false;
        const double whole = std::trunc(static_cast<double>(vertex));
        if (!(whole >= 0.0) || whole >= 4294967295.0) {
          refuse("vertex index " + token_ + " is outside every frame");
          return false;
        }
        corner.vertex = static_cast<uint32_t>(whole);
        // Without a texture coordinate list the corners take none, and their index means nothing.
        if (texture_count > 0) {
          if (!index("texture coordinate index", texture_count, corner.texture)) return false;
        } else if (!token("a texture coordinate index")) {
          return false;
        }
        corners_.push_back(corner);
      }
    }
    return true;
  }

  bool read_vertices(bool with_normals, std::vector<TextVertex>& vertices) {
    size_t vertex_count = 0;
    if (!count("vertices", with_normals ? 6 : 3, vertex_count)) return false;
    vertices.assign(vertex_count, TextVertex{});
    for (TextVertex& vertex : vertices) {
      for (float& p : vertex.position) {
        if (!number("a vertex position", p)) return false;
      }
      if (!with_normals) continue;
      for (float& n : vertex.normal) {
        if (!number("a vertex normal", n)) return false;
      }
    }
    return true;
  }

  // Without normals in the file a polygon's corners take the polygon's own facing.
  void face_normal(const Polygon& polygon, const std::vector<TextVertex>& vertices,
                   float out[3]) const {
    const std::array<double, 3> n = polygon_area_normal(polygon.count, [&](size_t c) {
      return vertices[corners_[polygon.first + c].vertex].position;
    });
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int k = 0; k < 3; ++k) {
      out[k] = length > 0.0 && std::isfinite(length) ? static_cast<float>(n[k] / length) : 0.0f;
    }
  }

  bool build_frame(size_t f, const std::vector<TextVertex>& vertices, bool with_normals) {
    for (const Corner& corner : corners_) {
      if (corner.vertex >= vertices.size()) {
        refuse("vertex index " + std::to_string(corner.vertex) + " is outside frame " +
               std::to_string(f) + "'s " + std::to_string(vertices.size()) + " vertices");
        return false;
      }
    }
    MeshFrame frame;
    frame.records.reserve(polygons_.size() + corners_.size());
    for (const Polygon& polygon : polygons_) {
      VertexRecord marker{};
      set_vertex_colour(marker, static_cast<uint32_t>(kMarkerFan));
      frame.records.push_back(marker);
      float flat[3] = {0.0f, 0.0f, 0.0f};
      if (!with_normals) face_normal(polygon, vertices, flat);
      for (size_t c = 0; c < polygon.count; ++c) {
        const Corner& corner = corners_[polygon.first + c];
        const TextVertex& vertex = vertices[corner.vertex];
        VertexRecord record{};
        for (int k = 0; k < 3; ++k) {
          record.position[k] = vertex.position[k];
          record.normal[k] = with_normals ? vertex.normal[k] : flat[k];
        }
        if (!mesh_.texture_coordinates.empty()) {
          record.u = mesh_.texture_coordinates[corner.texture].u;
          record.v = mesh_.texture_coordinates[corner.texture].v;
        }
        set_vertex_colour(record, polygon.colour);
        frame.records.push_back(record);
      }
    }
    mesh_.frames.push_back(std::move(frame));
    return true;
  }

  TokenReader in_;
  Mesh& mesh_;
  std::string token_;
  MeshReadResult failure_;
  std::vector<Polygon> polygons_;
  std::vector<Corner> corners_;
};

}  // namespace

MeshReadResult read_text_mesh(std::span<const uint8_t> bytes, Mesh& mesh) {
  return TextReader(bytes, mesh).read();
}
