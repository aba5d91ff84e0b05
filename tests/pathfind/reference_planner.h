// The planner written plainly from its rules, as the check for the fast one: a pool of nodes, an
// open list kept as a sorted array (binary search, then shifting) in which a cell is found by a
// linear scan, and a hash table of the expanded cells. Slow on large maps by design.
#pragma once

#include "pathfind/route_request.h"

RouteResult reference_plan_route(const RouteRequest& request);
