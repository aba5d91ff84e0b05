// The teapot scene of the 3D targets: the 992-triangle teapot (../shared/data/meshes/teapot.obj,
// converted by quorvex-tool into the bench folder), turning, lit, depth-tested, about a third
// of the screen high, drawn with OBJECTDRAW; and the same lit scene the way a program drew it
// before the 3D commands, as one POLYPOINT fan a triangle (painter's order, its own lighting).
// A frame includes the depth buffer's clear. Skipped when the model or the tool is missing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gl/gl.h"
#include "hw/emulated_board.h"
#include "mesh/commands.h"
#include "mesh/mesh.h"
#include "render/commands.h"
#include "render/render.h"

namespace {

constexpr int kTeapot = 1;

// The renderer and the store on the emulated board; the teapot loaded as object 1, or false.
bool teapot_scene() {
  static const bool ready = [] {
    hw::EmulatedOptions options;
    options.clock = hw::ClockMode::Virtual;
    hw::install_board(std::make_unique<hw::EmulatedBoard>(options));
    auto* made = new OpenGLRainbows();
    set_renderer(made);
    made->renderer_setup(320, 240, 0, 60, 0, true);
    create_store3d(made);
    const std::string ddd = std::string(QUORVEX_BENCH_DIR) + "/teapot.ddd";
    const std::string convert = std::string(QUORVEX_BIN_DIR) + "/quorvex-tool mesh convert " +
                                QUORVEX_SHARED_DATA + "/meshes/teapot.obj " + ddd + " > /dev/null";
    if (!std::filesystem::exists(ddd) && std::system(convert.c_str()) != 0) return false;
    if (OBJECTLOAD(kTeapot, ddd.c_str()) != 1) return false;
    // About a third of the screen high (80 of 240 pixels at the default camera's distance),
    // its middle at the origin.
    Number x1, y1, z1, x2, y2, z2;
    OBJECTBOUNDS(kTeapot, x1, y1, z1, x2, y2, z2);
    const Number scale = 3.3 / (y2 - y1);
    OBJECTSIDES(kTeapot, 2);
    OBJECTSCALE(kTeapot, scale);
    OBJECTPOSITION(kTeapot, 0, -(y1 + y2) / 2 * scale, 0);
    return true;
  }();
  return ready;
}

void BM_TeapotObjectDraw(benchmark::State& state) {
  if (!teapot_scene()) {
    state.SkipWithError("teapot.obj or quorvex-tool missing");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    OBJECTTURN(kTeapot, 15, frame * 3.0, 0);
    OBJECTDRAW(kTeapot);
    DEPTHCLEAR();
    ++frame;
  }
  state.SetItemsProcessed(state.iterations() * 992);
}
BENCHMARK(BM_TeapotObjectDraw)->UseRealTime();

// The program's own path: its triangles turned, lit and sorted by hand, one fan each.
void BM_TeapotPolygonFans(benchmark::State& state) {
  if (!teapot_scene()) {
    state.SkipWithError("teapot.obj or quorvex-tool missing");
    return;
  }
  Mesh mesh;
  load_mesh(mesh, (std::string(QUORVEX_BENCH_DIR) + "/teapot.ddd").c_str(), 1);
  const std::vector<VertexRecord>& records = mesh.frames[0].records;
  const std::vector<MeshTriangle> triangles = build_triangles(records);
  struct Drawn {
    float x[3], y[3], depth;
    int level;
  };
  std::vector<Drawn> drawn;
  int frame = 0;
  for (auto _ : state) {
    const float a = frame * 3.0f * 0.017453292f, c = std::cos(a), s = std::sin(a);
    drawn.clear();
    for (const MeshTriangle& t : triangles) {
      Drawn d;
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
      d.level = int((0.3f + 0.7f * lambert) * 255);
      d.depth = v[0][2] + v[1][2] + v[2][2];
      drawn.push_back(d);
    }
    std::sort(drawn.begin(), drawn.end(),
              [](const Drawn& p, const Drawn& q) { return p.depth < q.depth; });
    for (const Drawn& d : drawn) {
      POLYBEGIN(-1);
      for (int k = 0; k < 3; ++k)
        POLYPOINT(d.x[k], d.y[k], 0, 0, d.level + d.level * 256.0 + d.level * 65536.0);
      POLYEND();
    }
    ++frame;
  }
  state.SetItemsProcessed(state.iterations() * 992);
}
BENCHMARK(BM_TeapotPolygonFans)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
