#include "pathfind/commands.h"

#include "pathfind/route_planner.h"
#include "pathfind/route_request.h"

Number FINDROUTE(RtArray<Number>& map, RtArray<Number>& result, Number weight, Number start_x,
                 Number start_y, Number goal_x, Number goal_y) {
  // The planner has read the whole map before the result is touched, so the map and the result
  // may be one array.
  const RouteResult route =
      plan_route(route_request_for(map, weight, start_x, start_y, goal_x, goal_y));
  switch (route.outcome) {
    case RouteOutcome::kRefused:
      return 0.0;
    case RouteOutcome::kNoRoute:
      result.dim(0);
      return 0.0;
    case RouteOutcome::kFound:
      break;
  }
  const Number count = static_cast<Number>(route.cells.size());
  result.dim(count, 2);
  for (size_t i = 0; i < route.cells.size(); ++i) {
    const int32_t row = static_cast<int32_t>(i);
    result.at(row, 0) = route.cells[i].x;
    result.at(row, 1) = route.cells[i].y;
  }
  return count;
}
