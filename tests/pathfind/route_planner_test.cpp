// The fast planner against the plain reference planner on random maps: the same outcome and the
// same route, cell for cell, and every route a valid walk over open cells.
#include "pathfind/route_planner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "pathfind/random_maps.h"
#include "pathfind/reference_planner.h"

namespace {

using route_maps::MapShape;
using route_maps::Random;
using route_maps::random_map;

RouteRequest request_for(const MapShape& shape, const std::vector<Number>& cells, float weight,
                         Random& random) {
  RouteRequest request;
  request.width = shape.width;
  request.height = shape.height;
  request.cells = cells.data();
  request.row_stride = shape.width;
  request.weight = weight;
  request.start_x = random.below(shape.width);
  request.start_y = random.below(shape.height);
  request.goal_x = random.below(shape.width);
  request.goal_y = random.below(shape.height);
  return request;
}

std::string describe(const RouteRequest& r) {
  return std::to_string(r.width) + " x " + std::to_string(r.height) + " from (" +
         std::to_string(r.start_x) + ", " + std::to_string(r.start_y) + ") to (" +
         std::to_string(r.goal_x) + ", " + std::to_string(r.goal_y) + ") weight " +
         std::to_string(r.weight) + (r.diagonal_steps ? " diagonal" : "") +
         (r.diagonal_steps && !r.diagonal_cost ? " flat" : "");
}

// Numbers of 0 and below, NaN, and those beyond the float range or too small for it block.
bool blocked(const RouteRequest& r, RouteCell c) {
  const double n = r.cells[c.x + c.y * r.row_stride];
  if (!(n > 0.0) || n > 3.5e38) return true;
  return static_cast<float>(n) == 0.0f;
}

// A route runs from start to goal over neighbouring cells, none of them blocked after the start.
void expect_valid(const RouteRequest& r, const RouteResult& result) {
  if (result.outcome != RouteOutcome::kFound) return;
  const auto& cells = result.cells;
  ASSERT_GE(cells.size(), 2u);
  EXPECT_EQ(cells.front(), (RouteCell{r.start_x, r.start_y}));
  EXPECT_EQ(cells.back(), (RouteCell{r.goal_x, r.goal_y}));
  for (size_t i = 1; i < cells.size(); ++i) {
    const int dx = std::abs(cells[i].x - cells[i - 1].x),
              dy = std::abs(cells[i].y - cells[i - 1].y);
    const bool neighbour = r.diagonal_steps ? (dx <= 1 && dy <= 1 && dx + dy > 0) : dx + dy == 1;
    ASSERT_TRUE(neighbour) << "step " << i;
    ASSERT_FALSE(blocked(r, cells[i])) << "cell " << i;
  }
}

// Compares both planners on one request; returns false after the first difference.
bool same_route(const RouteRequest& request, uint32_t first_insertion = 0) {
  SCOPED_TRACE(describe(request));
  const RouteResult fast = plan_route(request, first_insertion);
  const RouteResult reference = reference_plan_route(request);
  EXPECT_EQ(fast.outcome, reference.outcome);
  EXPECT_EQ(fast.cells.size(), reference.cells.size());
  EXPECT_TRUE(fast.cells == reference.cells);
  expect_valid(request, fast);
  return !testing::Test::HasFailure();
}

constexpr float kWeights[] = {0.0f, 0.25f, 0.5f, 1.0f};

// Sizes from 1 x 1 to 64 x 64, 0-60 % blocked, equal and random costs, the four weights.
TEST(RoutePlanner, SameRoutesAsReferenceOnSmallMaps) {
  Random random(1);
  int found = 0, no_route = 0, refused = 0;
  for (int i = 0; i < 3000; ++i) {
    MapShape shape;
    shape.width = 1 + random.below(random.below(4) == 0 ? 8 : 64);
    shape.height = 1 + random.below(random.below(4) == 0 ? 8 : 64);
    shape.density = random.below(7) * 0.1;
    shape.random_costs = random.below(2) == 0;
    shape.odd_numbers = random.below(10) == 0;
    const std::vector<Number> cells = random_map(shape, random);
    RouteRequest request = request_for(shape, cells, kWeights[i % 4], random);
    // A fifth of the searches also step diagonally, half of those at the flat cost.
    if (random.below(5) == 0) {
      request.diagonal_steps = true;
      request.diagonal_cost = random.below(2) == 0;
    }
    if (!same_route(request)) return;
    const RouteResult result = plan_route(request);
    found += result.outcome == RouteOutcome::kFound;
    no_route += result.outcome == RouteOutcome::kNoRoute;
    refused += result.outcome == RouteOutcome::kRefused;
  }
  // The sample must reach every outcome often.
  EXPECT_GT(found, 1000);
  EXPECT_GT(no_route, 100);
  EXPECT_GT(refused, 10);
}

TEST(RoutePlanner, SameRoutesAsReferenceOnLargeMaps) {
  Random random(2);
  for (int i = 0; i < 4; ++i) {
    const MapShape shape{256, 256, i < 2 ? 0.2 : 0.0, i >= 1, false};
    const std::vector<Number> cells = random_map(shape, random);
    RouteRequest request = request_for(shape, cells, kWeights[i], random);
    request.start_x = request.start_y = 0;
    request.goal_x = request.goal_y = 255;
    if (!same_route(request)) return;
  }
}

// Insertion numbers are 32-bit; when they run out the live open entries are numbered again.
// Starting the count just short of the end makes that happen early in the search, and the
// routes must not change.
TEST(RoutePlanner, RenumberingKeepsTheRoutes) {
  Random random(3);
  for (int i = 0; i < 200; ++i) {
    const MapShape shape{8 + random.below(40), 8 + random.below(40), random.below(4) * 0.1,
                         random.below(2) == 0, false};
    const std::vector<Number> cells = random_map(shape, random);
    const RouteRequest request = request_for(shape, cells, kWeights[i % 4], random);
    const uint32_t left = 1 + static_cast<uint32_t>(random.below(shape.width * shape.height / 8));
    if (!same_route(request, UINT32_MAX - left)) return;
  }
}

}  // namespace
