// Generated route maps shared by the planner's tests and its benchmark: a small generator of our
// own, so the maps are the same with every standard library, and maps of blocked and open cells.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "runtime/core/number.h"

namespace route_maps {

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }

 private:
  uint64_t state_;
};

struct MapShape {
  int width, height;
  double density;     // share of blocked cells
  bool random_costs;  // else every open cell is 1
  bool odd_numbers;   // a few NaN, infinite, huge, tiny and negative numbers among the cells
  double lowest_cost = 0.001;  // random costs are spread over [lowest, lowest + span)
  double cost_span = 9.0;
};

inline std::vector<Number> random_map(const MapShape& shape, Random& random) {
  static const double kOdd[] = {std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                1e300,
                                1e-60,
                                -3.0,
                                3.4e38};
  std::vector<Number> cells(static_cast<size_t>(shape.width) * shape.height);
  for (Number& cell : cells) {
    if (random.unit() < shape.density) {
      cell = 0.0;
    } else if (shape.odd_numbers && random.below(50) == 0) {
      cell = kOdd[random.below(7)];
    } else {
      cell = shape.random_costs ? shape.lowest_cost + random.unit() * shape.cost_span : 1.0;
    }
  }
  return cells;
}

}  // namespace route_maps
