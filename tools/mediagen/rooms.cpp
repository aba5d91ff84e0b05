// The sixteen room pictures, 210 x 180 each, one function per room, as the room's texts
// describe it. Outdoor rooms show a trodden path towards each of the room's exits.
#include <algorithm>
#include <cmath>

#include "media.h"
#include "scenery.h"

namespace mediagen {

namespace {

constexpr int W = 210, H = 180;

// Darkens the picture towards its corners with a dithered shadow, as a lamp-lit room looks.
void vignette(Canvas& c, double cx, double cy, double radius, double strength) {
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      double d = std::hypot((x - cx) / radius, (y - cy) / radius);
      double a = std::clamp((d - 0.6) * strength, 0.0, 0.85);
      if (a > bayer(x, y)) {
        Rgba p = c.get(x, y);
        c.set(x, y, Rgba{uint8_t(p.r * 0.62), uint8_t(p.g * 0.6), uint8_t(p.b * 0.72), 255});
      }
    }
}

// Warm lamp light: brightens pixels near a point with the same dithering.
void glow(Canvas& c, double cx, double cy, double radius, double strength) {
  for (int y = int(cy - radius); y <= int(cy + radius); ++y)
    for (int x = int(cx - radius); x <= int(cx + radius); ++x) {
      if (!c.inside(x, y)) continue;
      double d = std::hypot(x - cx, y - cy) / radius;
      if (d >= 1) continue;
      if ((1 - d) * strength > bayer(x, y)) {
        Rgba p = c.get(x, y);
        c.set(x, y,
              Rgba{uint8_t(std::min(255, p.r + 40)), uint8_t(std::min(255, p.g + 26)),
                   uint8_t(std::min(255, p.b + 6)), 255});
      }
    }
}

// A cliff of stones inside a polygon, with snow lying along its top edge and its ledges.
void cliff(Canvas& c, const std::vector<Pt>& outline, uint32_t seed, double lift) {
  Canvas L(c.width(), c.height());
  Canvas stones(c.width(), c.height());
  crag(stones, 0, 0, c.width(), c.height(), seed, lift);
  L.poly(outline, [&](int x, int y) { return stones.get(x, y); });
  // Snow on every exposed top: a few pixels under each transparent-to-rock edge.
  for (int x = 0; x < L.width(); ++x) {
    int depth = 0;
    for (int y = 0; y < L.height(); ++y) {
      if (L.get(x, y).a == 0) {
        depth = 0;
        continue;
      }
      int cap = 3 + int(3 * noise2(x * 0.2, y * 0.1, seed + 3));
      if (depth < cap)
        L.set(x, y, depth == 0 ? pal::white : depth < cap - 1 ? pal::snow4 : pal::snow2);
      else if (depth == cap && bayer(x, y) < 0.5)
        L.set(x, y, pal::snow1);
      ++depth;
    }
  }
  L.outline(pal::stone0);
  c.blit(L, 0, 0);
}

// Logs stacked end-on in a pyramid of `base` logs, snow on every log's top.
void woodpile(Canvas& c, double x, double y, int base) {
  for (int r = 0; r < base - 1; ++r)
    for (int k = 0; k < base - r; ++k) {
      double lx = x + k * 7 + r * 3.5, ly = y - r * 6;
      c.disc(lx, ly, 3.4, pal::wood1);
      c.disc(lx, ly, 2.4, pal::wood3);
      c.set(int(lx), int(ly), pal::wood2);
      c.ellipse(lx, ly - 3.2, 2.8, 1.1, pal::snow4);
    }
}

void outdoor(Canvas& c, int horizon, uint32_t seed, bool grey = false) {
  day_sky(c, horizon, grey);
  const Ramp far{pal::sky3, pal::sky4, pal::sky5, pal::snow3};
  const Ramp nearer{pal::snow1, pal::snow2, pal::snow3, pal::snow4};
  ridge(c, horizon + 2, 34, 40, seed, far, true);
  ridge(c, horizon + 4, 14, 22, seed + 1, nearer, false);
  snow_ground(c, horizon, seed + 2);
}

Canvas room_shed() {
  // The tool shed from inside: plank walls, the open cupboard full of tools, the door east.
  Canvas c(W, H);
  planks(c, 0, 0, W, 132, 9, true, 101, -0.05);
  planks(c, 0, 132, W, 48, 7, false, 102, 0.05);
  c.hline(0, W - 1, 132, pal::wood0);
  c.hline(0, W - 1, 133, pal::wood1);
  // Small window high up with snow outside.
  c.rect(118, 18, 26, 20, vgrad(ramps::day_sky, 14, 40));
  c.rect(118, 32, 26, 6, pal::snow4);
  c.frame(116, 16, 30, 24, pal::wood0);
  c.vline(131, 17, 38, pal::wood1);
  // Cupboard: body, dark inside, shelves with tools, both doors swung open.
  const int bx = 28, by = 26, bw = 66, bh = 104;
  c.rect(bx - 4, by - 4, bw + 8, bh + 8, pal::wood1);
  c.rect(bx, by, bw, bh, vgrad(Ramp{pal::wood0, pal::wood1}, by, by + bh));
  for (int s = 1; s < 4; ++s) {
    int sy = by + s * bh / 4;
    c.rect(bx, sy - 2, bw, 3, pal::wood3);
    c.hline(bx, bx + bw - 1, sy + 1, pal::wood0);
  }
  c.poly({{bx - 4.0, by - 4.0},
          {bx - 20.0, by + 4.0},
          {bx - 20.0, by + bh - 4.0},
          {bx - 4.0, by + bh + 4.0}},
         hgrad(ramps::wood, bx - 22, bx + 8));
  c.poly({{bx + bw + 4.0, by - 4.0},
          {bx + bw + 18.0, by + 5.0},
          {bx + bw + 18.0, by + bh - 5.0},
          {bx + bw + 4.0, by + bh + 4.0}},
         hgrad(ramps::wood, bx + bw + 24, bx + bw - 8));
  c.rect(bx - 16, by + bh / 2 - 4, 2, 8, pal::gold2);
  c.rect(bx + bw + 13, by + bh / 2 - 4, 2, 8, pal::gold2);
  // Top shelf: paint tins.
  for (int i = 0; i < 3; ++i) {
    int tx = bx + 6 + i * 20;
    c.cylinder(tx, by + 10, 12, 14, i == 1 ? ramps::red : (i ? ramps::green : ramps::metal));
    c.rect(tx, by + 10, 12, 2, pal::metal3);
  }
  // Second shelf: hammer and wrench.
  int s2 = by + bh / 4 + bh / 4 - 3;
  c.rect(bx + 8, s2 - 4, 22, 3, pal::wood3);
  c.rect(bx + 6, s2 - 9, 6, 9, pal::metal2);
  c.rect(bx + 6, s2 - 9, 6, 2, pal::metal4);
  c.thick_line(bx + 38, s2 - 3, bx + 58, s2 - 9, 2.5, pal::metal3);
  c.disc(bx + 58, s2 - 10, 3.5, pal::metal3);
  c.disc(bx + 59, s2 - 11, 1.5, pal::wood0);
  // Third shelf: a coil of rope and a saw.
  int s3 = by + 3 * bh / 4 - 3;
  c.ellipse(bx + 16, s3 - 7, 10, 6, pal::straw0);
  c.ellipse(bx + 16, s3 - 7, 5, 3, pal::wood0);
  c.ellipse(bx + 15, s3 - 8, 9, 5,
            [](int x, int y) { return (x + y) % 3 ? pal::straw1 : pal::straw0; });
  c.ellipse(bx + 16, s3 - 7, 4, 2, pal::wood0);
  c.poly(
      {{bx + 32.0, s3 - 12.0}, {bx + 62.0, s3 - 6.0}, {bx + 62.0, s3 - 1.0}, {bx + 32.0, s3 - 4.0}},
      vgrad(ramps::metal, s3 - 12, s3));
  for (int k = 0; k < 10; ++k) c.set(bx + 34 + k * 3, s3 - 4 + (k * 3) / 10, pal::metal0);
  c.rect(bx + 26, s3 - 12, 7, 9, pal::red2);
  // Bottom: a toolbox.
  c.cylinder(bx + 12, by + bh - 14, 40, 14, ramps::red, true);
  c.rect(bx + 26, by + bh - 18, 12, 3, pal::metal2);
  // The door east, ajar, with daylight and snow beyond.
  const int dx = 160, dy = 40, dw = 36, dh = 93;
  c.rect(dx - 4, dy - 4, dw + 8, dh + 4, pal::wood0);
  c.rect(dx, dy, dw, dh, vgrad(ramps::day_sky, dy - 10, dy + 50));
  c.rect(dx, dy + 52, dw, dh - 52, vgrad(ramps::snow_hi, dy + 52, dy + dh));
  pine(c, dx + 26, dy + 60, 28, 3);
  c.poly({{double(dx + dw), double(dy)},
          {dx + dw - 14.0, dy + 8.0},
          {dx + dw - 14.0, dy + dh + 6.0},
          {double(dx + dw), double(dy + dh)}},
         hgrad(ramps::wood, dx + dw - 18, dx + dw + 4));
  c.rect(dx + dw - 12, dy + 48, 2, 4, pal::gold2);
  // Light from the door spills onto the floor.
  c.poly({{double(dx), double(dy + dh)},
          {double(dx + dw - 14), double(dy + dh + 4)},
          {dx - 10.0, 180.0},
          {dx - 50.0, 180.0}},
         [](int x, int y) { return bayer(x, y) < 0.35 ? pal::wood4 : kClear; });
  vignette(c, 100, 80, 130, 1.2);
  return c;
}

Canvas room_pond() {
  // The tool shed to the west with the pond right beside it, and the sad robot fishing there.
  // The path comes up from the south to the shed's door.
  Canvas c(W, H);
  outdoor(c, 66, 201);
  pine(c, 170, 84, 34, 205);
  pine(c, 190, 92, 48, 206);
  pine(c, 206, 100, 52, 207);
  tool_shed(c, 0, 102, 28, 40, 34, 66);
  trail(c, 66, {{52, 184}, {48, 156}, {42, 126}, {39, 108}, {39, 102}}, {17, 14, 9, 6, 5}, 202);
  // The pond: open dark water inside a rim of ice, a few steps east of the shed.
  const double px = 140, py = 118;
  c.ellipse(px, py, 50, 17, vgrad(ramps::ice, py - 17, py + 17));
  c.ellipse(px, py + 1, 44, 13, [=](int x, int y) {
    Rgba w = ramp_at(ramps::water, 0.2 + (y - py + 12) * 0.04, x, y);
    if ((y % 5 == 0) && ((x / 7 + y) % 3 == 0)) w = pal::water2;
    return w;
  });
  // Light on the water: a few short glints.
  const int glints[][3] = {{112, 117, 110}, {156, 163, 112}, {170, 175, 121}, {124, 127, 126}};
  for (const auto& g : glints) c.hline(g[0], g[1], g[2], pal::ice1);
  robot_fishing(c, 88, 150, {146, 119});
  Rng rng(209);
  c.snowfall(rng, 70, 0, 0, W, H);
  return c;
}

Canvas room_den() {
  // Inside the cave: the bear's bed of straw, lit by glowing ice crystals; the tunnel east.
  Canvas c(W, H);
  crag(c, 0, 0, W, H, 301, -0.12);
  // The chamber: a lighter floor and back wall.
  c.ellipse(100, 160, 130, 70, [](int x, int y) {
    return ramp_at(ramps::stone,
                   0.5 + (y - 110) * 0.006 + (noise2(x * 0.2, y * 0.3, 7) - 0.5) * 0.4, x, y);
  });
  // Tunnel to the east, lighter at its far end.
  // The tunnel east: an arch into the rock, dark, with daylight at its far end.
  auto arch = [&](double cx, double top, double bottom, double hw, const Shader& sh) {
    c.ellipse(cx, top + hw, hw, hw, sh);
    c.rect(int(cx - hw), int(top + hw), int(2 * hw) + 1, int(bottom - top - hw), sh);
  };
  arch(182, 60, 134, 25, solid(pal::stone0));
  arch(183, 63, 134, 22, vgrad(Ramp{pal::ink, pal::stone0}, 60, 134));
  arch(188, 86, 124, 10, vgrad(Ramp{pal::stone0, pal::stone1, pal::snow0}, 86, 124));
  arch(189, 96, 121, 5, vgrad(Ramp{pal::snow1, pal::snow2, pal::snow3}, 96, 121));
  c.poly({{160, 134}, {205, 134}, {195, 121}, {182, 121}},
         vgrad(Ramp{pal::stone1, pal::stone2}, 121, 134));
  // Glowing crystals on the walls.
  auto crystal = [&](double x, double y, double h, double lean) {
    c.poly({{x - 3, y}, {x + lean, y - h}, {x + 3, y}}, hgrad(ramps::ice, x - 3, x + 4));
    c.line(int(x), int(y - 1), int(x + lean * 0.8), int(y - h + 2), pal::snow4);
  };
  for (double cx : {20.0, 40.0})
    for (int k = 0; k < 4; ++k) crystal(cx + k * 5, 60 + (k % 2) * 4, 10 + (k * 7) % 9, k - 1.5);
  for (int k = 0; k < 5; ++k) crystal(120 + k * 6, 18 + (k % 2) * 3, 9 + (k * 5) % 7, -k + 2.0);
  glow(c, 35, 55, 45, 0.5);
  glow(c, 132, 14, 40, 0.45);
  for (int k = 0; k < 8; ++k) c.set(20 + k * 9, 40 + (k * 13) % 30, pal::cyan);
  // The bed of straw with a hollow where the bear sleeps.
  c.ellipse(84, 142, 56, 17, pal::straw0);
  c.ellipse(84, 140, 52, 14, [](int x, int y) {
    double n = noise2(x * 0.5, y * 1.5, 11);
    return ramp_at(Ramp{pal::wood2, pal::straw0, pal::straw1, pal::gold3}, 0.3 + n * 0.7, x, y);
  });
  c.ellipse(86, 141, 30, 7, [](int x, int y) {
    return ramp_at(Ramp{pal::wood1, pal::straw0, pal::straw1}, 0.2 + (y - 134) * 0.08, x, y);
  });
  Rng rng(303);
  for (int i = 0; i < 40; ++i) {
    int x = rng.range(34, 136), y = rng.range(128, 156);
    int dx = rng.range(-4, 4);
    c.line(x, y, x + dx, y - 2, i % 2 ? pal::gold3 : pal::straw1);
  }
  // Bones and a fish skeleton by the bed.
  c.thick_line(150, 160, 166, 156, 2.2, pal::snow4);
  c.disc(150, 160, 2.2, pal::snow4);
  c.disc(166, 156, 2.2, pal::snow4);
  c.line(150, 162, 166, 158, pal::snow1);
  fish_bones(c, 35, 166, 36, pal::stone0, true);
  fish_bones(c, 34, 165, 36, pal::snow4, true);
  // Stalactites along the top.
  for (int k = 0; k < 12; ++k) {
    double x = 8 + k * 17 + (k * 7) % 6;
    c.poly({{x - 4, 0}, {x + 4, 0}, {x, 8.0 + (k * 11) % 14}}, hgrad(ramps::stone, x - 4, x + 6));
  }
  vignette(c, 90, 100, 120, 1.0);
  return c;
}

Canvas room_cave_mouth() {
  // The mouth of a deep cave in the cliff along the west side, the cave going on west into
  // the rock; the polar bear in front of it, enjoying a fish; the path back runs south.
  Canvas c(W, H);
  outdoor(c, 70, 401);
  // The cliff face runs from the near left corner back towards the horizon, so its face
  // looks east, at the path.
  auto foot = [](double x) { return 150 - x * 0.48; };  // where the face meets the snow
  cliff(c,
        {{-1, -1},
         {40, 4},
         {86, 18},
         {128, 38},
         {158, 58},
         {166, 72},
         {166, foot(166) + 2},
         {-1, foot(-1) + 2}},
        402, 0.08);
  // The mouth, seen at a slant: its near jamb tall, its far jamb lower, the arch between.
  const double x0 = 34, x1 = 104, h0 = 76, h1 = 50;
  auto top_at = [&](double x) {
    double u = (x - x0) / (x1 - x0);
    return foot(x) - (h0 + (h1 - h0) * u) * (0.7 + 0.3 * std::sqrt(std::sin(u * 3.14159)));
  };
  {
    Canvas L(W, H);
    for (int x = int(x0); x <= int(x1); ++x)
      for (int y = int(top_at(x)); y <= int(foot(x)); ++y) {
        // Darkest on the near side, where the passage turns away west into the rock.
        double t =
            0.15 + 0.55 * (x - x0) / (x1 - x0) - 0.3 * (y - top_at(x)) / (foot(x) - top_at(x));
        L.set(x, y, ramp_at(Ramp{pal::ink, pal::stone0, pal::stone1, pal::stone2}, t, x, y));
      }
    // The far jamb's thickness, lit from the east, shows how deep the rock is.
    for (int x = int(x1) - 7; x <= int(x1); ++x)
      for (int y = int(top_at(x)) + 2; y <= int(foot(x)); ++y)
        L.set(x, y, ramp_at(ramps::stone, 0.35 + (x - x1 + 7) * 0.06, x, y));
    L.outline(pal::stone0);
    c.blit(L, 0, 0);
  }
  // Icicles hanging from the arch.
  for (int k = 0; k < 8; ++k) {
    double ix = x0 + 6 + k * (x1 - x0 - 12) / 7.0, iy = top_at(ix) + 1;
    c.poly({{ix - 2, iy - 2}, {ix + 2, iy - 2}, {ix, iy + 3 + (k * 5) % 4}},
           hgrad(ramps::ice, ix - 2, ix + 2));
  }
  // Snow blown into the threshold along the foot of the face.
  c.poly(
      {{x0 - 8, foot(x0 - 8) + 3},
       {x1 + 10, foot(x1 + 10) + 3},
       {x1 + 10, foot(x1 + 10) - 2},
       {x0 - 8, foot(x0 - 8) - 3}},
      [](int x, int y) { return ramp_at(ramps::snow_hi, 0.55 + (bayer(x, y) - 0.5) * 0.3, x, y); });
  pine(c, 196, 102, 44, 405);
  pine(c, 180, 84, 26, 406);
  trail(c, 70, {{132, 184}, {128, 160}, {112, 142}, {90, 130}, {72, 128}}, {18, 15, 11, 8, 7}, 404);
  footprints(c, {130, 178}, {96, 134}, 8, false);
  polar_bear(c, 142, 150, 0.9, true, true);
  Rng rng(409);
  c.snowfall(rng, 60, 0, 0, W, H);
  return c;
}

Canvas room_garden() {
  // Santa's flower garden, flowers blooming through the snow inside a picket fence. His house
  // lies south, so it stands in front, seen from behind: roof, chimney and upper windows. The
  // path goes east, and south round the house.
  Canvas c(W, H);
  outdoor(c, 62, 501);
  pine(c, 40, 84, 30, 506);
  pine(c, 186, 90, 44, 507);
  // Wooden picket fence along the garden's far (north) side: two rails, pointed pickets,
  // snow on every point and along the top rail.
  {
    Canvas L(W, H);
    L.rect(0, 89, W, 3, pal::wood2);
    L.rect(0, 98, W, 3, pal::wood2);
    for (int x = 3; x < W; x += 8)
      L.poly({{x + 0.0, 103}, {x + 5.0, 103}, {x + 5.0, 85}, {x + 2.5, 82}, {x + 0.0, 85}},
             hgrad(Ramp{pal::wood2, pal::wood3, pal::wood4}, x + 6, x - 1));
    L.outline(pal::wood0);
    for (int x = 3; x < W; x += 8) {
      L.rect(x, 83, 6, 2, pal::white);
      L.set(x + 2, 82, pal::white);
    }
    L.hline(0, W - 1, 89, pal::snow4);
    c.blit(L, 0, 0);
  }
  trail(c, 62, {{W + 4.0, 112}, {170, 116}, {148, 126}, {140, 150}, {146, 182}}, {7, 8, 11, 15, 19},
        502);
  // Flower beds: clumps of green with blossoms, keeping the path clear.
  Rng rng(503);
  const Rgba colours[] = {pal::red3, pal::pink, pal::gold3, pal::violet, pal::red2, pal::white};
  // The beds keep to the open snow between the fence, the path and the house's roof.
  const Pt beds[] = {{14, 112},  {44, 110},  {76, 112},  {106, 110}, {188, 124}, {20, 124},
                     {98, 122},  {124, 120}, {130, 106}, {194, 144}, {178, 164}, {120, 132},
                     {170, 142}, {198, 172}, {110, 148}, {170, 106}, {150, 110}, {64, 104}};
  for (int i = 0; i < 18; ++i) {
    const Pt& bed = beds[i];
    double scale = 0.6 + (bed.y - 100) / 90.0;
    c.ellipse(bed.x, bed.y + 2, 9 * scale, 3 * scale, [](int x, int y) {
      return ramp_at(ramps::green, 0.2 + 0.6 * bayer(x * 3, y), x, y);
    });
    Rgba col = colours[i % 6];
    int n = 4 + int(4 * scale);
    for (int k = 0; k < n; ++k) {
      int fx = int(bed.x + rng.range(-8.0, 8.0) * scale),
          fy = int(bed.y + rng.range(-3.0, 2.0) * scale);
      flower(c, fx, fy, k % 3 == 0 ? colours[(i + 2) % 6] : col);
      if (scale > 1.1) {
        c.set(fx - 1, fy - 1, col);
        c.set(fx + 1, fy + 1, col);
      }
    }
  }
  // Santa's house in front, south of the garden: its whole snowy roof, chimney, lights and
  // lit windows; only the foot of its wall passes under the picture's lower edge.
  cabin(c, 6, 140, 112, 44, false, true, 2, true);
  smoke(c, 103, 104, 34, 3);
  Rng snow(509);
  c.snowfall(snow, 50, 0, 0, W, H);
  return c;
}

Canvas room_signpost() {
  // The crossroads with the North Pole's striped pole, its signs, and a bear's tracks.
  Canvas c(W, H);
  outdoor(c, 66, 601);
  paths(c, 66, Exits{true, true, true, true}, {104, 128}, 602);
  footprints(c, {-4, 168}, {210, 100}, 16, true);
  pine(c, 20, 104, 50, 603);
  pine(c, 192, 96, 42, 604);
  pine(c, 170, 80, 24, 605);
  // The pole: red and white spiral stripes, shaded as a cylinder, with a golden ball.
  const int px = 126, top = 26, bottom = 134, pw = 9;
  for (int y = top; y < bottom; ++y)
    for (int x = px; x < px + pw; ++x) {
      bool red = ((y + (x - px) / 2) / 5) % 2 == 0;
      double n = 2.0 * (x + 0.5 - px) / pw - 1;
      double t = 0.15 + 0.8 * (-0.6 * n + 0.8 * std::sqrt(std::max(0.0, 1 - n * n)));
      c.set(x, y, ramp_at(red ? ramps::red : ramps::snow_hi, t, x, y));
    }
  c.frame(px - 1, top, pw + 2, bottom - top, pal::ink);
  c.ball(px + pw / 2.0, top - 5, 7, 7, ramps::gold, 0.1);
  c.ellipse(px + pw / 2.0, bottom, 12, 3, pal::snow1);
  // Two arrow boards.
  auto board = [&](int x, int y, int w, bool left, const char* text) {
    std::vector<Pt> pts = left ? std::vector<Pt>{{x + 0.0, y + 6.0},
                                                 {x + 7.0, y - 1.0},
                                                 {x + w + 0.0, y - 1.0},
                                                 {x + w + 0.0, y + 13.0},
                                                 {x + 7.0, y + 13.0}}
                               : std::vector<Pt>{{x + 0.0, y - 1.0},
                                                 {x + w - 7.0, y - 1.0},
                                                 {x + w + 0.0, y + 6.0},
                                                 {x + w - 7.0, y + 13.0},
                                                 {x + 0.0, y + 13.0}};
    Canvas L(W, H);
    L.poly(pts, [](int xx, int yy) {
      return ramp_at(ramps::wood, 0.6 + (noise2(xx * 0.1, yy * 0.8, 9) - 0.5) * 0.5, xx, yy);
    });
    L.outline(pal::ink);
    c.blit(L, 0, 0);
    c.hline(x + 3, x + w - 3, y - 1, pal::snow4);
    c.text(x + (w - Canvas::text_width(text)) / 2 + 1, y + 3, text, pal::snow4);
  };
  // The North Pole is north, up the path: its board points straight up, an arrow over the
  // words.
  {
    const int bx = px + pw + 1, by = 32, bw = 60;
    Canvas L(W, H);
    L.poly({{bx + 0.0, by + 10.0},
            {bx + bw / 2.0, by - 4.0},
            {bx + bw + 0.0, by + 10.0},
            {bx + bw + 0.0, by + 24.0},
            {bx + 0.0, by + 24.0}},
           [](int xx, int yy) {
             return ramp_at(ramps::wood, 0.6 + (noise2(xx * 0.1, yy * 0.8, 9) - 0.5) * 0.5, xx, yy);
           });
    L.outline(pal::ink);
    c.blit(L, 0, 0);
    c.poly({{bx + bw / 2.0 - 5, by + 8.0},
            {bx + bw / 2.0 + 0.5, by + 1.0},
            {bx + bw / 2.0 + 6, by + 8.0}},
           pal::snow4);
    c.rect(bx + bw / 2 - 1, by + 8, 3, 4, pal::snow4);
    c.text(bx + (bw - Canvas::text_width("POLO NORD")) / 2 + 1, by + 14, "POLO NORD", pal::snow4);
  }
  board(px - 56, 58, 56, true, "CASA B.N.");
  board(px + pw + 1, 76, 50, false, "GROTTA");
  Rng rng(609);
  c.snowfall(rng, 60, 0, 0, W, H);
  return c;
}

Canvas room_snowfield() {
  // Nothing but white snow, and luckily a path through it from west to east, trodden deep and
  // marked with poles so nobody strays off it.
  Canvas c(W, H);
  outdoor(c, 84, 701);
  for (int i = 0; i < 6; ++i) pine(c, 14 + i * 7.0 + (i % 2) * 3, 86 + (i % 2), 12, 710 + i, false);
  pine(c, 176, 88, 14, 720, false);
  pine(c, 184, 90, 18, 721, false);
  const std::vector<Pt> line{{-10, 122}, {50, 138}, {110, 144}, {168, 134}, {W + 10.0, 116}};
  trail(c, 84, line, {11, 14, 16, 14, 11}, 702);
  // Walkers' prints along it, and a snow-capped boulder off the path.
  footprints(c, {-6, 124}, {50, 140}, 7, false);
  footprints(c, {60, 142}, {160, 138}, 11, false);
  footprints(c, {168, 136}, {214, 118}, 5, false);
  {
    Canvas boulder(W, H);
    boulder.ball(170, 160, 17, 10, ramps::stone, 0.15);
    boulder.ellipse(167, 153, 13, 4, [](int x, int y) {
      return ramp_at(ramps::snow_hi, 0.9 - (y - 150) * 0.08, x, y);
    });
    boulder.outline(pal::stone0);
    c.ellipse(174, 170, 22, 3,
              [](int x, int y) { return bayer(x, y) < 0.5 ? pal::snow2 : kClear; });
    c.blit(boulder, 0, 0);
  }
  // Marker poles along the far side of the path, red-tipped.
  const double poles[][3] = {
      {14, 118, 15}, {62, 132, 18}, {118, 136, 19}, {170, 127, 17}, {204, 112, 14}};
  for (const auto& p : poles) {
    int x = int(p[0]), base = int(p[1]), h = int(p[2]);
    c.vline(x, base - h, base, pal::wood2);
    c.vline(x + 1, base - h, base, pal::wood1);
    c.rect(x, base - h, 2, h / 3, pal::red2);
    c.ellipse(x + 0.5, base + 0.5, 2.5, 1, pal::snow1);
  }
  // Soft snow drifts in front, each a low mound lit from the left with a blue shadow.
  for (int i = 0; i < 3; ++i) {
    double x = 24 + i * 80 + (i % 2) * 10, y = 168 + (i % 2) * 6;
    c.ellipse(x + 5, y + 3, 34, 5,
              [](int px, int py) { return bayer(px, py) < 0.5 ? pal::snow2 : kClear; });
    c.ball(x, y, 34, 9, ramps::snow_hi, 0.1);
  }
  Rng rng(709);
  c.snowfall(rng, 140, 0, 0, W, H);
  return c;
}

Canvas room_beside_cave() {
  // The path runs beside a rocky hill; the cave opens to the north.
  Canvas c(W, H);
  outdoor(c, 72, 801);
  // Rocky hill along the top-right with the cave opening up the path.
  cliff(c,
        {{40, 102},
         {52, 60},
         {78, 34},
         {104, 22},
         {140, 12},
         {176, 18},
         {W + 1, 30},
         {W + 1, 108},
         {160, 104}},
        802, 0.05);
  c.ellipse(120, 76, 22, 26, vgrad(Ramp{pal::ink, pal::stone0, pal::stone1}, 50, 100));
  c.rect(98, 76, 45, 26, pal::stone0);
  c.ellipse(120, 102, 24, 3, pal::snow1);
  paths(c, 72, Exits{false, false, true, true}, {110, 140}, 803);
  // The path up to the cave.
  c.poly({{98, 140}, {122, 140}, {130, 103}, {112, 103}}, [](int x, int y) {
    return ramp_at(Ramp{pal::snow0, pal::snow1, pal::snow2},
                   0.3 + (y - 100) * 0.012 + (noise2(x * 0.2, y * 0.2, 8) - 0.5) * 0.4, x, y);
  });
  pine(c, 22, 118, 56, 804);
  pine(c, 190, 150, 40, 805);
  Rng rng(809);
  c.snowfall(rng, 60, 0, 0, W, H);
  return c;
}

Canvas room_study() {
  // Santa's study, seen from its south door (the doorway frames the picture): he sits at his
  // desk, anxious about his licence; the front door north opens on the garden.
  Canvas c(W, H);
  // Green striped wallpaper, dark panelling below it, a light floor of narrow boards: three
  // woods that keep apart from the desk and from each other.
  c.rect(0, 0, W, 100, [](int x, int y) {
    bool stripe = (x / 6) % 3 == 0;
    return ramp_at(ramps::pine, stripe ? 0.62 : 0.38 + (y % 4 == 0) * 0.1, x, y);
  });
  for (int x = 4; x < W; x += 18)
    for (int y = 10; y < 94; y += 16) c.set(x + (y / 16 % 2) * 9, y, pal::gold1);
  planks(c, 0, 100, W, 26, 12, true, 801, -0.3);
  c.rect(0, 98, W, 3, pal::wood3);
  c.hline(0, W - 1, 98, pal::wood4);
  planks(c, 0, 126, W, 54, 5, false, 802, 0.28);
  c.hline(0, W - 1, 126, pal::wood0);
  // A rug before the desk: red with a gold border.
  c.poly({{44, 150}, {166, 150}, {186, 180}, {24, 180}}, [](int x, int y) {
    return ramp_at(ramps::red, 0.35 + (((x / 4 + y / 3) % 4) == 0) * 0.3, x, y);
  });
  c.poly({{48, 153}, {162, 153}, {180, 181}, {30, 181}},
         [](int x, int y) { return y == 153 ? pal::gold2 : kClear; });
  // The front door north, in the back wall: panelled, a small window with the snowy garden
  // and its fence beyond, a brass knob.
  const int dx = 16, dy = 30, dw = 38, dh = 96;
  c.rect(dx - 5, dy - 5, dw + 10, dh + 5, pal::wood3);
  c.frame(dx - 5, dy - 5, dw + 10, dh + 5, pal::wood1);
  planks(c, dx, dy, dw, dh, 19, true, 805, -0.05);
  c.rect(dx + 8, dy + 8, dw - 16, 22, vgrad(ramps::night_sky, dy + 8, dy + 30));
  c.rect(dx + 8, dy + 22, dw - 16, 8, pal::snow4);
  for (int x = dx + 9; x < dx + dw - 8; x += 4) c.vline(x, dy + 18, dy + 23, pal::wood3);
  c.frame(dx + 7, dy + 7, dw - 14, 24, pal::wood1);
  c.vline(dx + dw / 2, dy + 8, dy + 29, pal::wood1);
  for (int k = 0; k < 2; ++k) c.frame(dx + 6, dy + 40 + k * 26, dw - 12, 20, pal::wood1);
  c.disc(dx + dw - 6, dy + 56, 2, pal::gold2);
  c.set(dx + dw - 7, dy + 55, pal::gold4);
  // Window with night snow and a star, high on the wall behind him.
  c.rect(82, 12, 48, 34, vgrad(ramps::night_sky, 12, 46));
  c.rect(82, 38, 48, 8, vgrad(ramps::snow_hi, 38, 46));
  star(c, 94, 20, pal::gold3, 2);
  Rng rng(809);
  c.snowfall(rng, 14, 82, 12, 48, 26);
  c.frame(80, 10, 52, 38, pal::wood1);
  c.frame(79, 9, 54, 40, pal::wood0);
  c.vline(106, 11, 46, pal::wood1);
  c.hline(81, 130, 28, pal::wood1);
  c.rect(76, 48, 60, 4, pal::wood3);
  // Bookshelf on the right.
  c.rect(148, 14, 52, 84, pal::wood1);
  for (int s = 0; s < 3; ++s) {
    int sy = 18 + s * 26;
    c.rect(151, sy, 46, 21, pal::wood0);
    int bx = 152;
    Rng books(810 + s);
    while (bx < 194) {
      int bw = books.range(3, 6), bh = books.range(14, 20);
      const Ramp* rr[] = {&ramps::red, &ramps::green, &ramps::gold, &ramps::metal};
      c.cylinder(bx, sy + 21 - bh, bw, bh, *rr[books.range(0, 3)], false, -0.1);
      c.hline(bx, bx + bw - 1, sy + 21 - bh + 3, pal::gold3);
      bx += bw + (books.range(0, 4) == 0 ? 2 : 0);
    }
    c.rect(149, sy + 21, 50, 3, pal::wood3);
  }
  // Santa, then the desk in front of him: dark polished wood with a green leather top.
  santa_at_desk(c, 104, 116);
  const Ramp polished{pal::wood0, pal::red0, pal::wood1, pal::wood2, pal::wood3};
  c.rect(26, 112, 158, 8, vgrad(Ramp{pal::green0, pal::green1, pal::green2}, 112, 118));
  c.hline(26, 183, 112, pal::gold2);
  c.rect(26, 119, 158, 2, pal::wood0);
  planks(c, 34, 121, 142, 40, 10, true, 803, -0.05, polished);
  c.frame(33, 120, 144, 42, pal::wood0);
  for (int d = 0; d < 3; ++d) {
    c.frame(44 + d * 44, 126, 34, 14, pal::gold1);
    c.rect(58 + d * 44, 132, 6, 2, pal::gold3);
  }
  // On the desk: papers, an inkwell with a quill, a lamp.
  c.poly({{50, 112}, {74, 108}, {78, 112}, {54, 116}}, pal::snow4);
  c.line(56, 112, 70, 110, pal::stone3);
  c.line(58, 114, 72, 112, pal::stone3);
  c.rect(140, 104, 8, 8, pal::ink);
  c.line(144, 104, 152, 90, pal::white);
  c.line(145, 104, 153, 91, pal::snow2);
  c.rect(162, 98, 3, 14, pal::gold1);
  c.poly({{154, 98}, {173, 98}, {168, 86}, {159, 86}}, vgrad(ramps::green, 84, 100));
  glow(c, 163, 102, 34, 0.6);
  vignette(c, 104, 80, 130, 1.0);
  // The south doorway the player stands in: jambs and lintel round the picture, the hinges
  // of the door swung back out of sight.
  const Ramp jamb{pal::wood1, pal::wood2, pal::wood3, pal::wood4};
  c.rect(0, 0, 8, H, hgrad(jamb, 0, 10));
  c.rect(W - 8, 0, 8, H, hgrad(jamb, W + 2, W - 10));
  c.rect(0, 0, W, 7, vgrad(jamb, -2, 9));
  c.vline(8, 7, H - 1, pal::wood0);
  c.vline(W - 9, 7, H - 1, pal::wood0);
  c.hline(8, W - 9, 7, pal::wood0);
  for (int y : {34, 130}) {
    c.rect(1, y, 7, 5, pal::metal1);
    c.hline(1, 7, y, pal::metal3);
  }
  return c;
}

Canvas room_desolate() {
  // A desolate, frozen, icy expanse under a grey sky; the only way out is north.
  Canvas c(W, H);
  day_sky(c, 78, true);
  ridge(c, 80, 10, 30, 901, Ramp{pal::stone2, pal::stone3, pal::metal3, pal::snow2}, false);
  snow_ground(c, 78, 902);
  // A sheet of ice, cracked.
  c.poly({{0, 110}, {120, 100}, {W, 112}, {W, 166}, {60, 176}, {0, 160}}, [](int x, int y) {
    double n = noise2(x * 0.06, y * 0.2, 903);
    return ramp_at(ramps::ice, 0.3 + n * 0.6 + (y - 100) * 0.004, x, y);
  });
  Rng rng(904);
  for (int k = 0; k < 7; ++k) {
    double x = rng.range(20, 190), y = rng.range(110, 160);
    for (int s = 0; s < 4; ++s) {
      double nx = x + rng.range(-16, 16), ny = y + rng.range(-5, 5);
      c.line(int(x), int(y), int(nx), int(ny), pal::ice0);
      c.line(int(x), int(y) - 1, int(nx), int(ny) - 1, pal::snow4);
      x = nx;
      y = ny;
    }
  }
  // The one way out: a track trodden north over the ice, thinning to a thread at the horizon.
  trail(c, 78, {{92, 190}, {112, 164}, {102, 138}, {116, 114}, {110, 96}, {119, 84}, {121, 80}},
        {19, 15, 11, 7, 4, 2, 1}, 905);
  footprints(c, {96, 180}, {110, 160}, 4, false);
  footprints(c, {108, 156}, {103, 136}, 4, false);
  footprints(c, {104, 132}, {115, 112}, 4, false);
  // Slabs of ice pushed up through the sheet, with snow drifted against their feet.
  auto floe = [&](std::vector<Pt> pts, double shade) {
    Canvas L(W, H);
    L.poly(pts, [&](int x, int y) {
      return ramp_at(ramps::ice, shade + (noise2(x * 0.3, y * 0.3, 907) - 0.5) * 0.4, x, y);
    });
    L.outline(pal::ice0);
    c.blit(L, 0, 0);
  };
  floe({{20, 144}, {28, 128}, {38, 124}, {44, 138}, {52, 146}}, 0.6);
  floe({{150, 120}, {156, 108}, {164, 112}, {170, 122}}, 0.5);
  floe({{176, 158}, {184, 140}, {194, 136}, {204, 156}}, 0.7);
  for (const Pt& p : {Pt{36, 146}, Pt{160, 122}, Pt{190, 157}})
    c.ellipse(p.x, p.y, 16, 2.5, [](int x, int y) {
      return ramp_at(ramps::snow_hi, 0.8 + (bayer(x, y) - 0.5) * 0.3, x, y);
    });
  bare_tree(c, 40, 104, 50, 906);
  bare_tree(c, 176, 94, 26, 907);
  // Wind-driven snow: short streaks.
  for (int i = 0; i < 90; ++i) {
    int x = rng.range(0, W), y = rng.range(0, H);
    c.line(x, y, x + 3, y + 1, i % 3 ? pal::snow3 : pal::white);
  }
  return c;
}

// A smoked herring hung by its tail from a string at (x, top): forked tail up, the body
// widening to a round head at the bottom, lit from the left, with gill line, fin and eye.
void hanging_herring(Canvas& c, double x, double top, double len) {
  c.vline(int(x), int(top), int(top) + 2, pal::straw1);
  const double t0 = top + 3;
  c.poly({{x - 4, t0}, {x, t0 + 2.5}, {x + 4, t0}, {x + 1.2, t0 + 5}, {x - 1.2, t0 + 5}},
         pal::gold1);
  const double b0 = t0 + 4, blen = len - 7;
  for (int y = int(b0); y <= int(b0 + blen); ++y) {
    double u = (y - b0) / blen;
    double hw = u < 0.75 ? 1.0 + 3.0 * std::pow(u / 0.75, 0.7)
                         : 4.0 * std::sqrt(std::max(0.0, 1 - std::pow((u - 0.75) / 0.25, 2)));
    for (int px = int(std::floor(x - hw)); px <= int(std::ceil(x + hw)) - 1; ++px) {
      double across = (px + 0.5 - x) / std::max(1.0, hw);
      const Ramp& r = u > 0.72 ? Ramp{pal::wood1, pal::wood2, pal::gold0, pal::gold1}
                               : Ramp{pal::wood1, pal::gold0, pal::gold1, pal::gold2, pal::gold3};
      c.set(px, y, ramp_at(r, 0.62 - 0.42 * across, px, y));
    }
  }
  // The back fin on the right, the gill line across, the eye near the snout.
  double fy = b0 + blen * 0.35;
  c.poly({{x + 2.5, fy}, {x + 5.5, fy + 2}, {x + 3.5, fy + 6}}, pal::gold0);
  double gy = b0 + blen * 0.72;
  c.line(int(x - 3), int(gy), int(x + 2), int(gy + 1), pal::wood0);
  c.set(int(x - 2), int(b0 + blen * 0.86), pal::snow4);
  c.set(int(x - 1), int(b0 + blen * 0.86), pal::ink);
}

Canvas room_smokehouse_inside() {
  // Inside the smokehouse: a fireplace, fish hanging in the smoke, a table full of smoked fish.
  Canvas c(W, H);
  planks(c, 0, 0, W, 130, 10, true, 1001, -0.2);
  planks(c, 0, 130, W, 50, 8, false, 1002, -0.15);
  c.hline(0, W - 1, 130, pal::wood0);
  // Fireplace of stone with a hood; the fire lights the room.
  rock(c, 14, 40, 76, 92, 1003, 0.1);
  c.rect(26, 84, 52, 48, pal::ink);
  c.ellipse(52, 84, 26, 12, pal::ink);
  c.rect(8, 36, 88, 8, pal::stone3);
  c.hline(8, 95, 36, pal::stone4);
  c.rect(30, 0, 44, 36, [](int x, int y) {
    return ramp_at(ramps::stone,
                   0.35 + (noise2(x * 0.3, y * 0.3, 4) - 0.5) * 0.4 - (x - 30) * 0.008, x, y);
  });
  c.cylinder(34, 120, 36, 8, ramps::wood, true);
  c.cylinder(40, 114, 26, 7, ramps::wood, true, 0.1);
  for (int k = 0; k < 5; ++k) {
    double x = 38 + k * 7;
    double h = 18 + (k % 2) * 10 + (k == 2) * 8;
    c.poly({{x - 5, 120}, {x + 5, 120}, {x + 1, 120 - h}}, vgrad(ramps::fire, 120 - h, 122));
  }
  c.poly({{44, 120}, {60, 120}, {52, 96}},
         vgrad(Ramp{pal::fire2, pal::fire3, pal::gold4}, 96, 120));
  glow(c, 52, 110, 80, 0.55);
  // The door east, standing open: daylight and snow beyond, the boards that barred it pried
  // off and thrown on the floor.
  const int dx = 172, dy = 42, dw = 30, dh = 88;
  c.rect(dx - 4, dy - 4, dw + 8, dh + 4, pal::wood0);
  c.rect(dx - 3, dy - 3, dw + 6, 2, pal::wood3);
  c.rect(dx, dy, dw, dh, vgrad(ramps::day_sky, dy - 10, dy + 50));
  c.rect(dx, dy + 50, dw, dh - 50, vgrad(ramps::snow_hi, dy + 50, dy + dh));
  pine(c, dx + 20, dy + 58, 26, 13);
  c.poly({{double(dx + dw), double(dy)},
          {dx + dw - 12.0, dy + 7.0},
          {dx + dw - 12.0, dy + dh + 5.0},
          {double(dx + dw), double(dy + dh)}},
         hgrad(ramps::wood, dx + dw - 16, dx + dw + 4));
  c.rect(dx + dw - 10, dy + 44, 2, 4, pal::gold2);
  c.poly({{double(dx), double(dy + dh)},
          {double(dx + dw - 12), double(dy + dh + 4)},
          {dx - 6.0, 180.0},
          {dx - 40.0, 180.0}},
         [](int x, int y) { return bayer(x, y) < 0.35 ? pal::wood4 : kClear; });
  {
    Canvas L(W, H);
    L.thick_line(124, 152, 162, 145, 4, pal::wood4);
    L.thick_line(134, 163, 174, 158, 4, pal::wood3);
    L.outline(pal::wood0);
    c.blit(L, 0, 0);
    c.set(127, 151, pal::metal4);
    c.set(171, 158, pal::metal4);
  }
  // Herrings hung by the tail from two poles in the smoke: head down, forked tail up.
  for (int r = 0; r < 2; ++r) {
    int ry = 6 + r * 34;
    c.rect(98, ry, 68, 2, pal::wood1);
    c.hline(98, 165, ry, pal::wood3);
    Canvas L(W, H);
    for (int k = 0; k < 4; ++k) hanging_herring(L, 107 + k * 16 + r * 6, ry + 2, 28);
    L.outline(pal::ink);
    c.blit(L, 0, 0);
  }
  // The table, piled with smoked fish.
  c.rect(94, 104, 74, 8, vgrad(ramps::wood, 103, 112));
  c.hline(94, 167, 104, pal::wood4);
  c.cylinder(98, 112, 6, 40, ramps::wood);
  c.cylinder(158, 112, 6, 40, ramps::wood);
  c.rect(98, 140, 64, 3, pal::wood1);
  // Two wooden trays of smoked herrings, each fish outlined so it reads as a fish.
  for (int t = 0; t < 2; ++t) {
    int tx = 96 + t * 36;
    c.rect(tx, 100, 34, 4, pal::wood1);
    c.hline(tx, tx + 33, 100, pal::wood3);
    Canvas L(40, 24);
    for (int k = 0; k < 3; ++k) fish(L, 11 + (k % 2) * 14, 7 + k * 5, 20, true, (k + t) % 2);
    L.outline(pal::wood0);
    c.blit(L, tx - 2, 82);
  }
  vignette(c, 60, 100, 140, 1.1);
  return c;
}

Canvas room_smokehouse_clearing() {
  // A clearing with the smokehouse west of the path, smoke rising from its chimney; the path
  // goes on north and south.
  Canvas c(W, H);
  outdoor(c, 64, 1101);
  paths(c, 64, Exits{true, false, true, false}, {118, 132}, 1102);
  trail(c, 64, {{118, 132}, {96, 126}, {76, 118}, {64, 114}}, {11, 8, 6, 5.5}, 1106);
  smokehouse(c, 14, 116, 34, 36, 44, 64);
  smoke(c, 12, 36, 40, 5);
  woodpile(c, 71, 104, 3);
  pine(c, 170, 104, 56, 1103);
  pine(c, 196, 120, 44, 1104);
  pine(c, 150, 76, 22, 1105);
  Rng rng(1109);
  c.snowfall(rng, 60, 0, 0, W, H);
  return c;
}

Canvas room_courtyard() {
  // Behind Santa's house: its plain back, no wreath and no lights (those are on the front,
  // towards the garden), the back door leading north into it, firewood stacked by the wall.
  // The path comes out of the door and goes on east, and the snowman with the red tie stands
  // beside it, to the west.
  Canvas c(W, H);
  outdoor(c, 60, 1201);
  cabin(c, 4, 34, 110, 52, true, true, 2, false);
  smoke(c, 98, 0, 20, 7);
  woodpile(c, 84, 84, 4);
  // A broom leaning by the back door.
  c.thick_line(72, 86, 76, 62, 1.2, pal::wood3);
  c.poly({{69, 87}, {75, 87}, {73, 80}, {71, 80}}, pal::straw0);
  pine(c, 188, 100, 40, 1203);
  trail(c, 60, {{59, 88}, {64, 104}, {84, 124}, {128, 132}, {172, 127}, {W + 6.0, 120}},
        {6, 8, 11, 13, 13, 12}, 1202, true);
  // Santa's small sled, parked by the wall: slatted seat, red runners curling up in front.
  {
    Canvas L(44, 20);
    L.rect(6, 4, 30, 4, pal::wood3);
    for (int k = 0; k < 5; ++k) L.vline(8 + k * 6, 4, 7, pal::wood1);
    L.rect(10, 8, 3, 6, pal::wood2);
    L.rect(30, 8, 3, 6, pal::wood2);
    L.thick_line(4, 15, 36, 15, 2.2, pal::red2);
    L.thick_line(36, 15, 40, 11, 2.2, pal::red2);
    L.disc(40, 9, 2, pal::red3);
    L.hline(5, 35, 14, pal::red3);
    L.outline(pal::ink);
    c.blit(L, 122, 78);
  }
  snowman(c, 30, 168, 1.0, Neckwear::tie, true, pal::red2);
  Rng rng(1209);
  c.snowfall(rng, 60, 0, 0, W, H);
  return c;
}

Canvas room_pines_path() {
  // The path runs dead straight east, pines along it and, beside it, some funny snowmen.
  Canvas c(W, H);
  outdoor(c, 68, 1301);
  for (int i = 0; i < 8; ++i) pine(c, 8 + i * 28.0, 100 + (i % 2) * 2, 30 + (i % 3) * 6, 1310 + i);
  trail(c, 68, {{-10, 117}, {W / 2.0, 116}, {W + 10.0, 115}}, {13, 13, 13}, 1302, true);
  // What makes them funny: one wears a tin bucket askew, the other sunglasses.
  const double ax = 54, abase = 160, bx = 150, bbase = 172;
  snowman(c, ax, abase, 0.62, Neckwear::scarf, false, pal::green2);
  {
    Canvas L(24, 16);
    L.poly({{3, 13}, {17, 15}, {19, 4}, {8, 2}}, hgrad(ramps::metal, 2, 20));
    L.thick_line(2, 13, 18, 15.5, 2, pal::metal1);
    L.line(9, 1, 15, 0, pal::metal2);
    L.outline(pal::ink);
    c.blit(L, int(ax) - 11, int(abase) - 51);
  }
  snowman(c, bx, bbase, 0.8, Neckwear::scarf, true, pal::violet, true);
  const int gx = int(bx) - 7, gy = int(bbase) - 49;
  c.rect(gx, gy, 6, 4, pal::ink);
  c.rect(gx + 8, gy, 6, 4, pal::ink);
  c.hline(gx + 5, gx + 8, gy, pal::ink);
  c.set(gx + 1, gy + 1, pal::sky4);
  c.set(gx + 9, gy + 1, pal::sky4);
  pine(c, 12, 178, 62, 1320);
  pine(c, 204, 168, 54, 1321);
  Rng rng(1309);
  c.snowfall(rng, 70, 0, 0, W, H);
  return c;
}

// A snowman growing out of the snow like a crop, at one of four stages: 0 the top of the
// head, 1 the head, 2 down to the waist with the stick arms out, 3 grown.
void snowman_sprout(Canvas& c, double x, double ground, double scale, int stage, Rgba accent,
                    bool hat) {
  const double sunk[] = {58, 47, 25, 0};
  Canvas L(c.width(), c.height());
  snowman(L, x, ground + sunk[stage] * scale, scale, stage >= 2 ? Neckwear::scarf : Neckwear::none,
          hat, accent, int(x) % 2 == 0);
  for (int y = 0; y < std::min(c.height(), int(ground) + 1); ++y)
    for (int px = 0; px < c.width(); ++px) c.set(px, y, L.get(px, y));
  // The little mound of snow it has pushed up.
  double r = (stage == 3 ? 18 : stage == 2 ? 14 : 10) * scale;
  c.ellipse(x, ground + 0.5, r, std::max(1.0, r * 0.3), [=](int px, int py) {
    return ramp_at(ramps::snow_hi, 0.8 - (px - x) / r * 0.3, px, py);
  });
  c.hline(int(x - r * 0.8), int(x + r * 0.8), int(ground + r * 0.3) + 1, pal::snow1);
}

Canvas room_snowmen_path() {
  // The path runs on straight east past the pines; on this side of it snowmen grow like a
  // crop, in furrowed rows: some only a head out of the snow, some up to the waist with their
  // stick arms out, one already grown. No sprout wears a hat yet: only the grown one has his.
  Canvas c(W, H);
  outdoor(c, 68, 1401);
  for (int i = 0; i < 5; ++i) pine(c, 18 + i * 44.0, 88 + (i % 2) * 2, 26 + (i % 2) * 6, 1402 + i);
  trail(c, 68, {{-10, 101}, {W / 2.0, 100}, {W + 10.0, 99}}, {9, 9, 9}, 1404);
  footprints(c, {-4, 101}, {214, 99}, 22, false);
  const Rgba accents[] = {pal::red2, pal::gold2, pal::violet, pal::green2, pal::cyan, pal::pink};
  struct Row {
    double y, scale;
    int count;
  };
  const Row rows[] = {{124, 0.34, 5}, {146, 0.44, 4}, {172, 0.56, 3}};
  int n = 0;
  for (int r = 0; r < 3; ++r) {
    const Row& row = rows[r];
    // The furrow: a ridge of heaped snow with its shadow in front.
    double half = 94 + r * 6;
    c.ellipse(105, row.y + 1, half, 1.8 + r * 0.9, [](int x, int y) {
      return ramp_at(ramps::snow_hi, 0.7 + (bayer(x, y) - 0.5) * 0.2, x, y);
    });
    c.ellipse(105, row.y + 3.5 + r, half, 1.2 + r * 0.5,
              [](int x, int y) { return bayer(x, y) < 0.6 ? pal::snow1 : kClear; });
    for (int k = 0; k < row.count; ++k, ++n) {
      double x = 105 - half + 16 + (2 * half - 32) * k / (row.count - 1) + (r % 2) * 8;
      int stage = 1 + (k * 7 + r * 5) % 2;
      bool grown = r == 1 && k == 2;
      if (grown) stage = 3;
      snowman_sprout(c, x, row.y, row.scale, stage, accents[n % 6], grown);
    }
  }
  Rng rng(1409);
  c.snowfall(rng, 70, 0, 0, W, H);
  return c;
}

Canvas room_elf_clearing() {
  // A clearing where the path turns north; a very tall elf leans on his staff.
  Canvas c(W, H);
  outdoor(c, 64, 1501);
  for (int i = 0; i < 6; ++i) pine(c, 8 + i * 14.0, 80 + (i % 2) * 3, 20 + (i % 3) * 4, 1510 + i);
  pine(c, 160, 84, 28, 1520);
  pine(c, 186, 86, 34, 1521);
  paths(c, 64, Exits{true, false, false, true}, {96, 134}, 1502);
  elf_with_staff(c, 136, 158);
  pine(c, 18, 168, 64, 1530);
  pine(c, 200, 170, 58, 1531);
  Rng rng(1509);
  c.snowfall(rng, 60, 0, 0, W, H);
  return c;
}

}  // namespace

Canvas room_picture(int room) {
  switch (room) {
    case 0:
      return room_shed();
    case 1:
      return room_pond();
    case 2:
      return room_den();
    case 3:
      return room_cave_mouth();
    case 4:
      return room_garden();
    case 5:
      return room_signpost();
    case 6:
      return room_snowfield();
    case 7:
      return room_beside_cave();
    case 8:
      return room_study();
    case 9:
      return room_desolate();
    case 10:
      return room_smokehouse_inside();
    case 11:
      return room_smokehouse_clearing();
    case 12:
      return room_courtyard();
    case 13:
      return room_pines_path();
    case 14:
      return room_snowmen_path();
    default:
      return room_elf_clearing();
  }
}

}  // namespace mediagen
