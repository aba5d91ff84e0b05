// A route search as the route command asks for it, and what comes back. The planner's rules that
// every implementation shares live here too: the weight clamp and the diagonal step factor.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/number.h"
#include "runtime/core/rt_array.h"

// A diagonal step costs this times the cell cost: the float next to the square root of 2 with the
// bits 0x3FB504F4, one step above the nearest one.
inline constexpr float kDiagonalStepFactor = 1.4142137f;

struct RouteRequest {
  int32_t start_x = 0;
  int32_t start_y = 0;
  int32_t goal_x = 0;
  int32_t goal_y = 0;
  // Diagonal steps cost kDiagonalStepFactor times the cell cost (else the cell cost).
  bool diagonal_cost = true;
  // Whether the four diagonal neighbours are visited at all; the route command never does.
  bool diagonal_steps = false;
  float weight = 0.5f;  // already clamped to 0..1
  int32_t width = 0;
  int32_t height = 0;
  // The map's numbers: cell (x, y) is cells[x + y * row_stride].
  const Number* cells = nullptr;
  int64_t row_stride = 0;
};

struct RouteCell {
  int32_t x;
  int32_t y;
  bool operator==(const RouteCell&) const = default;
};

enum class RouteOutcome { kRefused, kNoRoute, kFound };

struct RouteResult {
  RouteOutcome outcome = RouteOutcome::kRefused;
  std::vector<RouteCell> cells;  // start to goal when found
};

// 1 for 1 and above, 0 below 0 and for NaN, else the value, as the float the search uses.
float clamp_route_weight(Number weight);

// The request the route command makes of a map array: its first two sizes are width and height
// (a one-dimensional array is one row high), coordinates are truncated by the signed rule.
RouteRequest route_request_for(const RtArray<Number>& map, Number weight, Number start_x,
                               Number start_y, Number goal_x, Number goal_y);

// Whether the request is refused before the map is read: start or goal off the map, or the same.
bool route_endpoints_refused(const RouteRequest& request);
