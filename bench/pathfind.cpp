// Route planning speed: the planner against the plain reference planner of its tests (sorted
// open list, linear scan, hash table of expanded cells), side by side on the same generated
// maps of 64², 256², 512² and 1024² cells: 20 % random obstacles, a maze, and open ground with
// random costs; start and goal in opposite corners; weights 0.5 and 1. Each pair is checked for
// identical routes before it is timed, and a table of time ratios follows the figures. The
// reference is quadratic, so it gets few iterations on the large maps.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "pathfind/random_maps.h"
#include "pathfind/reference_planner.h"
#include "pathfind/route_planner.h"

namespace {

using route_maps::MapShape;
using route_maps::Random;

enum class Kind { kObstacles, kMaze, kCosts };
const char* const kKindNames[] = {"obstacles20", "maze", "costs"};

struct Map {
  int side = 0;
  std::vector<double> cells;
  int goal = 0;  // goal column and row; the start is (0, 0)
};

// A perfect maze: rooms on even cells, walls knocked out by a depth-first walk. With an even
// side the last row and column stay wall, so the goal is the far room, one cell in.
Map maze(int side, Random& random) {
  Map map{side, std::vector<double>(static_cast<size_t>(side) * side, 0.0), (side - 1) & ~1};
  const int rooms = (side + 1) / 2;
  std::vector<char> seen(static_cast<size_t>(rooms) * rooms, 0);
  std::vector<std::pair<int, int>> stack{{0, 0}};
  seen[0] = 1;
  map.cells[0] = 1.0;
  while (!stack.empty()) {
    const auto [rx, ry] = stack.back();
    static const int kDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    int options[4], count = 0;
    for (int d = 0; d < 4; ++d) {
      const int nx = rx + kDirs[d][0], ny = ry + kDirs[d][1];
      if (nx >= 0 && nx < rooms && ny >= 0 && ny < rooms &&
          !seen[static_cast<size_t>(ny) * rooms + nx]) {
        options[count++] = d;
      }
    }
    if (count == 0) {
      stack.pop_back();
      continue;
    }
    const int d = options[random.below(count)];
    const int nx = rx + kDirs[d][0], ny = ry + kDirs[d][1];
    seen[static_cast<size_t>(ny) * rooms + nx] = 1;
    map.cells[static_cast<size_t>(ry * 2 + kDirs[d][1]) * side + rx * 2 + kDirs[d][0]] = 1.0;
    map.cells[static_cast<size_t>(ny * 2) * side + nx * 2] = 1.0;
    stack.emplace_back(nx, ny);
  }
  return map;
}

const Map& map_of(Kind kind, int side) {
  static std::map<std::pair<Kind, int>, Map> made;
  auto found = made.find({kind, side});
  if (found != made.end()) return found->second;
  Random random(static_cast<uint64_t>(side) * 3 + static_cast<uint64_t>(kind));
  Map map;
  if (kind == Kind::kMaze) {
    map = maze(side, random);
  } else {
    const MapShape shape = kind == Kind::kCosts ? MapShape{side, side, 0.0, true, false, 1.0, 8.0}
                                                : MapShape{side, side, 0.2, false, false};
    map = Map{side, route_maps::random_map(shape, random), side - 1};
    map.cells.front() = map.cells.back() = 1.0;
  }
  return made.emplace(std::make_pair(kind, side), std::move(map)).first->second;
}

RouteRequest request_of(const Map& map, float weight) {
  RouteRequest request;
  request.width = request.height = map.side;
  request.cells = map.cells.data();
  request.row_stride = map.side;
  request.weight = weight;
  request.goal_x = request.goal_y = map.goal;
  return request;
}

void run(benchmark::State& state, Kind kind, int side, float weight, bool reference) {
  const RouteRequest request = request_of(map_of(kind, side), weight);
  // Checked once, untimed: a speed figure is worth nothing if the routes differ.
  static std::map<std::tuple<Kind, int, float>, bool> checked;
  auto key = std::make_tuple(kind, side, weight);
  if (!checked.count(key)) {
    checked[key] = plan_route(request).cells == reference_plan_route(request).cells;
  }
  if (!checked[key]) {
    state.SkipWithError("the planners' routes differ");
    return;
  }
  size_t length = 0;
  for (auto _ : state) {
    RouteResult result = reference ? reference_plan_route(request) : plan_route(request);
    length = result.cells.size();
    benchmark::DoNotOptimize(result.cells.data());
  }
  state.counters["route_cells"] = static_cast<double>(length);
}

// Collects each benchmark's time per iteration for the ratio table printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (!r.error_occurred) times_[r.run_name.function_name] = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double time_of(const std::string& name) const {
    auto found = times_.find(name);
    return found == times_.end() ? 0.0 : found->second;
  }

 private:
  std::map<std::string, double> times_;
};

std::string name_of(const char* planner, Kind kind, int side, float weight) {
  char name[96];
  std::snprintf(name, sizeof name, "%s/%s/%d/w%.1f", planner, kKindNames[static_cast<int>(kind)],
                side, static_cast<double>(weight));
  return name;
}

constexpr int kSides[] = {64, 256, 512, 1024};
constexpr float kBenchWeights[] = {0.5f, 1.0f};
constexpr Kind kKinds[] = {Kind::kObstacles, Kind::kMaze, Kind::kCosts};

}  // namespace

int main(int argc, char** argv) {
  for (Kind kind : kKinds) {
    for (int side : kSides) {
      for (float weight : kBenchWeights) {
        benchmark::RegisterBenchmark(
            name_of("fast", kind, side, weight).c_str(),
            [=](benchmark::State& s) { run(s, kind, side, weight, false); })
            ->Unit(benchmark::kMillisecond);
        auto* reference = benchmark::RegisterBenchmark(
            name_of("reference", kind, side, weight).c_str(),
            [=](benchmark::State& s) { run(s, kind, side, weight, true); });
        reference->Unit(benchmark::kMillisecond);
        if (side >= 1024) {
          reference->Iterations(1);
        } else if (side >= 512) {
          reference->Iterations(2);
        }
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                               : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nreference CPU time / fast CPU time per route\n%-22s", "map / weight");
  for (int side : kSides) std::printf("%10d²", side);
  std::printf("\n");
  for (Kind kind : kKinds) {
    for (float weight : kBenchWeights) {
      std::printf("%-16s w %.1f", kKindNames[static_cast<int>(kind)], static_cast<double>(weight));
      for (int side : kSides) {
        const double fast = reporter.time_of(name_of("fast", kind, side, weight));
        const double slow = reporter.time_of(name_of("reference", kind, side, weight));
        if (fast > 0.0 && slow > 0.0) {
          std::printf("%11.1f", slow / fast);
        } else {
          std::printf("%11s", "-");
        }
      }
      std::printf("\n");
    }
  }
  benchmark::Shutdown();
  return 0;
}
