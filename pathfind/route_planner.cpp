#include "pathfind/route_planner.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "runtime/core/error.h"

namespace {

// The insertion number of a cell that is not in the open list. The counter never hands it
// out: the entries are numbered again before it would.
constexpr uint32_t kNotOpen = UINT32_MAX;

// One cell of the padded grid as the neighbour test reads it. A cell never reached has
// g = +inf, so any route to it is better; blocked cells and the border have g = -inf, so no
// route ever is, and the start costs +inf to enter (it has g 0 and every step costs more, or it
// is blocked). So one compare decides. Kept apart from the links so that the test, which runs
// for every neighbour, reads half the memory.
struct CellCost {
  float cost;
  float g;
};

// Where a reached cell came from, and its live open-list entry. Written when a cell is
// reached and read only after, so never initialised.
struct CellLink {
  int32_t parent;      // cell number, -1 for the start
  uint32_t insertion;  // number of the cell's live open-list entry, or kNotOpen
};

// A block of planner memory; failing to get it is runtime error 7, never a short block.
template <typename T>
class Block {
 public:
  Block() = default;
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block() { std::free(data_); }

  // Grows (or shrinks) to `count` elements, keeping those that still fit.
  void resize(int64_t count) {
    if (count < 1) count = 1;
    if (static_cast<uint64_t>(count) > SIZE_MAX / sizeof(T)) runtime_error(kErrorResource);
    void* grown = std::realloc(data_, static_cast<size_t>(count) * sizeof(T));
    if (grown == nullptr) runtime_error(kErrorResource);
    data_ = static_cast<T*>(grown);
  }
  T& operator[](int64_t i) { return data_[i]; }
  T* data() { return data_; }

 private:
  T* data_ = nullptr;
};

// The open list's order: f, then insertion number. The float's bits are mapped so that their
// unsigned order is the numeric order, so one 64-bit compare decides.
uint64_t open_key(float f, uint32_t insertion) {
  // memcpy rather than std::bit_cast: the browser build's C++ library predates it.
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
  return (uint64_t{bits} << 32) | insertion;
}
uint32_t key_insertion(uint64_t key) {
  return static_cast<uint32_t>(key);
}

// A four-way heap of keys with their cells (and rows) beside them: the keys a step compares share
// one cache line, and the tree is half as deep as a binary one. Keys are unique.
class OpenHeap {
 public:
  static constexpr int64_t kWays = 4;

  bool empty() const { return size_ == 0; }

  // The row rides along so that taking a cell needs no division.
  static uint64_t place(int32_t cell, int32_t row) {
    return (uint64_t{static_cast<uint32_t>(row)} << 32) | static_cast<uint32_t>(cell);
  }

  void push(uint64_t key, uint64_t place) {
    if (size_ == capacity_) {
      const int64_t grown = capacity_ < 1024 ? 1024 : capacity_ * 2;
      keys_.resize(grown);
      places_.resize(grown);
      capacity_ = grown;
    }
    int64_t hole = size_++;
    while (hole > 0) {
      const int64_t parent = (hole - 1) / kWays;
      if (keys_[parent] < key) break;
      keys_[hole] = keys_[parent];
      places_[hole] = places_[parent];
      hole = parent;
    }
    keys_[hole] = key;
    places_[hole] = place;
  }

  // Takes the smallest key; its cell and row go to `place`.
  uint64_t pop(uint64_t& place) {
    const uint64_t top = keys_[0];
    place = places_[0];
    const int64_t size = --size_;
    const uint64_t last = keys_[size];
    const uint64_t last_place = places_[size];
    int64_t hole = 0;
    for (;;) {
      const int64_t first = hole * kWays + 1;
      if (first >= size) break;
      int64_t best = first;
      uint64_t best_key = keys_[first];
      const int64_t end = std::min(first + kWays, size);
      for (int64_t c = first + 1; c < end; ++c) {
        const uint64_t k = keys_[c];
        best = k < best_key ? c : best;
        best_key = k < best_key ? k : best_key;
      }
      if (last < best_key) break;
      keys_[hole] = best_key;
      places_[hole] = places_[best];
      hole = best;
    }
    keys_[hole] = last;
    places_[hole] = last_place;
    return top;
  }

  // Keeps only the entries `live` accepts, in ascending order (which is a valid heap), and
  // renumbers them 0, 1, 2, ... in that order. Returns how many are left.
  template <typename Live, typename Renumbered>
  uint32_t renumber(Live live, Renumbered renumbered) {
    std::vector<std::pair<uint64_t, uint64_t>> kept;
    for (int64_t i = 0; i < size_; ++i) {
      if (live(keys_[i], static_cast<int32_t>(places_[i]))) kept.emplace_back(keys_[i], places_[i]);
    }
    std::sort(kept.begin(), kept.end());
    size_ = static_cast<int64_t>(kept.size());
    for (int64_t i = 0; i < size_; ++i) {
      const uint32_t insertion = static_cast<uint32_t>(i);
      keys_[i] = (kept[static_cast<size_t>(i)].first & ~uint64_t{0xFFFFFFFFu}) | insertion;
      places_[i] = kept[static_cast<size_t>(i)].second;
      renumbered(static_cast<int32_t>(places_[i]), insertion);
    }
    return static_cast<uint32_t>(size_);
  }

 private:
  Block<uint64_t> keys_;
  Block<uint64_t> places_;
  int64_t size_ = 0;
  int64_t capacity_ = 0;
};

// Doubles at or above this round to an infinite float: halfway between the largest float and
// the next power of two.
constexpr double kFloatOverflow = 0x1.ffffffp+127;

// A map number as the float the grid holds; -1 when the cell is blocked. NaN, infinities and
// numbers too large for a float block the cell too: they have no place on the cost scale.
float cell_number(Number n) {
  if (!(n > 0.0) || n >= kFloatOverflow) return -1.0f;
  const float v = static_cast<float>(n);
  return v > 0.0f ? v : -1.0f;  // tiny numbers that round to 0 are blocked like 0
}

class Planner {
 public:
  Planner(const RouteRequest& request, uint32_t first_insertion)
      : request_(request), next_insertion_(first_insertion) {}

  RouteResult run() {
    RouteResult result;
    if (route_endpoints_refused(request_)) return result;
    // Widths and heights are 32-bit, so the padded count fits in 64 bits; cell numbers are
    // 32-bit, and a grid beyond them would need tens of gigabytes of planner state anyway.
    stride_ = int64_t{request_.width} + 2;
    const int64_t cell_count = stride_ * (int64_t{request_.height} + 2);
    if (cell_count > INT32_MAX) runtime_error(kErrorResource);
    grid_.resize(cell_count);
    links_.resize(cell_count);
    if (!build_grid()) return result;
    const int32_t goal = cell_at(request_.goal_x, request_.goal_y);
    const int32_t found = request_.diagonal_steps ? search<true>(goal) : search<false>(goal);
    if (found < 0) {
      result.outcome = RouteOutcome::kNoRoute;
      return result;
    }
    result.outcome = RouteOutcome::kFound;
    trace_route(found, result.cells);
    return result;
  }

 private:
  int32_t cell_at(int32_t x, int32_t y) const {
    return static_cast<int32_t>((int64_t{y} + 1) * stride_ + x + 1);
  }

  // Costs 1 + v / largest v for the open cells; blocked ones and the border are walls. False
  // when no cell is open: the request is refused.
  bool build_grid() {
    const int64_t width = request_.width, height = request_.height;
    for (int64_t x = 0; x < stride_; ++x) {
      grid_[x] = border();
      grid_[(height + 1) * stride_ + x] = border();
    }
    float largest = 0.0f;
    for (int64_t y = 0; y < height; ++y) {
      const Number* row = request_.cells + y * request_.row_stride;
      CellCost* out = &grid_[(y + 1) * stride_];
      out[0] = border();
      out[width + 1] = border();
      for (int64_t x = 0; x < width; ++x) {
        const float v = cell_number(row[x]);
        out[x + 1] = v > 0.0f ? CellCost{v, kNever} : border();
        if (v > largest) largest = v;
      }
    }
    if (!(largest > 0.0f)) return false;
    for (int64_t y = 0; y < height; ++y) {
      CellCost* out = &grid_[(y + 1) * stride_ + 1];
      for (int64_t x = 0; x < width; ++x) out[x].cost = 1.0f + out[x].cost / largest;
    }
    return true;
  }
  static constexpr float kNever = std::numeric_limits<float>::infinity();
  static CellCost border() { return CellCost{0.0f, -kNever}; }

  // Inserts `cell` into the open list as the newest entry.
  [[gnu::always_inline]] void open(int32_t cell, int32_t row, float f) {
    if (next_insertion_ == kNotOpen) renumber();
    const uint32_t insertion = next_insertion_++;
    links_[cell].insertion = insertion;
    heap_.push(open_key(f, insertion), OpenHeap::place(cell, row));
  }

  // The insertion counter ran out: drop the skipped entries and number the live ones again from
  // 0 in their order, which keeps every later comparison as it was.
  [[gnu::noinline]] void renumber() {
    try {
      next_insertion_ = heap_.renumber(
          [this](uint64_t key, int32_t cell) {
            return links_[cell].insertion == key_insertion(key);
          },
          [this](int32_t cell, uint32_t insertion) { links_[cell].insertion = insertion; });
    } catch (const std::bad_alloc&) {
      runtime_error(kErrorResource);
    }
  }

  // Tries the step from n (at x, y, with route cost g) to its neighbour dx, dy away.
  template <int kDx, int kDy>
  [[gnu::always_inline]] void visit(int32_t n, int32_t x, int32_t y, float g) {
    const int32_t c = n + kDy * stride32_ + kDx;
    CellCost& next = grid_[c];
    float cost = next.cost;
    if constexpr (kDx != 0 && kDy != 0) {
      if (request_.diagonal_cost) cost *= kDiagonalStepFactor;
    }
    const float g2 = g + cost;
    if (!(g2 < next.g)) return;  // also skips walls and the start
    // A grid of at most 2^31 cells is at least 3 wide and high, so the sum fits in 32 bits.
    const int32_t h_cells = std::abs(goal_x_ - (x + kDx)) + std::abs(goal_y_ - (y + kDy));
    const float h = static_cast<float>(h_cells);
    const float f = g2 + weight_ * (h - g2);
    next.g = g2;
    links_[c].parent = n;
    open(c, y + kDy, f);
  }

  // Runs the search; returns the goal's cell number, or -1 when the open list runs dry.
  template <bool kDiagonal>
  int32_t search(int32_t goal) {
    stride32_ = static_cast<int32_t>(stride_);
    weight_ = request_.weight;
    goal_x_ = request_.goal_x + 1;
    goal_y_ = request_.goal_y + 1;
    const int32_t start = cell_at(request_.start_x, request_.start_y);
    grid_[start] = CellCost{kNever, 0.0f};
    links_[start].parent = -1;
    open(start, request_.start_y + 1, 0.0f);
    while (!heap_.empty()) {
      uint64_t place;
      const uint64_t key = heap_.pop(place);
      const int32_t n = static_cast<int32_t>(place);
      CellLink& node = links_[n];
      if (node.insertion != key_insertion(key)) continue;  // a cell moved or closed since
      node.insertion = kNotOpen;
      if (n == goal) return n;
      const float g = grid_[n].g;
      const int32_t y = static_cast<int32_t>(place >> 32), x = n - y * stride32_;
      // The neighbour order decides between routes of equal cost: it is part of the rules.
      if constexpr (kDiagonal) visit<-1, -1>(n, x, y, g);
      visit<0, -1>(n, x, y, g);
      if constexpr (kDiagonal) visit<1, -1>(n, x, y, g);
      visit<1, 0>(n, x, y, g);
      visit<-1, 0>(n, x, y, g);
      if constexpr (kDiagonal) visit<-1, 1>(n, x, y, g);
      visit<0, 1>(n, x, y, g);
      if constexpr (kDiagonal) visit<1, 1>(n, x, y, g);
    }
    return -1;
  }

  void trace_route(int32_t goal, std::vector<RouteCell>& route) {
    size_t length = 0;
    for (int32_t c = goal; c >= 0; c = links_[c].parent) ++length;
    try {
      route.resize(length);
    } catch (const std::bad_alloc&) {
      runtime_error(kErrorResource);
    }
    const int32_t s = static_cast<int32_t>(stride_);
    for (int32_t c = goal; c >= 0; c = links_[c].parent) {
      route[--length] = RouteCell{c % s - 1, c / s - 1};
    }
  }

  const RouteRequest& request_;
  uint32_t next_insertion_;
  int64_t stride_ = 0;
  // The search's constants, kept where the neighbour steps read them.
  int32_t stride32_ = 0;
  int32_t goal_x_ = 0, goal_y_ = 0;
  float weight_ = 0.0f;
  Block<CellCost> grid_;
  Block<CellLink> links_;
  OpenHeap heap_;
};

}  // namespace

RouteResult plan_route(const RouteRequest& request, uint32_t first_insertion) {
  return Planner(request, first_insertion).run();
}
