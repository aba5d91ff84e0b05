#include "pathfind/route_planner.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "runtime/error.h"

namespace {

enum : uint8_t { kUnseen = 0, kOpen = 1, kClosed = 2 };

// One cell of the padded grid. The border and blocked cells cost -1.
struct Cell {
  float cost;
  float g;
  int32_t parent;      // cell number, -1 for the start
  uint32_t insertion;  // number of the cell's live open-list entry
  uint8_t state;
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
struct OpenEntry {
  uint64_t key;
  int32_t cell;
};

uint64_t open_key(float f, uint32_t insertion) {
  uint32_t bits = std::bit_cast<uint32_t>(f);
  bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
  return (uint64_t{bits} << 32) | insertion;
}
uint32_t key_insertion(uint64_t key) {
  return static_cast<uint32_t>(key);
}

class OpenHeap {
 public:
  bool empty() const { return size_ == 0; }

  void push(OpenEntry entry) {
    if (size_ == capacity_) {
      const int64_t grown = capacity_ < 1024 ? 1024 : capacity_ * 2;
      entries_.resize(grown);
      capacity_ = grown;
    }
    int64_t hole = size_++;
    while (hole > 0) {
      const int64_t parent = (hole - 1) / 2;
      if (entries_[parent].key < entry.key) break;
      entries_[hole] = entries_[parent];
      hole = parent;
    }
    entries_[hole] = entry;
  }

  OpenEntry pop() {
    const OpenEntry top = entries_[0];
    const OpenEntry last = entries_[--size_];
    int64_t hole = 0;
    for (;;) {
      int64_t child = 2 * hole + 1;
      if (child >= size_) break;
      if (child + 1 < size_ && entries_[child + 1].key < entries_[child].key) ++child;
      if (last.key < entries_[child].key) break;
      entries_[hole] = entries_[child];
      hole = child;
    }
    if (size_ > 0) entries_[hole] = last;
    return top;
  }

  // Keeps only the entries `live` accepts, in ascending order (which is a valid heap), and
  // renumbers them 0, 1, 2, ... in that order. Returns how many are left.
  template <typename Live, typename Renumbered>
  uint32_t renumber(Live live, Renumbered renumbered) {
    int64_t kept = 0;
    for (int64_t i = 0; i < size_; ++i) {
      if (live(entries_[i])) entries_[kept++] = entries_[i];
    }
    size_ = kept;
    std::sort(entries_.data(), entries_.data() + size_,
              [](const OpenEntry& a, const OpenEntry& b) { return a.key < b.key; });
    for (int64_t i = 0; i < size_; ++i) {
      const uint32_t insertion = static_cast<uint32_t>(i);
      entries_[i].key = (entries_[i].key & ~uint64_t{0xFFFFFFFFu}) | insertion;
      renumbered(entries_[i].cell, insertion);
    }
    return static_cast<uint32_t>(size_);
  }

 private:
  Block<OpenEntry> entries_;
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
    cells_.resize(cell_count);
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

  // Costs 1 + v / largest v for the open cells, -1 for blocked ones and the border. False when
  // no cell is open: the request is refused.
  bool build_grid() {
    const int64_t width = request_.width, height = request_.height;
    for (int64_t x = 0; x < stride_; ++x) {
      cells_[x] = border();
      cells_[(height + 1) * stride_ + x] = border();
    }
    float largest = 0.0f;
    for (int64_t y = 0; y < height; ++y) {
      const Number* row = request_.cells + y * request_.row_stride;
      Cell* out = &cells_[(y + 1) * stride_];
      out[0] = border();
      out[width + 1] = border();
      for (int64_t x = 0; x < width; ++x) {
        const float v = cell_number(row[x]);
        out[x + 1] = Cell{v, 0.0f, -1, 0, kUnseen};
        if (v > largest) largest = v;
      }
    }
    if (!(largest > 0.0f)) return false;
    for (int64_t y = 0; y < height; ++y) {
      Cell* out = &cells_[(y + 1) * stride_ + 1];
      for (int64_t x = 0; x < width; ++x) {
        const float v = out[x].cost;
        out[x].cost = v > 0.0f ? 1.0f + v / largest : -1.0f;
      }
    }
    return true;
  }
  static Cell border() { return Cell{-1.0f, 0.0f, -1, 0, kUnseen}; }

  // Inserts `cell` into the open list as the newest entry.
  void open(int32_t cell, float f) {
    if (next_insertion_ == UINT32_MAX) renumber();
    const uint32_t insertion = next_insertion_++;
    cells_[cell].insertion = insertion;
    cells_[cell].state = kOpen;
    heap_.push(OpenEntry{open_key(f, insertion), cell});
  }

  // The insertion counter ran out: drop the skipped entries and number the live ones again from
  // 0 in their order, which keeps every later comparison as it was.
  void renumber() {
    next_insertion_ = heap_.renumber(
        [this](const OpenEntry& e) {
          const Cell& c = cells_[e.cell];
          return c.state == kOpen && c.insertion == key_insertion(e.key);
        },
        [this](int32_t cell, uint32_t insertion) { cells_[cell].insertion = insertion; });
  }

  // Runs the search; returns the goal's cell number, or -1 when the open list runs dry.
  template <bool kDiagonal>
  int32_t search(int32_t goal) {
    struct Step {
      int32_t offset;
      int32_t dx, dy;
      bool diagonal;
    };
    const int32_t s = static_cast<int32_t>(stride_);
    // The neighbour order decides between routes of equal cost: it is part of the rules.
    constexpr int kSteps = kDiagonal ? 8 : 4;
    const Step all[8] = {{-s - 1, -1, -1, true}, {-s, 0, -1, false}, {-s + 1, 1, -1, true},
                         {1, 1, 0, false},       {-1, -1, 0, false}, {s - 1, -1, 1, true},
                         {s, 0, 1, false},       {s + 1, 1, 1, true}};
    Step steps[kSteps];
    for (int i = 0, k = 0; i < 8; ++i) {
      if (kDiagonal || !all[i].diagonal) steps[k++] = all[i];
    }
    const bool diagonal_cost = request_.diagonal_cost;
    const float w = request_.weight;
    const int32_t goal_x = request_.goal_x + 1, goal_y = request_.goal_y + 1;

    const int32_t start = cell_at(request_.start_x, request_.start_y);
    cells_[start].g = 0.0f;
    cells_[start].parent = -1;
    open(start, 0.0f);
    while (!heap_.empty()) {
      const OpenEntry top = heap_.pop();
      const int32_t n = top.cell;
      Cell& node = cells_[n];
      if (node.state != kOpen || node.insertion != key_insertion(top.key)) continue;  // stale
      if (n == goal) {
        node.state = kClosed;
        return n;
      }
      node.state = kClosed;  // neither open nor closed while expanding: no neighbour is n itself
      const float g = node.g;
      const int32_t x = n % s, y = n / s;
      for (const Step& step : steps) {
        const int32_t c = n + step.offset;
        Cell& next = cells_[c];
        if (next.cost < 0.0f) continue;
        float cost = next.cost;
        if (kDiagonal && step.diagonal && diagonal_cost) cost *= kDiagonalStepFactor;
        const float g2 = g + cost;
        if (next.state != kUnseen && !(g2 < next.g)) continue;
        // A grid of at most 2^31 cells is at least 3 wide and high, so the sum fits in 32 bits.
        const int32_t h_cells = std::abs(goal_x - (x + step.dx)) + std::abs(goal_y - (y + step.dy));
        const float h = static_cast<float>(h_cells);
        const float f = g2 + w * (h - g2);
        next.g = g2;
        next.parent = n;
        open(c, f);
      }
    }
    return -1;
  }

  void trace_route(int32_t goal, std::vector<RouteCell>& route) {
    size_t length = 0;
    for (int32_t c = goal; c >= 0; c = cells_[c].parent) ++length;
    try {
      route.resize(length);
    } catch (const std::bad_alloc&) {
      runtime_error(kErrorResource);
    }
    const int32_t s = static_cast<int32_t>(stride_);
    for (int32_t c = goal; c >= 0; c = cells_[c].parent) {
      route[--length] = RouteCell{c % s - 1, c / s - 1};
    }
  }

  const RouteRequest& request_;
  uint32_t next_insertion_;
  int64_t stride_ = 0;
  Block<Cell> cells_;
  OpenHeap heap_;
};

}  // namespace

RouteResult plan_route(const RouteRequest& request, uint32_t first_insertion) {
  return Planner(request, first_insertion).run();
}
