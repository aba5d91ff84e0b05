// The teapot scene of the 3D targets, shared by bench_mesh (desktop time) and mesh-frames (ARM
// instructions under qemu): the 992-triangle teapot, two-sided, turning, lit, depth-tested,
// about a third of the screen high; and the same lit scene the way a program drew it before the
// 3D commands, one POLYPOINT fan a triangle, turned, lit and depth-sorted by the program itself.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "hw/emulated_board.h"
#include "mesh/commands.h"
#include "mesh/mesh.h"
#include "render/commands.h"
#include "render/render.h"

namespace teapot {

constexpr int kObject = 1;

// The renderer and the store on the emulated board (virtual clock), the teapot loaded from
// `ddd` as object kObject and placed; false when it does not load.
inline bool set_up(const std::string& ddd) {
  hw::EmulatedOptions options;
  options.clock = hw::ClockMode::Virtual;
  hw::install_board(std::make_unique<hw::EmulatedBoard>(options));
  auto* made = new OpenGLRainbows();
  set_renderer(made);
  made->renderer_setup(320, 240, 0, 60, 0, true);
  // The colour level every frame starts with (0 until the first PRESENTFRAME, which would draw
  // the polygons black).
  BLENDLEVEL(0);
  create_store3d(made);
  if (OBJECTLOAD(kObject, ddd.c_str()) != 1) return false;
  // About a third of the screen high (80 of 240 pixels at the default camera's distance), its
  // middle at the origin.
  Number x1, y1, z1, x2, y2, z2;
  OBJECTBOUNDS(kObject, x1, y1, z1, x2, y2, z2);
  const Number scale = 3.3 / (y2 - y1);
  OBJECTSIDES(kObject, 2);
  OBJECTSCALE(kObject, scale);
  OBJECTPOSITION(kObject, 0, -(y1 + y2) / 2 * scale, 0);
  return true;
}

// One frame through the 3D commands: turned 3 degrees further each frame, drawn, and the depth
// clear PRESENTFRAME does.
inline void draw_object_frame(int frame) {
  OBJECTTURN(kObject, 15, frame * 3.0, 0);
  OBJECTDRAW(kObject);
  DEPTHCLEAR();
}

// One triangle of the program's own path, on the screen and lit.
struct FanTriangle {
  float x[3], y[3], depth;
  int level;
};

// The program's share of a fan frame: the teapot's triangles turned by `frame` * 3 degrees,
// projected, lit and sorted far to near.
inline std::vector<FanTriangle> fan_frame(const std::string& ddd, int frame) {
  static Mesh mesh;
  static std::vector<MeshTriangle> triangles;
  if (!mesh.loaded) {
    load_mesh(mesh, ddd.c_str(), 1);
    if (!mesh.frames.empty()) triangles = build_triangles(mesh.frames[0].records);
  }
  std::vector<FanTriangle> drawn;
  if (mesh.frames.empty()) return drawn;
  const std::vector<VertexRecord>& records = mesh.frames[0].records;
  const float a = static_cast<float>(frame) * 3.0f * 0.017453292f, c = std::cos(a), s = std::sin(a);
  for (const MeshTriangle& t : triangles) {
    FanTriangle d;
    float v[3][3];
    for (int k = 0; k < 3; ++k) {
      const float* p = records[t.corner[k]].position;
      const float x = p[0] * c + p[2] * s, z = -p[0] * s + p[2] * c, y = p[1] - 3.9f;
      v[k][0] = x, v[k][1] = y, v[k][2] = z;
      const float w = 20.0f / (20.0f - z);
      d.x[k] = 160 + x * 10 * w;
      d.y[k] = 120 - y * 10 * w;
    }
    const float ax = v[1][0] - v[0][0], ay = v[1][1] - v[0][1], az = v[1][2] - v[0][2];
    const float bx = v[2][0] - v[0][0], by = v[2][1] - v[0][1], bz = v[2][2] - v[0][2];
    const float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    const float lambert = len > 0 ? std::fabs(-0.45f * nx + 0.6f * ny + 0.66f * nz) / len : 0;
    d.level = static_cast<int>((0.3f + 0.7f * lambert) * 255);
    d.depth = v[0][2] + v[1][2] + v[2][2];
    drawn.push_back(d);
  }
  std::sort(drawn.begin(), drawn.end(),
            [](const FanTriangle& p, const FanTriangle& q) { return p.depth < q.depth; });
  return drawn;
}

// The engine's share of a fan frame: one POLYPOINT fan a triangle.
inline void draw_fans(const std::vector<FanTriangle>& drawn) {
  for (const FanTriangle& d : drawn) {
    POLYBEGIN(-1);
    for (int k = 0; k < 3; ++k)
      POLYPOINT(d.x[k], d.y[k], 0, 0, d.level + d.level * 256.0 + d.level * 65536.0);
    POLYEND();
  }
}

}  // namespace teapot
