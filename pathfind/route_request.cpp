#include "pathfind/route_request.h"

float clamp_route_weight(Number weight) {
  if (weight >= 1.0) return 1.0f;
  if (!(weight >= 0.0)) return 0.0f;  // below 0, or NaN: a NaN weight would make every f NaN
  return static_cast<float>(weight);
}

RouteRequest route_request_for(const RtArray<Number>& map, Number weight, Number start_x,
                               Number start_y, Number goal_x, Number goal_y) {
  RouteRequest request;
  request.start_x = to_signed(start_x);
  request.start_y = to_signed(start_y);
  request.goal_x = to_signed(goal_x);
  request.goal_y = to_signed(goal_y);
  request.weight = clamp_route_weight(weight);
  if (map.dims > 0) {
    request.width = map.size1;
    // An array without a second size takes only row index 0: it is one row high.
    request.height = map.size2 != 0 ? map.size2 : 1;
    request.cells = map.data;
    request.row_stride = map.stride2;
  }
  return request;
}

bool route_endpoints_refused(const RouteRequest& request) {
  const auto inside = [&](int32_t x, int32_t y) {
    return x >= 0 && x < request.width && y >= 0 && y < request.height;
  };
  return !inside(request.start_x, request.start_y) || !inside(request.goal_x, request.goal_y) ||
         (request.start_x == request.goal_x && request.start_y == request.goal_y);
}
