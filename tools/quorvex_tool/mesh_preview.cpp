// The mesh preview: projection and shading here, rasterising in the software GL.
#include "mesh_preview.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "gl/gl.h"

namespace tool {
namespace {

using Vec3 = std::array<double, 3>;

double dot(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Zero, NaN and infinite lengths all give the zero vector; draw_mesh_preview tests for that to
// detect an unusable normal.
Vec3 unit(const Vec3& v) {
  const double length = std::sqrt(dot(v, v));
  if (!(length > 0.0) || !std::isfinite(length)) return {0.0, 0.0, 0.0};
  return {v[0] / length, v[1] / length, v[2] / length};
}

Vec3 position_of(const VertexRecord& r) {
  return {static_cast<double>(r.position[0]), static_cast<double>(r.position[1]),
          static_cast<double>(r.position[2])};
}

struct ScreenTriangle {
  double depth;                    // mean z: smaller is farther
  std::array<GLfloat, 9> corners;  // x y z three times, in pixels
  std::array<GLfloat, 9> colours;  // r g b three times
};

}  // namespace

bool draw_mesh_preview(const Mesh& mesh, size_t frame, int width, int height,
                       std::vector<uint16_t>& pixels, std::string& error) {
  // Checks the frame index before any record is read, so records and triangles come only from an
  // existing frame.
  if (frame >= mesh.frames.size()) {
    error = "frame " + std::to_string(frame) + " is not in the mesh (it has " +
            std::to_string(mesh.frames.size()) + ")";
    return false;
  }
  const std::vector<VertexRecord> records = frame_records(mesh, mesh.frames[frame]);
  const std::vector<MeshTriangle> triangles = build_triangles(records);
  if (triangles.empty()) {
    error = "frame " + std::to_string(frame) + " has no triangles to draw";
    return false;
  }
  // The box around the corners the triangles use.
  Vec3 low = position_of(records[triangles[0].corner[0]]), high = low;
  for (const MeshTriangle& t : triangles) {
    for (uint32_t c : t.corner) {
      const Vec3 p = position_of(records[c]);
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], p[k]);
        high[k] = std::max(high[k], p[k]);
      }
    }
  }
  const double box_w = high[0] - low[0], box_h = high[1] - low[1];
  constexpr double kNoLimit = HUGE_VAL;
  // Each axis gives the scale that makes it fill 90 % of its side, and the smaller one is taken. A
  // box 10 wide and 5 high at 320x240 gives min(28.8, 43.2) = 28.8. An axis with zero extent is
  // left out via HUGE_VAL.
  double scale = std::min(box_w > 0.0 ? 0.9 * width / box_w : kNoLimit,
                          box_h > 0.0 ? 0.9 * height / box_h : kNoLimit);
  // When both extents are zero, the min stays HUGE_VAL, and the scale falls back to 1.
  if (!std::isfinite(scale)) scale = 1.0;  // a single point, or a box too large to scale
  const double centre_x = (low[0] + high[0]) / 2.0, centre_y = (low[1] + high[1]) / 2.0;

  const Vec3 light = unit({-0.4, 0.5, 0.77});
  std::vector<ScreenTriangle> screen;
  screen.reserve(triangles.size());
  for (const MeshTriangle& t : triangles) {
    const VertexRecord* corner[3] = {&records[t.corner[0]], &records[t.corner[1]],
                                     &records[t.corner[2]]};
    // The face normal is the normalised sum of the three corner normals. If that sum vanishes, the
    // cross product of the edges (b-a)×(c-a) is used instead.
    Vec3 normal{0.0, 0.0, 0.0};
    for (const VertexRecord* r : corner) {
      for (int k = 0; k < 3; ++k) normal[k] += static_cast<double>(r->normal[k]);
    }
    normal = unit(normal);
    if (dot(normal, normal) == 0.0) {
      const Vec3 a = position_of(*corner[0]), b = position_of(*corner[1]),
                 c = position_of(*corner[2]);
      const Vec3 e1{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const Vec3 e2{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      normal = unit({e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                     e1[0] * e2[1] - e1[1] * e2[0]});
    }
    // Brightness runs from 0.25 for faces turned away from the light up to 1.0 for faces facing
    // it.
    const double shade = 0.25 + 0.75 * std::max(0.0, dot(normal, light));
    ScreenTriangle s{};
    for (int i = 0; i < 3; ++i) {
      const Vec3 p = position_of(*corner[i]);
      // Coordinates are centred on the box centre and scaled. y is subtracted because pixel rows
      // grow downward while the model's y points up.
      s.corners[3 * i] = static_cast<GLfloat>(width / 2.0 + (p[0] - centre_x) * scale);
      s.corners[3 * i + 1] = static_cast<GLfloat>(height / 2.0 - (p[1] - centre_y) * scale);
      s.corners[3 * i + 2] = corner[i]->position[2];
      // depth starts at zero because s was value-initialised, and it ends as the mean z of the
      // three corners.
      s.depth += p[2] / 3.0;
      // Flat shading takes the colour of the triangle's last corner.
      for (int k = 0; k < 3; ++k) {
        s.colours[3 * i + k] =
            static_cast<GLfloat>(static_cast<double>(corner[2]->colour[k]) * shade);
      }
    }
    screen.push_back(s);
  }
  // Sorting by ascending depth draws the farther triangles (smaller z) first, so nearer ones paint
  // over them. The stable sort keeps file order among triangles of equal depth.
  std::stable_sort(
      screen.begin(), screen.end(),
      [](const ScreenTriangle& a, const ScreenTriangle& b) { return a.depth < b.depth; });

  std::vector<GLfloat> corners, colours;
  corners.reserve(screen.size() * 9);
  colours.reserve(screen.size() * 9);
  for (const ScreenTriangle& s : screen) {
    corners.insert(corners.end(), s.corners.begin(), s.corners.end());
    colours.insert(colours.end(), s.colours.begin(), s.colours.end());
  }

  // The whole buffer is filled with the background colour before the context draws into it.
  pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kPreviewBackground);
  gl::Context* context = gl::open_context(width, height, pixels.data());
  if (context == nullptr) {
    error = "no memory for the drawing";
    return false;
  }
  // Flat shading together with the per-corner colours, which are all the last corner's, gives each
  // triangle one colour.
  glShadeModel(GL_FLAT);
  glDisable(GL_DITHER);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, corners.data());
  glColorPointer(3, GL_FLOAT, 0, colours.data());
  // Three array entries per triangle, taken from the corner and colour arrays built above.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(screen.size() * 3));
  gl::close_context(context);
  return true;
}

}  // namespace tool
