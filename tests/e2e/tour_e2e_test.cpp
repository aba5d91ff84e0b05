// The engine tour run headless on both models: a script turns every page (with R, and on the
// F200 also by touching the arrows), takes a screenshot of each, and probes show each page's
// facility at work: keyed and unkeyed sprites, the big font, a lit button and the stylus,
// SOUNDBUSY lit while the chime plays, the offscreen target as sprite and as texture, the
// polygons, the mesh drawn where it stands, the route marker walking and the maze edited, and the
// ray test marking the point under the pointer.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 10;

// Colours the tour draws, as the screenshots hold them (RGB565).
uint16_t rgb565(int r, int g, int b) {
  return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}
const uint16_t kBackground = rgb565(14, 14, 42);
const uint16_t kLit = rgb565(232, 180, 48);
const uint16_t kLampOn = rgb565(60, 220, 80);
const uint16_t kLampOff = rgb565(50, 50, 60);
const uint16_t kMarker = rgb565(255, 255, 0);
const uint16_t kWall = rgb565(150, 150, 176);
const uint16_t kOpen = rgb565(36, 40, 72);
const uint16_t kKeyColour = rgb565(255, 0, 128);

// Route grid of the route page.
constexpr int kRouteTop = 36;
constexpr int kCell = 16;

struct Shot {
  e2e::Picture picture;
  uint16_t at(int x, int y) const { return picture.rgb565(x, y); }
  // Pixels of `colour` inside the box.
  int count(int x0, int y0, int x1, int y1, uint16_t colour) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += at(x, y) == colour;
    return n;
  }
  // Pixels inside the box that are not `colour`.
  int count_other(int x0, int y0, int x1, int y1, uint16_t colour) const {
    return (x1 - x0) * (y1 - y0) - count(x0, y0, x1, y1, colour);
  }
};

class Tour : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!program_.ok()) GTEST_SKIP() << program_.error();
    if (!fs::exists(program_.folder() / "tour")) GTEST_SKIP() << "the tour is not built";
  }

  bool f200() const { return std::string(GetParam()) == "f200"; }

  e2e::RunResult run(const std::string& script) {
    const fs::path file = program_.work() / "tour-script.txt";
    std::ofstream(file) << script;
    return e2e::run_program(program_,
                            {(program_.folder() / "tour").string(), "--headless", "--model",
                             GetParam(), "--script", file.string()},
                            180);
  }

  Shot shot(const std::string& name) {
    Shot s;
    std::string error;
    EXPECT_TRUE(e2e::read_png(program_.work() / name, s.picture, error)) << error;
    if (s.picture.width != 320 || s.picture.height != 240) {
      ADD_FAILURE() << name << " is not a 320 x 240 screenshot";
      s.picture.width = s.picture.height = 0;
    }
    return s;
  }

  e2e::ProgramCopy program_;
};

// Presses a button for two frames, then lets two pass without it, so that the next press is
// one of its own.
std::string press(const char* button) {
  return std::string("press ") + button + "\nwait 2\nrelease all\nwait 2\n";
}

TEST_P(Tour, EveryPageShowsItsFacility) {
  std::string script = "wait 30\nshot p1.png\n";
  // The first page turn by touching the right arrow on the F200, by R on the F100.
  script += f200() ? "touch 300 230\nwait 2\nlift\n" : press("R");
  script += "wait 30\nshot p2.png\n";
  script += press("R") + "wait 10\nshot p3.png\n";
  // Buttons and stylus: A held, the stylus down at 220, 180.
  script += press("R") + "wait 5\npress A\ntouch 220 180\nwait 5\nshot p4.png\nrelease all\nlift\n";
  // Sound: the lamps before and right after the chime starts.
  script += press("R") + "wait 5\nshot p5-idle.png\n" + press("A") + "wait 1\nshot p5.png\n";
  script += press("R") + "wait 20\nshot p6.png\n";
  script += press("R") + "wait 20\nshot p7.png\n";
  script += press("R") + "wait 20\nshot p8.png\n";
  // Route: the marker at two moments; then the route's cell two below the start walled with the
  // stick and A; on the F200 the stylus opens it again.
  script += press("R") + "wait 20\nshot p9-a.png\nwait 17\nshot p9-b.png\n";
  script += press("DOWN") + press("DOWN") + press("A") + "wait 5\nshot p9-edited.png\n";
  if (f200()) script += "touch 8 76\nwait 2\nlift\nwait 5\nshot p9-touched.png\n";
  // Ray test: the pointer where it starts (the F100), or where the stylus touched (the F200).
  script += press("R") + "wait 5\n";
  if (f200()) script += "touch 150 120\nwait 3\nlift\n";
  script += "wait 3\nshot p10.png\n";
  // Back to the mesh with L, then leave.
  script += press("L") + press("L") + "wait 5\nshot p8-again.png\n" + press("START");

  const e2e::RunResult r = run(script);
  ASSERT_FALSE(r.timed_out);
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  for (int page = 1; page <= kPages; ++page)
    EXPECT_NE(r.out.find("tour page " + std::to_string(page) + ":"), std::string::npos)
        << "page " << page << " was not visited\n"
        << r.out;
  EXPECT_NE(r.out.find("tour ends"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("shutdown"), std::string::npos) << "START leaves through the END path";
  EXPECT_EQ(r.out.find("missing"), std::string::npos) << "every medium loads\n" << r.out;

  // Welcome: a title bar and text.
  const Shot p1 = shot("p1.png");
  EXPECT_GT(p1.count_other(0, 34, 320, 210, kBackground), 500);

  // Sprites: the gem keyed (stripes show at its corner) and unkeyed (its key colour shows).
  const Shot p2 = shot("p2.png");
  EXPECT_EQ(p2.at(15, 56), rgb565(170, 60, 50));
  EXPECT_EQ(p2.at(61, 56), kKeyColour);
  EXPECT_GT(p2.count(200, 40, 320, 210, kBackground), 0);

  // Fonts: the big font's gold in the first line.
  const Shot p3 = shot("p3.png");
  EXPECT_GT(p3.count(16, 40, 200, 58, rgb565(255, 224, 112)), 50);

  // Buttons and stylus: A lit; on the F200 the cross-hair at the stylus.
  const Shot p4 = shot("p4.png");
  EXPECT_EQ(p4.at(216, 86), kLit);
  EXPECT_NE(p4.at(182 + 2, 66), kLit) << "X is not held";
  if (f200())
    EXPECT_EQ(p4.at(226, 180), rgb565(255, 255, 0));
  else
    EXPECT_NE(p4.at(226, 180), rgb565(255, 255, 0));

  // Sound: the chime's lamp is off until A plays it, then SOUNDBUSY lights it.
  EXPECT_EQ(shot("p5-idle.png").at(140, 52), kLampOff);
  const Shot p5 = shot("p5.png");
  EXPECT_EQ(p5.at(140, 52), kLampOn) << "SOUNDBUSY of the chime's handle is 1";
  EXPECT_EQ(p5.at(140, 86), kLampOff) << "the blip was not played";

  // Offscreen target: its gold bar and blue body placed as a sprite at 24, 64, and the same
  // picture as the texture of the quad about 226, 110.
  const Shot p6 = shot("p6.png");
  EXPECT_EQ(p6.at(26, 66), kLit);
  EXPECT_EQ(p6.at(26, 124), rgb565(32, 64, 96));
  EXPECT_GT(p6.count(186, 70, 266, 150, rgb565(32, 64, 96)), 300);

  // Polygons: a bright centre of the smooth fan, colours round it, the texture beside it.
  const Shot p7 = shot("p7.png");
  const uint8_t* centre = p7.picture.at(80, 110);
  EXPECT_GT(centre[0] + centre[1] + centre[2], 600);
  EXPECT_GT(p7.count_other(24, 54, 136, 166, kBackground), 5000);
  EXPECT_GT(p7.count_other(200, 74, 272, 146, kBackground), 3000);

  // Mesh: drawn about the middle of the screen, nothing of it near the edges.
  for (const char* name : {"p8.png", "p8-again.png"}) {
    const Shot p8 = shot(name);
    EXPECT_GT(p8.count_other(100, 70, 220, 190, kBackground), 4000) << name;
    EXPECT_EQ(p8.count_other(0, 40, 40, 190, kBackground), 0) << name;
    EXPECT_EQ(p8.count_other(280, 40, 320, 190, kBackground), 0) << name;
  }

  // Ray test: the point hit, marked in yellow, lies under the pointer.
  {
    const Shot p10 = shot("p10.png");
    const int px = f200() ? 150 : 160, py = f200() ? 120 : 128;
    EXPECT_GT(p10.count(px - 4, py - 4, px + 5, py + 5, kMarker), 12) << "no hit marked";
    EXPECT_EQ(p10.count(0, 40, 320, 190, kMarker),
              p10.count(px - 4, py - 4, px + 5, py + 5, kMarker))
        << "the mark stands elsewhere";
  }

  // Route: the marker moved between the two shots, and each place it stood is a route cell.
  const Shot a = shot("p9-a.png"), b = shot("p9-b.png");
  auto marker_cell = [](const Shot& s, int& column, int& row) {
    long sx = 0, sy = 0, n = 0;
    for (int y = kRouteTop; y < kRouteTop + 10 * kCell; ++y)
      for (int x = 0; x < 320; ++x)
        if (s.at(x, y) == kMarker) sx += x, sy += y, ++n;
    if (n == 0) return false;
    column = int(sx / n) / kCell;
    row = (int(sy / n) - kRouteTop) / kCell;
    return true;
  };
  int ac = 0, ar = 0, bc = 0, br = 0;
  ASSERT_TRUE(marker_cell(a, ac, ar)) << "no marker on the route page";
  ASSERT_TRUE(marker_cell(b, bc, br)) << "no marker on the route page";
  EXPECT_TRUE(ac != bc || ar != br) << "the marker stood still at " << ac << ", " << ar;
  // Where the marker stands in one shot, the other shows the route's dot (or the start).
  const uint16_t dot = rgb565(96, 200, 240);
  EXPECT_EQ(b.at(ac * kCell + 7, kRouteTop + ar * kCell + 7), dot)
      << "the marker's earlier cell " << ac << ", " << ar << " is on the route";
  EXPECT_EQ(a.at(bc * kCell + 7, kRouteTop + br * kCell + 7), dot)
      << "the marker's later cell " << bc << ", " << br << " is on the route";
  // The cell two below the start: on the route before, a wall after the edit, and the route
  // found round it is another one.
  const int cell_x = 7, cell_y = kRouteTop + 2 * kCell + 7;
  EXPECT_EQ(b.at(cell_x, cell_y), dot);
  const Shot edited = shot("p9-edited.png");
  EXPECT_EQ(edited.at(2, kRouteTop + 2 * kCell + 2), kWall);
  const int dots_before = b.count(0, kRouteTop, 320, kRouteTop + 10 * kCell, dot);
  const int dots_after = edited.count(0, kRouteTop, 320, kRouteTop + 10 * kCell, dot);
  EXPECT_GT(dots_after, 0) << "a route is still found";
  EXPECT_NE(dots_after, dots_before) << "the route changed";
  if (f200()) {
    // The stylus opens the cell again, and the route runs through it once more.
    const Shot touched = shot("p9-touched.png");
    EXPECT_EQ(touched.at(2, kRouteTop + 2 * kCell + 2), kOpen);
    EXPECT_EQ(touched.at(cell_x, cell_y), dot);
  }
}

// The network page (the last, one L from the first): the program listens and connects to itself
// at once. When the answers arrive depends on the machine, not on the virtual clock the script
// counts, so the exchange itself is tested in tests/net with waits on its condition.
TEST_P(Tour, NetworkPageConnectsOverLoopback) {
  const e2e::RunResult r =
      run("wait 30\n" + press("L") + "wait 20\nshot net.png\n" + press("START"));
  ASSERT_FALSE(r.timed_out);
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_NE(r.out.find(": Network\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("tour net: listening on "), std::string::npos) << r.out;
  // The two panels, the client's with the pings it queued.
  const Shot net = shot("net.png");
  const uint16_t panel = rgb565(30, 30, 60);
  EXPECT_GT(net.count(6, 52, 156, 174, panel), 10000);
  EXPECT_GT(net.count(164, 52, 314, 174, panel), 10000);
  EXPECT_GT(net.count_other(6, 70, 156, 174, panel), 20) << "the client queued no ping";
}

INSTANTIATE_TEST_SUITE_P(Models, Tour, ::testing::Values("f100", "f200"),
                         [](const ::testing::TestParamInfo<const char*>& model) {
                           return std::string(model.param);
                         });

}  // namespace
