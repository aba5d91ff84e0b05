// The pages that draw through the GL: an offscreen target shown as a sprite and as a polygon
// texture, smooth and textured polygons, and a mesh the tour turns and projects itself.
#include <algorithm>
#include <cmath>
#include <vector>

#include "examples/tour/tour.h"
#include "mesh/mesh.h"
#include "render/commands.h"

namespace tour {

namespace {

// The four corners of a square of half-side `r` about (cx, cy), turned by `angle` degrees.
void turned_square(Number cx, Number cy, Number r, Number angle, Number xs[4], Number ys[4]) {
  for (int k = 0; k < 4; ++k) {
    const Number a = angle + 45 + k * 90;
    xs[k] = cx + COSDEG(a) * r * 1.41421356;
    ys[k] = cy + SINDEG(a) * r * 1.41421356;
  }
}

// A textured quad over the whole of a picture of w x h pixels.
void textured_quad(int slot, const Number xs[4], const Number ys[4], Number w, Number h) {
  const Number us[4] = {w, 0, 0, w};
  const Number vs[4] = {h, h, 0, 0};
  POLYBEGIN(slot);
  for (int k = 0; k < 4; ++k) POLYPOINT(xs[k], ys[k], us[k], vs[k], rgb(255, 255, 255));
  POLYEND();
}

// --- the mesh ---------------------------------------------------------------------------------

struct Corner {
  float x, y, z;
};
struct Face {
  Corner c[3];
};

std::vector<Face> g_faces;
float g_centre[3] = {0, 0, 0};
float g_radius = 1.0f;

}  // namespace

bool load_house_mesh() {
  Mesh mesh;
  if (load_mesh(mesh, "tourmedia/house.ddd", 1) != 1 || mesh.frames.empty()) return false;
  const std::vector<VertexRecord> records = frame_records(mesh, mesh.frames[0]);
  float box[6];
  mesh_bounds(mesh, box);
  for (int k = 0; k < 3; ++k) g_centre[k] = (box[k] + box[k + 3]) * 0.5f;
  g_radius = 0.0f;
  for (int k = 0; k < 3; ++k) g_radius = std::max(g_radius, (box[k + 3] - box[k]) * 0.5f);
  if (g_radius <= 0.0f) g_radius = 1.0f;
  g_faces.clear();
  for (const MeshTriangle& t : build_triangles(records)) {
    Face f;
    for (int k = 0; k < 3; ++k) {
      const float* p = records[t.corner[k]].position;
      f.c[k] = {p[0] - g_centre[0], p[1] - g_centre[1], p[2] - g_centre[2]};
    }
    g_faces.push_back(f);
  }
  return !g_faces.empty();
}

void offscreen_frame(const Controls& c) {
  // Draw into the target: from here until DRAWINTO(-1) the commands draw into its slot.
  DRAWINTO(0);
  FILLBOX(0, 0, 96, 64, rgb(32, 64, 96));
  FILLBOX(0, 0, 96, 12, rgb(232, 180, 48));
  PRINTTEXT("TARGET", 24, 2);
  PLACESPRITE(kBallSlot, (c.frame * 2) % 112 - 16, 24);
  DRAWINTO(-1);

  // The target's picture as a sprite...
  PLACESPRITE(kOffscreenSlot, 24, 64);
  PRINTTEXT("as a sprite", 24, 136);
  // ...and as the texture of a turning polygon.
  Number xs[4], ys[4];
  turned_square(226, 110, 44, c.frame * 2.0, xs, ys);
  textured_quad(kOffscreenSlot, xs, ys, 96, 64);
  PRINTTEXT("as a texture", 178, 176);
}

void polygons_frame(const Controls& c) {
  // A smooth fan: one colour at the centre, a rainbow round the rim.
  const Number rim[7] = {rgb(255, 0, 0),  rgb(255, 200, 0), rgb(0, 220, 0), rgb(0, 200, 255),
                         rgb(0, 40, 255), rgb(200, 0, 255), rgb(255, 0, 0)};
  POLYBEGIN(-1);
  POLYPOINT(80, 110, 0, 0, rgb(255, 255, 255));
  for (int k = 0; k < 7; ++k) {
    const Number a = c.frame * 1.5 + k * 60;
    POLYPOINT(80 + COSDEG(a) * 56, 110 + SINDEG(a) * 56, 0, 0, rim[k]);
  }
  POLYEND();
  PRINTTEXT("smooth", 56, 180);

  // A textured quad turning, its colour level pulsing with BLENDLEVEL.
  Number xs[4], ys[4];
  turned_square(236, 110, 40, -c.frame * 1.0, xs, ys);
  BLENDLEVEL(0.6 + SINDEG(c.frame * 4.0) * 0.4);
  textured_quad(kTileSlot, xs, ys, 64, 64);
  BLENDLEVEL(0);
  PRINTTEXT("textured", 204, 180);
}

void mesh_frame(const Controls& c) {
  if (g_faces.empty()) {
    print_centred("tourmedia/house.ddd did not load", 160, 110);
    return;
  }
  // Turn about the upright axis, tip towards the viewer, then a gentle perspective.
  const float turn = float(c.frame) * 1.5f * 0.017453292f;
  const float tip = 0.35f;
  const float cy = std::cos(turn), sy = std::sin(turn), ct = std::cos(tip), st = std::sin(tip);
  const float scale = 52.0f / g_radius;
  struct Drawn {
    float x[3], y[3], depth, light;
  };
  std::vector<Drawn> drawn;
  drawn.reserve(g_faces.size());
  for (const Face& f : g_faces) {
    Drawn d;
    float v[3][3];
    for (int k = 0; k < 3; ++k) {
      const Corner& p = f.c[k];
      const float x1 = p.x * cy + p.z * sy, z1 = -p.x * sy + p.z * cy;
      const float y2 = p.y * ct - z1 * st, z2 = p.y * st + z1 * ct;
      v[k][0] = x1;
      v[k][1] = y2;
      v[k][2] = z2;
      const float perspective = 6.0f / (6.0f - z2 / g_radius);
      d.x[k] = 160.0f + x1 * scale * perspective;
      d.y[k] = 124.0f - y2 * scale * perspective;
    }
    // Facing: screen-space winding; the model's faces turn counter-clockwise to the viewer.
    const float area =
        (d.x[1] - d.x[0]) * (d.y[2] - d.y[0]) - (d.y[1] - d.y[0]) * (d.x[2] - d.x[0]);
    if (area >= 0) continue;
    const float ax = v[1][0] - v[0][0], ay = v[1][1] - v[0][1], az = v[1][2] - v[0][2];
    const float bx = v[2][0] - v[0][0], by = v[2][1] - v[0][1], bz = v[2][2] - v[0][2];
    float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (len > 0) nx /= len, ny /= len, nz /= len;
    // Light from the upper left, in front.
    const float lambert = std::max(0.0f, -0.45f * nx + 0.6f * ny + 0.66f * nz);
    d.light = 0.3f + 0.7f * lambert;
    d.depth = v[0][2] + v[1][2] + v[2][2];
    drawn.push_back(d);
  }
  // Far faces first, so near ones cover them.
  std::sort(drawn.begin(), drawn.end(),
            [](const Drawn& a, const Drawn& b) { return a.depth < b.depth; });
  for (const Drawn& d : drawn) {
    const int level = int(d.light * 255.0f);
    POLYBEGIN(-1);
    for (int k = 0; k < 3; ++k)
      POLYPOINT(Number(d.x[k]), Number(d.y[k]), 0, 0,
                rgb(level, level * 3 / 4 + 20, level / 2 + 30));
    POLYEND();
  }
  PRINTTEXT(RtString("triangles ") + Number(g_faces.size()) + ", drawn " + Number(drawn.size()), 8,
            200);
}

}  // namespace tour
