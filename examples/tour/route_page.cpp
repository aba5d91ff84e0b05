// The route page: a maze the player edits (touch a cell, or move the frame with the stick and
// press A), the route FINDROUTE finds across it, and a marker walking along that route.
#include "examples/tour/tour.h"
#include "pathfind/commands.h"
#include "render/commands.h"

namespace tour {

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr int kCell = 16;
constexpr int kTop = 36;
constexpr int kGoalX = kColumns - 1;
constexpr int kGoalY = kRows - 1;
// Frames the marker takes from one cell to the next.
constexpr int kStepFrames = 8;

// Walls of the starting maze: a row of text per maze row, '#' a wall.
const char* const kMaze[kRows] = {
    "....#.......#.......",  //
    ".##.#.####..#.####..",  //
    ".#..#....#..#....#..",  //
    ".#.####..#.###...#.#",  //
    ".#.......#...#...#..",  //
    ".######..###.#.###..",  //
    "......#..#.....#....",  //
    ".####.#.####.######.",  //
    ".#....#....#......#.",  //
    "...#.............#..",  //
};

RtArray<Number> g_map;
RtArray<Number> g_route;
Number g_length = 0;
bool g_ready = false;
int g_cursor_x = 0, g_cursor_y = 0;
int g_walk_start = 0;

void find_route(int frame) {
  g_length = FINDROUTE(g_map, g_route, 0.5, 0, 0, kGoalX, kGoalY);
  g_walk_start = frame;
}

void set_up(int frame) {
  g_map.dim(kColumns, kRows);
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x) g_map(x, y) = kMaze[y][x] == '#' ? 0 : 1;
  g_ready = true;
  find_route(frame);
}

void toggle(int x, int y, int frame) {
  if ((x == 0 && y == 0) || (x == kGoalX && y == kGoalY)) return;
  g_map(x, y) = g_map(x, y) > 0 ? 0 : 1;
  find_route(frame);
}

Number cell_x(Number column) {
  return column * kCell;
}
Number cell_y(Number row) {
  return kTop + row * kCell;
}

}  // namespace

void route_frame(const Controls& c) {
  if (!g_ready) set_up(c.frame);
  // Editing: the stylus on a cell, or the frame moved with the stick and A.
  if (c.touched && c.y >= kTop && c.y < kTop + kRows * kCell) {
    g_cursor_x = int(c.x) / kCell;
    g_cursor_y = (int(c.y) - kTop) / kCell;
    toggle(g_cursor_x, g_cursor_y, c.frame);
  }
  if (c.pressed[kKeyLeft] && g_cursor_x > 0) --g_cursor_x;
  if (c.pressed[kKeyRight] && g_cursor_x < kColumns - 1) ++g_cursor_x;
  if (c.pressed[kKeyUp] && g_cursor_y > 0) --g_cursor_y;
  if (c.pressed[kKeyDown] && g_cursor_y < kRows - 1) ++g_cursor_y;
  if (c.pressed[kKeyA]) toggle(g_cursor_x, g_cursor_y, c.frame);

  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x)
      FILLBOX(cell_x(x), cell_y(y), kCell, kCell,
              g_map(x, y) > 0 ? rgb(36, 40, 72) : rgb(150, 150, 176));
  FILLBOX(cell_x(0) + 2, cell_y(0) + 2, kCell - 4, kCell - 4, rgb(60, 200, 90));
  FILLBOX(cell_x(kGoalX) + 2, cell_y(kGoalY) + 2, kCell - 4, kCell - 4, rgb(220, 60, 60));

  const int n = int(g_length);
  for (int i = 1; i + 1 < n; ++i)
    FILLBOX(cell_x(g_route(i, 0)) + 6, cell_y(g_route(i, 1)) + 6, 4, 4, rgb(96, 200, 240));
  if (n > 1) {
    // The marker walks from cell to cell, then starts again from the start.
    const int t = (c.frame - g_walk_start) % ((n - 1) * kStepFrames + 30);
    const int step = t / kStepFrames;
    Number mx = 0, my = 0;
    if (step >= n - 1) {
      mx = cell_x(g_route(n - 1, 0));
      my = cell_y(g_route(n - 1, 1));
    } else {
      const Number f = Number(t % kStepFrames) / kStepFrames;
      mx = cell_x(g_route(step, 0) + (g_route(step + 1, 0) - g_route(step, 0)) * f);
      my = cell_y(g_route(step, 1) + (g_route(step + 1, 1) - g_route(step, 1)) * f);
    }
    FILLBOX(mx + 3, my + 3, kCell - 6, kCell - 6, rgb(255, 255, 0));
  }
  // The edit frame.
  const Number fx = cell_x(g_cursor_x), fy = cell_y(g_cursor_y);
  PLOTLINE(fx, fy, fx + kCell - 1, fy, rgb(255, 140, 0));
  PLOTLINE(fx, fy + kCell - 1, fx + kCell - 1, fy + kCell - 1, rgb(255, 140, 0));
  PLOTLINE(fx, fy, fx, fy + kCell - 1, rgb(255, 140, 0));
  PLOTLINE(fx + kCell - 1, fy, fx + kCell - 1, fy + kCell - 1, rgb(255, 140, 0));

  RtString status = n > 0 ? RtString("route of ") + g_length + " cells" : RtString("no route");
  PRINTTEXT(status, 4, cell_y(kRows) + 6);
}

void leave_page(int index) {
  // Sounds and music belong to their page; nothing else keeps running off its page.
  stop_sounds();
}

}  // namespace tour
