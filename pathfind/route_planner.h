// The route planner: an A* search over the cost grid whose every choice (neighbour order, costs
// in single precision, reopening of closed cells, ties in the open list) is fixed, so the same
// map gives the same route, cell for cell, on every machine.
//
// The open list is a four-way heap ordered by (f, insertion number): among equal f the cell
// inserted earlier is taken first, and a cell whose g improves is inserted anew, its old entry
// left in the heap and skipped when it comes up. Per-cell state sits in flat arrays over the
// grid with a blocked border, so no neighbour needs a bounds check.
#pragma once

#include <cstdint>

#include "pathfind/route_request.h"

// Plans a route. Planner memory that cannot be had is runtime error 7. `first_insertion`
// numbers the first entry of the open list; only tests move it, to reach the renumbering that
// happens when the 32-bit insertion counter runs out.
RouteResult plan_route(const RouteRequest& request, uint32_t first_insertion = 0);
