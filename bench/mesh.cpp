// The teapot scene of the 3D targets (bench/teapot_scene.h), timed on the desktop: through
// OBJECTDRAW, and as one POLYPOINT fan a triangle with the program's own turning, lighting and
// sorting. The model is converted by quorvex-tool into the bench folder on the first run;
// skipped when the model or the tool is missing. bench/mesh_frames.sh counts the same scene in
// ARM instructions.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "teapot_scene.h"

namespace {

const std::string& teapot_file() {
  static const std::string ddd = std::string(QUORVEX_BENCH_DIR) + "/teapot.ddd";
  return ddd;
}

bool teapot_ready() {
  static const bool ready = [] {
    const std::string convert = std::string(QUORVEX_BIN_DIR) + "/quorvex-tool mesh convert " +
                                QUORVEX_SHARED_DATA + "/meshes/teapot.obj " + teapot_file() +
                                " > /dev/null";
    if (!std::filesystem::exists(teapot_file()) && std::system(convert.c_str()) != 0) return false;
    return teapot::set_up(teapot_file());
  }();
  return ready;
}

void BM_TeapotObjectDraw(benchmark::State& state) {
  if (!teapot_ready()) {
    state.SkipWithError("teapot.obj or quorvex-tool missing");
    return;
  }
  int frame = 0;
  for (auto _ : state) teapot::draw_object_frame(frame++);
  state.SetItemsProcessed(state.iterations() * 992);
}
BENCHMARK(BM_TeapotObjectDraw)->UseRealTime();

// The program's own path: its triangles turned, lit and sorted by hand, one fan each.
void BM_TeapotPolygonFans(benchmark::State& state) {
  if (!teapot_ready()) {
    state.SkipWithError("teapot.obj or quorvex-tool missing");
    return;
  }
  int frame = 0;
  for (auto _ : state) teapot::draw_fans(teapot::fan_frame(teapot_file(), frame++));
  state.SetItemsProcessed(state.iterations() * 992);
}
BENCHMARK(BM_TeapotPolygonFans)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
