// Path finding: routes over a grid of cell costs. The map is a Number array whose element (x, y)
// is the cell in column x and row y; a number of 0 or below (or one that is not a finite float)
// blocks the cell, and the others cost between 1 and 2 to enter, scaled to the map's largest.
#pragma once

#include "runtime/core/number.h"
#include "runtime/core/rt_array.h"

// Finds a route from (start_x, start_y) to (goal_x, goal_y) over the four straight neighbours.
// weight 0 orders the search by route cost alone, 0.5 is classic A*, 1 follows the distance
// estimate alone; it is clamped to 0..1 (NaN counts as 0).
// - found: `result` becomes an (n, 2) array of the route's columns (i, 0) and rows (i, 1) from
//   start to goal, and the result is n;
// - no route (goal blocked or walled in): `result` becomes empty, the result is 0;
// - refused (start or goal off the map, start equal to goal, no open cell): `result` is left as
//   it was, the result is 0.
// A one-dimensional map is one row. A map too large for the planner's memory is runtime error 7.
Number FINDROUTE(RtArray<Number>& map, RtArray<Number>& result, Number weight, Number start_x,
                 Number start_y, Number goal_x, Number goal_y);
