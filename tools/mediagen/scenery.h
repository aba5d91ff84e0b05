// Reusable pieces of the North Pole: skies, hills, snowy ground and the paths between the
// rooms, pines, snowmen, the polar bear, cabins, smoke and the characters. Rooms and screens
// are assembled from these, so every picture shares one hand.
#pragma once

#include "canvas.h"

namespace mediagen {

struct Exits {
  bool north = false, east = false, south = false, west = false;
};

// Daylight winter sky from deep blue at the top to a pale glow at the horizon; `grey` makes
// it overcast.
void day_sky(Canvas& c, int horizon, bool grey = false);
// Night sky with stars and, optionally, the green and violet northern lights.
void night_sky(Canvas& c, int horizon, uint32_t seed, bool aurora);
// A ridge of hills or mountains across the canvas, filled down to the bottom; the ridge line
// is base - height * noise. Snowcaps whiten the upper part.
void ridge(Canvas& c, double base, double height, double scale, uint32_t seed, const Ramp& ramp,
           bool snowcaps);
// Snow from the horizon down, bluish and darker far away, bright in front, with drifts.
void snow_ground(Canvas& c, int horizon, uint32_t seed);
// Trodden paths from a hub to every exit of the room.
void paths(Canvas& c, int horizon, Exits e, Pt hub, uint32_t seed);
// A trodden path along a smooth curve through `line`, `half` its half-width at each point
// (wider nearer the viewer). `rims` adds a shadow under its lower edge, for open snow.
void trail(Canvas& c, int horizon, const std::vector<Pt>& line, const std::vector<double>& half,
           uint32_t seed, bool rims = false);
// Footprints of a walker or a bear along a line.
void footprints(Canvas& c, Pt from, Pt to, int count, bool bear);

void pine(Canvas& c, double x, double base, double height, uint32_t seed, bool outlined = true);
void bare_tree(Canvas& c, double x, double base, double height, uint32_t seed);

enum class Neckwear { none, scarf, tie };
void snowman(Canvas& c, double x, double base, double scale, Neckwear neck, bool hat, Rgba accent,
             bool mirrored = false);
void polar_bear(Canvas& c, double x, double base, double scale, bool facing_left,
                bool eating = false);
// The robot sits on a crate, his rod out to the right; the line drops to `float_at`.
void robot_fishing(Canvas& c, double x, double base, Pt float_at);
void elf_with_staff(Canvas& c, double x, double base);
void santa_at_desk(Canvas& c, double x, double base);

// A log cabin seen from the front: walls, snowy roof, lit window(s), door, chimney. Santa's
// own house has a wreath on the door and coloured lights along the eaves.
void cabin(Canvas& c, int x, int y, int w, int h, bool door, bool chimney, int windows,
           bool santas = false);
// The buildings by the paths, seen from the south-east as the path comes to them: the gable
// wall `front` wide from x, the east wall with the door receding `side` pixels towards the
// horizon; walls `h` high standing on `bottom`.
// The tool shed: grey weathered boards, no window, its door padlocked.
void tool_shed(Canvas& c, int x, int bottom, int front, int side, int h, int horizon);
// The smokehouse: boards blackened by smoke on a stone footing, a steep roof, a big stone
// chimney outside the wall and no window; its door is barred with nailed boards.
void smokehouse(Canvas& c, int x, int bottom, int front, int side, int h, int horizon);
void smoke(Canvas& c, double x, double y, double height, uint32_t seed);
void fish(Canvas& c, double x, double y, double len, bool smoked, bool facing_left);
void flower(Canvas& c, int x, int y, Rgba petal);
void star(Canvas& c, int x, int y, Rgba col, int size);

// Wooden planks filling a rectangle (walls, floors, tables), shaded along `ramp`.
void planks(Canvas& c, int x, int y, int w, int h, int plank, bool vertical, uint32_t seed,
            double lift = 0.0, const Ramp& ramp = ramps::wood);
// Laid stones filling a rectangle (chimneys, fireplaces, footings).
void rock(Canvas& c, int x, int y, int w, int h, uint32_t seed, double lift = 0.0);
// Natural rock filling a rectangle (cliffs, cave walls): broad slabs of uneven size and
// bedding, lit from the upper left, split by wandering cracks that come and go.
void crag(Canvas& c, int x, int y, int w, int h, uint32_t seed, double lift = 0.0);
// The bones of an eaten fish lying on the ground: skull, spine with curved ribs, tail.
void fish_bones(Canvas& c, double x, double y, double len, Rgba bone, bool facing_left);

}  // namespace mediagen
