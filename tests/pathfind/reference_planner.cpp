/*
 * Plans a grid route with a weighted A* search that mirrors the planner's behaviour. prepare turns
 * the request's cells into float step costs, then the search expands nodes from an open list
 * ordered by f and follows the found goal's parent links back to the start. Nodes live in a pool
 * whose pointers are shared by the open list, the closed map and the parent links. A request is
 * refused without a search when an end is off the map, the ends coincide, or no cell is open.
 */
#include "pathfind/reference_planner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

struct Node {
  Node* parent;
  int32_t x;
  int32_t y;
  float f;
  float g;
};

class ReferencePlanner {
 public:
  explicit ReferencePlanner(const RouteRequest& request) : r_(request) {}

  RouteResult run() {
    RouteResult result;
    if (!prepare()) return result;
    start();
    Node* goal = search();
    if (goal == nullptr) {
      result.outcome = RouteOutcome::kNoRoute;
      return result;
    }
    result.outcome = RouteOutcome::kFound;
    // The parent links run goal to start, so the list is built backwards and then reversed.
    for (Node* n = goal; n != nullptr; n = n->parent) result.cells.push_back({n->x, n->y});
    std::reverse(result.cells.begin(), result.cells.end());
    return result;
  }

 private:
  bool prepare() {
    if (r_.start_x < 0 || r_.start_x >= r_.width || r_.start_y < 0 || r_.start_y >= r_.height ||
        r_.goal_x < 0 || r_.goal_x >= r_.width || r_.goal_y < 0 || r_.goal_y >= r_.height ||
        (r_.start_x == r_.goal_x && r_.start_y == r_.goal_y)) {
      return false;
    }
    cost_.assign(static_cast<size_t>(r_.width) * r_.height, 0.0f);
    float largest = 0.0f;
    for (int32_t y = 0; y < r_.height; ++y) {
      for (int32_t x = 0; x < r_.width; ++x) {
        const double number = r_.cells[x + y * r_.row_stride];
        // NaN, infinities and numbers whose float would be infinite block the cell.
        float v = -1.0f;
        // The limit is the largest double that still rounds to a finite float.
        if (!std::isnan(number) && std::fabs(number) < 0x1.ffffffp+127)
          v = static_cast<float>(number);
        // Zero, negatives and numbers rounding to float 0, such as 1e-60, block as well.
        if (v <= 0.0f) v = -1.0f;
        cost(x, y) = v;
        if (v > largest) largest = v;
      }
    }
    // Also refuses a map whose largest cost is NaN-free but not positive, such as all zeros or all
    // negative.
    if (!(largest > 0.0f)) return false;
    for (float& c : cost_) {
      // Open costs become 1 + c / largest, in (1, 2]: with largest 1000, a cell of 1 costs 1.001
      // and the cell of 1000 costs 2.
      if (c > 0.0f) c = 1.0f + c / largest;
    }
    // No reallocation, so Node pointers stay valid while nodes are added.
    pool_.reserve(cost_.size());
    return true;
  }

  void start() {
    pool_.push_back(Node{nullptr, r_.start_x, r_.start_y, 0.0f, 0.0f});
    insert(&pool_.back());
  }

  Node* search() {
    static const int kSteps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                     {-1, 0},  {-1, 1}, {0, 1},  {1, 1}};
    // The last entry has the lowest f.
    while (!open_.empty()) {
      Node* n = open_.back();
      open_.pop_back();
      if (n->x == r_.goal_x && n->y == r_.goal_y) {
        closed_[key(n->x, n->y)] = n;
        return n;
      }
      for (const auto& step : kSteps) {
        const bool diagonal = step[0] != 0 && step[1] != 0;
        // Step order gives up, right, left, down among straight steps, which breaks ties between
        // routes.
        if (diagonal && !r_.diagonal_steps) continue;
        const int32_t x = n->x + step[0], y = n->y + step[1];
        if (x < 0 || x >= r_.width || y < 0 || y >= r_.height || cost(x, y) == -1.0f) continue;
        float step_cost = cost(x, y);
        if (diagonal && r_.diagonal_cost) step_cost = step_cost * kDiagonalStepFactor;
        const float g = n->g + step_cost;
        const float h = static_cast<float>(std::abs(r_.goal_x - x) + std::abs(r_.goal_y - y));
        // Equal to (1 - weight) * g + weight * h: 0 ranks by cost alone, 1 by Manhattan distance
        // alone.
        const float f = g + r_.weight * (h - g);
        auto closed = closed_.find(key(x, y));
        if (closed != closed_.end()) {
          Node* c = closed->second;
          // Only a strictly cheaper path reopens a closed cell, which keeps its single node.
          if (!(g < c->g)) continue;
          closed_.erase(closed);
          c->parent = n;
          c->g = g;
          c->f = f;
          insert(c);
          continue;
        }
        int found = -1;
        for (int i = static_cast<int>(open_.size()) - 1; i >= 0; --i) {
          if (open_[i]->x == x && open_[i]->y == y) {
            found = i;
            break;
          }
        }
        if (found >= 0) {
          Node* c = open_[found];
          if (!(g < c->g)) continue;
          open_.erase(open_.begin() + found);
          c->parent = n;
          c->g = g;
          c->f = f;
          insert(c);
          continue;
        }
        pool_.push_back(Node{n, x, y, f, g});
        insert(&pool_.back());
      }
      closed_[key(n->x, n->y)] = n;
    }
    return nullptr;
  }

  // Descending f from first to last; the new node goes to the first place whose f is <= its own,
  // so it is taken after every node of equal f already there.
  void insert(Node* node) {
    size_t low = 0, high = open_.size();
    while (low < high) {
      const size_t mid = (low + high) / 2;
      if (open_[mid]->f <= node->f) {
        high = mid;
      } else {
        low = mid + 1;
      }
    }
    // Example: with open f values 5, 3, 3, a new 3 lands at index 1, before both 3s, so they are
    // taken first.
    open_.insert(open_.begin() + static_cast<std::ptrdiff_t>(low), node);
  }

  float& cost(int32_t x, int32_t y) { return cost_[static_cast<size_t>(y) * r_.width + x]; }
  // The cast keeps a negative x from spreading sign bits into y's half.
  static int64_t key(int32_t x, int32_t y) { return (int64_t{y} << 32) | static_cast<uint32_t>(x); }

  // Held by reference: the request must outlive the planner.
  const RouteRequest& r_;
  std::vector<float> cost_;
  std::vector<Node> pool_;  // reserved to width x height: every cell has at most one node
  std::vector<Node*> open_;
  std::unordered_map<int64_t, Node*> closed_;
};

}  // namespace

RouteResult reference_plan_route(const RouteRequest& request) {
  return ReferencePlanner(request).run();
}
