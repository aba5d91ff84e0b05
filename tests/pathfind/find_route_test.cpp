// FINDROUTE as a program sees it: the route written into the result array, the refusals that
// leave it alone, the searches that end without a route, the weight clamp, cells that are not
// numbers, one-row maps, and maps too large for the planner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <vector>

#include "pathfind/commands.h"
#include "runtime/core/error.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Cells = std::vector<std::pair<int, int>>;

// A width x height map from its numbers row by row (as they look on the page).
RtArray<Number> make_map(int width, int height, const std::vector<double>& rows) {
  RtArray<Number> map;
  map.dim(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) map.at(x, y) = rows[static_cast<size_t>(y * width + x)];
  }
  return map;
}

Cells route_of(const RtArray<Number>& result) {
  Cells cells;
  for (int i = 0; i < result.size1; ++i) {
    cells.emplace_back(static_cast<int>(result.at(i, 0)), static_cast<int>(result.at(i, 1)));
  }
  return cells;
}

// What a call leaves in the result array.
enum class Left { kRoute, kEmpty, kUntouched };

TEST(FindRoute, Cases) {
  const struct {
    const char* what;
    int width, height;
    std::vector<double> map;
    double weight, start_x, start_y, goal_x, goal_y;
    Left left;
    Cells route;  // when a route is found
  } cases[] = {
      {"3 x 1 of ones", 3, 1, {1, 1, 1}, 0.5, 0, 0, 2, 0, Left::kRoute, {{0, 0}, {1, 0}, {2, 0}}},
      // Up is tried before down, and among equal f the earlier insertion goes first.
      {"around a blocked centre",
       3,
       3,
       {1, 1, 1, 1, 0, 1, 1, 1, 1},
       0.5,
       0,
       1,
       2,
       1,
       Left::kRoute,
       {{0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}}},
      {"start equal to goal", 3, 1, {1, 1, 1}, 0.5, 1, 0, 1, 0, Left::kUntouched, {}},
      {"map of zeros", 3, 1, {0, 0, 0}, 0.5, 0, 0, 2, 0, Left::kUntouched, {}},
      {"only negative cells", 2, 1, {-1, -5}, 0.5, 0, 0, 1, 0, Left::kUntouched, {}},
      {"start left of the map", 3, 1, {1, 1, 1}, 0.5, -1, 0, 2, 0, Left::kUntouched, {}},
      {"goal below the map", 3, 1, {1, 1, 1}, 0.5, 0, 0, 2, 1, Left::kUntouched, {}},
      {"goal right of the map", 3, 1, {1, 1, 1}, 0.5, 0, 0, 3, 0, Left::kUntouched, {}},
      {"NaN start", 3, 1, {1, 1, 1}, 0.5, kNaN, 0, 2, 0, Left::kRoute, {{0, 0}, {1, 0}, {2, 0}}},
      {"coordinates truncated toward zero",
       3,
       1,
       {1, 1, 1},
       0.5,
       -0.9,
       0.7,
       2.99,
       0.2,
       Left::kRoute,
       {{0, 0}, {1, 0}, {2, 0}}},
      {"goal walled in", 3, 3, {1, 0, 1, 0, 0, 1, 1, 1, 1}, 0.5, 2, 2, 0, 0, Left::kEmpty, {}},
      {"goal blocked", 3, 1, {1, 1, 0}, 0.5, 0, 0, 2, 0, Left::kEmpty, {}},
      {"start blocked", 3, 1, {0, 1, 1}, 0.5, 0, 0, 2, 0, Left::kRoute, {{0, 0}, {1, 0}, {2, 0}}},
      {"start blocked in", 3, 1, {1, 0, 1}, 0.5, 0, 0, 2, 0, Left::kEmpty, {}},
      // Cells that are not finite floats block like 0, and leave the others' costs alone.
      {"NaN centre is blocked",
       3,
       3,
       {1, 1, 1, 1, kNaN, 1, 1, 1, 1},
       0.5,
       0,
       1,
       2,
       1,
       Left::kRoute,
       {{0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}}},
      {"infinite centre is blocked",
       3,
       3,
       {1, 1, 1, 1, kInf, 1, 1, 1, 1},
       0.5,
       0,
       1,
       2,
       1,
       Left::kRoute,
       {{0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}}},
      {"centre beyond the float range is blocked",
       3,
       3,
       {1, 1, 1, 1, 1e300, 1, 1, 1, 1},
       0.5,
       0,
       1,
       2,
       1,
       Left::kRoute,
       {{0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}}},
      {"number rounding to float 0 is blocked",
       3,
       1,
       {1, 1e-60, 1},
       0.5,
       0,
       0,
       2,
       0,
       Left::kEmpty,
       {}},
      {"infinite goal", 3, 1, {1, 1, kInf}, 0.5, 0, 0, 2, 0, Left::kEmpty, {}},
      {"only NaN cells", 2, 1, {kNaN, kNaN}, 0.5, 0, 0, 1, 0, Left::kUntouched, {}},
      // The dearer cell in the middle is still cheaper than going around it.
      {"costs scale to 1..2",
       3,
       2,
       {1, 1000, 1, 1, 1, 1},
       0,
       0,
       0,
       2,
       0,
       Left::kRoute,
       {{0, 0}, {1, 0}, {2, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RtArray<Number> map = make_map(c.width, c.height, c.map);
    RtArray<Number> result;
    result.dim(4);
    result.at(1) = 42.0;
    const Number n = FINDROUTE(map, result, c.weight, c.start_x, c.start_y, c.goal_x, c.goal_y);
    switch (c.left) {
      case Left::kRoute:
        EXPECT_EQ(n, static_cast<Number>(c.route.size()));
        EXPECT_EQ(result.dims, 2);
        EXPECT_EQ(result.size2, 2);
        EXPECT_EQ(route_of(result), c.route);
        break;
      case Left::kEmpty:
        EXPECT_EQ(n, 0.0);
        EXPECT_EQ(result.dims, 0);
        EXPECT_EQ(result.size1, 0);
        break;
      case Left::kUntouched:
        EXPECT_EQ(n, 0.0);
        EXPECT_EQ(result.dims, 1);
        EXPECT_EQ(result.size1, 4);
        EXPECT_EQ(result.at(1), 42.0);
        break;
    }
  }
}

// On this map weight 0 (cost alone) crosses the cheap bottom row, while weight 1 (distance
// alone) goes straight through the dear cells; weights outside 0..1 act as the nearer end.
TEST(FindRoute, WeightIsClampedToZeroToOne) {
  RtArray<Number> map = make_map(5, 3,
                                 {
                                     1, 1, 1, 1, 1,                 //
                                     1, 100, 100, 100, 1,           //
                                     0.01, 0.01, 0.01, 0.01, 0.01,  //
                                 });
  const auto route = [&](double weight) {
    RtArray<Number> result;
    FINDROUTE(map, result, weight, 0, 1, 4, 1);
    return route_of(result);
  };
  const Cells by_cost = route(0), by_distance = route(1);
  ASSERT_NE(by_cost, by_distance);
  EXPECT_EQ(by_distance, (Cells{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  EXPECT_EQ(route(7), by_distance);
  EXPECT_EQ(route(1e300), by_distance);
  EXPECT_EQ(route(-2), by_cost);
  EXPECT_EQ(route(-kInf), by_cost);
  EXPECT_EQ(route(kNaN), by_cost);
}

TEST(FindRoute, OneDimensionalMapIsOneRow) {
  RtArray<Number> map;
  map.dim(4);
  for (int x = 0; x < 4; ++x) map.at(x) = 1.0;
  RtArray<Number> result;
  EXPECT_EQ(FINDROUTE(map, result, 0.5, 3, 0, 0, 0), 4.0);
  EXPECT_EQ(route_of(result), (Cells{{3, 0}, {2, 0}, {1, 0}, {0, 0}}));
  result.dim(1);
  EXPECT_EQ(FINDROUTE(map, result, 0.5, 0, 0, 0, 1), 0.0);  // row 1 is off the map
  EXPECT_EQ(result.size1, 1);
}

TEST(FindRoute, UndimensionedMapIsRefused) {
  RtArray<Number> map, result;
  result.dim(2);
  EXPECT_EQ(FINDROUTE(map, result, 0.5, 0, 0, 1, 0), 0.0);
  EXPECT_EQ(result.size1, 2);
}

// The map is read whole before the result is written, so one array can be both.
TEST(FindRoute, MapCanBeTheResultArray) {
  RtArray<Number> map = make_map(3, 3, {1, 1, 1, 1, 0, 1, 1, 1, 1});
  EXPECT_EQ(FINDROUTE(map, map, 0.5, 0, 1, 2, 1), 5.0);
  EXPECT_EQ(route_of(map), (Cells{{0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}}));
}

// A map whose width x height would wrap a 32-bit count, or whose planner state could not be
// held, is runtime error 7 before any cell is read. The records are made by hand: no real array
// of that shape fits in memory.
TEST(FindRouteDeathTest, MapTooLargeIsRuntimeError7) {
  const struct {
    const char* what;
    int32_t width, height;
  } cases[] = {
      {"65536 x 65536 wraps 32 bits to 0", 65536, 65536},
      {"2147483647 x 2147483647", INT32_MAX, INT32_MAX},
      {"one row of 2147483647", INT32_MAX, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          set_runtime_error_handler([](int number) { _exit(100 + number); });
          RtArray<Number> map;
          map.dim(1);
          map.size1 = c.width;
          map.size2 = c.height;
          map.stride2 = c.width;
          RtArray<Number> result;
          FINDROUTE(map, result, 0.5, 0, 0, 1, 0);
          _exit(0);
        },
        testing::ExitedWithCode(100 + kErrorResource), "");
  }
}

}  // namespace
