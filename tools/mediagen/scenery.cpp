// The landscape and the cast. Figures are painted on their own layer, outlined in ink and
// then placed, which keeps their silhouettes readable on snow.
#include "scenery.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mediagen {

namespace {

constexpr double kPi = 3.14159265358979;

}  // namespace

void day_sky(Canvas& c, int horizon, bool grey) {
  const Ramp blue{pal::sky2, pal::sky3, pal::sky4, pal::sky5, pal::sky6, pal::dusk};
  const Ramp overcast{pal::stone2, pal::stone3, pal::metal3, pal::stone4, pal::snow3};
  // Soft cloud noise bends the gradient's steps, so the sky shades without hard bands.
  const Ramp& sky = grey ? overcast : blue;
  c.rect(0, 0, c.width(), horizon + 1, [&](int x, int y) {
    double n = fbm2(x * 0.025, y * 0.09, grey ? 41 : 43) - 0.5;
    return ramp_at(sky, (y + 4.0) / (horizon + 4.0) + n * (grey ? 0.45 : 0.22), x, y);
  });
  if (grey) return;
  // A few long thin clouds, lit from below by the low winter sun.
  for (int k = 0; k < 3; ++k) {
    double cy = horizon * (0.2 + 0.22 * k), cx = c.width() * (0.25 + 0.3 * ((k * 7) % 3));
    c.ellipse(cx, cy, 26 + 6 * k, 2.5, [&](int x, int y) {
      return ramp_at(Ramp{pal::sky5, pal::sky6, pal::snow4}, 0.3 + (y - cy + 2) * 0.18, x, y);
    });
    c.ellipse(cx + 14, cy - 2, 14, 2, [&](int x, int y) {
      return ramp_at(Ramp{pal::sky5, pal::sky6}, 0.4 + (y - cy + 3) * 0.2, x, y);
    });
  }
}

void night_sky(Canvas& c, int horizon, uint32_t seed, bool aurora) {
  c.rect(0, 0, c.width(), horizon + 1,
         vgrad(Ramp{pal::sky0, pal::sky0, pal::sky1, pal::sky2, pal::sky3}, 0, horizon));
  Rng rng(seed);
  if (aurora) {
    // Curtains of light: a wavy band, brightest along its middle, with soft vertical folds;
    // its edges dither away into the sky.
    const Ramp glow{pal::sky1, pal::sky2, pal::green0, pal::green1, pal::green2, pal::green3};
    for (int x = 0; x < c.width(); ++x) {
      double mid = horizon * 0.36 + std::sin(x * 0.025 + seed) * horizon * 0.09 +
                   std::sin(x * 0.061) * horizon * 0.04;
      double fold = 0.5 + 0.5 * std::sin(x * 0.16 + std::sin(x * 0.04) * 2.5);
      for (int y = 0; y < horizon; ++y) {
        double d = (y - mid) / (horizon * (y < mid ? 0.2 : 0.09));
        double a = std::exp(-d * d) * (0.55 + 0.3 * fold);
        if (a < 0.12) continue;
        Rgba col = ramp_at(glow, a, x, y);
        if (col == pal::sky1) continue;
        if (y < mid - horizon * 0.1 && col == pal::green0) col = pal::violet;
        c.set(x, y, col);
      }
    }
  }
  for (int i = 0; i < c.width() * horizon / 90; ++i) {
    int x = rng.range(0, c.width() - 1), y = rng.range(0, horizon - 4);
    Rgba cur = c.get(x, y);
    if (cur == pal::sky0 || cur == pal::sky1 || cur == pal::sky2)
      c.set(x, y, rng.range(0, 3) == 0 ? pal::gold4 : pal::snow3);
  }
  for (int i = 0; i < 5; ++i) {
    // Two draws as arguments of one call would come in an order each compiler picks (x86 and
    // ARM builds of GCC pick differently), and the stars would move between them.
    int x = rng.range(8, c.width() - 8), y = rng.range(4, horizon / 2);
    star(c, x, y, pal::white, 1);
  }
}

void ridge(Canvas& c, double base, double height, double scale, uint32_t seed, const Ramp& ramp,
           bool snowcaps) {
  for (int x = 0; x < c.width(); ++x) {
    double n = fbm2(x / scale, 0.5, seed);
    double top = base - height * n;
    // Slope facing the light (left) is brighter: compare with the ridge a step to the right.
    double slope = fbm2((x + 3) / scale, 0.5, seed) - n;
    for (int y = int(top); y < c.height(); ++y) {
      double depth = (y - top) / std::max(1.0, base - top + 10);
      double t = 0.55 + slope * 6.0 - depth * 0.25;
      Rgba col = ramp_at(ramp, t, x, y);
      if (snowcaps && y < top + height * 0.22 + 3 * noise2(x * 0.3, 1, seed + 9))
        col = ramp_at(Ramp{pal::snow1, pal::snow2, pal::snow3, pal::snow4}, t + 0.2, x, y);
      c.set(x, y, col);
    }
  }
}

void snow_ground(Canvas& c, int horizon, uint32_t seed) {
  const int h = c.height();
  for (int y = horizon; y < h; ++y) {
    double depth = double(y - horizon) / (h - horizon);
    for (int x = 0; x < c.width(); ++x) {
      // Drifts: noise stretched sideways, larger in front.
      double s = 0.06 + 0.5 * depth;
      double n = fbm2(x * 0.035 / (0.3 + depth), y * 0.09 / (0.3 + depth), seed);
      double t = 0.5 + 0.42 * depth + (n - 0.5) * (0.3 + s);
      c.set(x, y, ramp_at(ramps::snow_hi, t, x, y));
    }
  }
  // A sparkle here and there on the bright snow.
  Rng rng(seed + 77);
  for (int i = 0; i < c.width() / 3; ++i) {
    int x = rng.range(0, c.width() - 1), y = rng.range(horizon + 6, h - 1);
    if (c.get(x, y) == pal::snow4) c.set(x, y, pal::gold4);
  }
}

namespace {

// The trodden snow of a path: bluer and darker than the snow around it, lighter nearer.
Shader tread_shader(int horizon, double bottom, uint32_t seed) {
  return [=](int x, int y) {
    double n = fbm2(x * 0.15, y * 0.2, seed + 3);
    double depth = (y - horizon) / (bottom - horizon);
    return ramp_at(Ramp{pal::snow0, pal::snow1, pal::snow2, pal::snow3},
                   0.26 + 0.32 * depth + (n - 0.5) * 0.3, x, y);
  };
}

// A soft bank of snow along the path edges: lighter pixels just above the trodden snow.
void path_banks(Canvas& layer) {
  for (int y = 1; y < layer.height() - 1; ++y)
    for (int x = 0; x < layer.width(); ++x) {
      if (layer.get(x, y).a == 0) continue;
      if (layer.get(x, y - 1).a == 0)
        layer.set(x, y, pal::snow4);
      else if (layer.get(x, y - 2).a == 0 && bayer(x, y) < 0.6)
        layer.set(x, y, pal::snow3);
    }
}

}  // namespace

void paths(Canvas& c, int horizon, Exits e, Pt hub, uint32_t seed) {
  const double W = c.width(), H = c.height();
  auto width_at = [&](double y) { return 3.0 + 30.0 * (y - horizon) / (H - horizon); };
  Canvas layer(c.width(), c.height());
  const Shader tread = tread_shader(horizon, H, seed);
  double hw = width_at(hub.y);
  if (e.south) {
    double bw = width_at(H) * 1.1;
    layer.poly({{hub.x - hw, hub.y},
                {hub.x + hw, hub.y},
                {hub.x + bw * 0.8, H + 1},
                {hub.x - bw * 1.1, H + 1}},
               tread);
  }
  if (e.north) {
    // Towards the horizon the path narrows to a thread and bends a little on its way.
    const double ty = horizon + 2;
    std::vector<Pt> left, right;
    for (int i = 0; i <= 12; ++i) {
      double t = i / 12.0;
      double y = hub.y + (ty - hub.y) * t;
      double x = hub.x + std::sin(t * kPi * 0.9) * 10 + t * 6;
      double w = hw * 0.6 * std::pow(1 - t, 1.2) + 1.0;
      left.push_back({x - w, y});
      right.push_back({x + w, y});
    }
    std::vector<Pt> pts(left.begin(), left.end());
    pts.insert(pts.end(), right.rbegin(), right.rend());
    layer.poly(pts, tread);
  }
  for (int side = -1; side <= 1; side += 2) {
    if ((side < 0 && !e.west) || (side > 0 && !e.east)) continue;
    double ex = side < 0 ? -1 : W + 1;
    double ey = hub.y - 6;
    double ew = width_at(ey) * 0.55;
    std::vector<Pt> pts;
    // Gentle curve: hub -> edge, with upper and lower borders.
    for (int i = 0; i <= 10; ++i) {
      double t = i / 10.0;
      double x = hub.x + (ex - hub.x) * t;
      double y = hub.y + (ey - hub.y) * t - std::sin(t * kPi) * 3;
      double w = hw * 0.7 * (1 - t) + ew * t;
      pts.push_back({x, y - w * 0.45});
    }
    for (int i = 10; i >= 0; --i) {
      double t = i / 10.0;
      double x = hub.x + (ex - hub.x) * t;
      double y = hub.y + (ey - hub.y) * t - std::sin(t * kPi) * 3;
      double w = hw * 0.7 * (1 - t) + ew * t;
      pts.push_back({x, y + w * 0.55});
    }
    layer.poly(pts, tread);
  }
  if (e.north || e.south || e.east || e.west)
    layer.ellipse(hub.x, hub.y + 1, hw * 1.15, hw * 0.42, tread);
  path_banks(layer);
  c.blit(layer, 0, 0);
}

void trail(Canvas& c, int horizon, const std::vector<Pt>& line, const std::vector<double>& half,
           uint32_t seed, bool rims) {
  Canvas layer(c.width(), c.height());
  const Shader tread = tread_shader(horizon, c.height(), seed);
  // A smooth curve through the points (Catmull-Rom), stamped with flat ellipses: the ground
  // is seen at a low angle, so a path is about twice as wide as it is deep.
  const size_t n = line.size();
  auto at = [&](long i) { return line[size_t(std::clamp(i, 0l, long(n) - 1))]; };
  auto wid = [&](long i) { return half[size_t(std::clamp(i, 0l, long(n) - 1))]; };
  for (size_t i = 0; i + 1 < n; ++i) {
    Pt p0 = at(long(i) - 1), p1 = at(long(i)), p2 = at(long(i) + 1), p3 = at(long(i) + 2);
    double steps = std::max(4.0, 2 * std::hypot(p2.x - p1.x, p2.y - p1.y));
    for (int k = 0; k <= int(steps); ++k) {
      double t = k / steps, t2 = t * t, t3 = t2 * t;
      double x =
          0.5 * (2 * p1.x + (p2.x - p0.x) * t + (2 * p0.x - 5 * p1.x + 4 * p2.x - p3.x) * t2 +
                 (3 * p1.x - p0.x - 3 * p2.x + p3.x) * t3);
      double y =
          0.5 * (2 * p1.y + (p2.y - p0.y) * t + (2 * p0.y - 5 * p1.y + 4 * p2.y - p3.y) * t2 +
                 (3 * p1.y - p0.y - 3 * p2.y + p3.y) * t3);
      double w = wid(long(i)) + (wid(long(i) + 1) - wid(long(i))) * t;
      layer.ellipse(x, y, w, std::max(1.0, w * 0.42), tread);
    }
  }
  path_banks(layer);
  if (rims) {
    // The snow shovelled aside: a bright bank along the far edge and a blue shadow under the
    // near edge, where the trodden snow sinks below the drift, so a path across open snow
    // still reads from afar.
    Canvas rim(c.width(), c.height());
    for (int y = 2; y < c.height() - 1; ++y)
      for (int x = 0; x < c.width(); ++x) {
        if (layer.get(x, y).a == 0) continue;
        if (layer.get(x, y - 1).a == 0) {
          rim.set(x, y - 1, pal::white);
          if (layer.get(x, y - 2).a == 0)
            rim.set(x, y - 2, bayer(x, y) < 0.5 ? pal::snow4 : pal::white);
        }
        if (layer.get(x, y + 1).a == 0) {
          layer.set(x, y, pal::snow0);
          if (bayer(x, y) < 0.5) layer.set(x, y - 1, pal::snow1);
        }
      }
    c.blit(rim, 0, 0);
  }
  c.blit(layer, 0, 0);
}

void footprints(Canvas& c, Pt from, Pt to, int count, bool bear) {
  for (int i = 0; i < count; ++i) {
    double t = (i + 0.5) / count;
    double x = from.x + (to.x - from.x) * t, y = from.y + (to.y - from.y) * t;
    double side = (i % 2 ? 1.0 : -1.0) * (bear ? 5.0 : 2.0);
    double dx = to.y - from.y, dy = -(to.x - from.x);
    double len = std::hypot(dx, dy);
    x += dx / len * side;
    y += dy / len * side * 0.5;
    double depth = std::clamp((y - 60) / 120.0, 0.3, 1.0);
    if (bear) {
      // A broad pad pressed deep into the snow, its shadow on the far rim, and a row of four
      // toes with the claw marks in front of it.
      double rx = 4.2 * depth + 1.2, ry = 2.4 * depth + 0.8;
      c.ellipse(x, y, rx, ry, pal::snow1);
      c.ellipse(x, y - ry * 0.4, rx * 0.8, ry * 0.5, pal::snow0);
      for (int toe = 0; toe < 4; ++toe) {
        double tx = x + (toe - 1.5) * 2.4 * depth,
               ty = y - ry - 1.6 * depth - (toe == 1 || toe == 2);
        c.ellipse(tx, ty, 0.9 * depth + 0.4, 0.7 * depth + 0.3, pal::snow1);
        c.set(int(tx), int(ty - 1.4 * depth - 1), pal::snow0);
      }
    } else {
      c.ellipse(x, y, 1.2 * depth + 0.3, 0.8 * depth + 0.3, pal::snow0);
    }
  }
}

void pine(Canvas& c, double x, double base, double height, uint32_t seed, bool outlined) {
  const int tiers = height > 40 ? 4 : 3;
  const double w = height * 0.38;
  const int lw = int(w * 2 + 6), lh = int(height + 6);
  Canvas L(lw, lh);
  const double cx = lw / 2.0, bottom = lh - 2;
  // Trunk.
  int tw = std::max(2, int(height * 0.08));
  L.cylinder(int(cx - tw / 2.0), int(bottom - height * 0.16), tw, int(height * 0.16) + 1,
             ramps::wood);
  const double crown_bottom = bottom - height * 0.1;
  for (int i = 0; i < tiers; ++i) {
    double f = double(i) / tiers;  // 0 = lowest tier
    double tb = crown_bottom - (height * 0.9) * f * 0.78;
    double th = height * 0.9 * (0.5 - 0.08 * i);
    double tw2 = w * (1.0 - 0.2 * i);
    double top = tb - th;
    L.poly({{cx, top},
            {cx + tw2, tb},
            {cx + tw2 * 0.5, tb - 1.5},
            {cx, tb + 0.5},
            {cx - tw2 * 0.5, tb - 1.5},
            {cx - tw2, tb}},
           [&](int px, int py) {
             double v = (py + 0.5 - top) / th;
             double half = std::max(0.5, tw2 * v);
             double u = (px + 0.5 - cx) / half;
             double n = noise2(px * 0.6, py * 0.6, seed);
             // Snow rests on the upper part of each tier and on its scalloped lower lip.
             bool cap = v < 0.28 + 0.18 * n;
             bool lip = v > 0.8 && std::sin(px * 1.4 + seed) > 0.1 && u < 0.6;
             if (cap || lip) return ramp_at(ramps::snow_hi, 0.55 - 0.45 * u - 0.1 * v, px, py);
             return ramp_at(ramps::pine, 0.62 - 0.42 * u - 0.35 * v + (n - 0.5) * 0.3, px, py);
           });
  }
  if (outlined) L.outline(pal::pine0);
  c.blit(L, int(x - cx), int(base - bottom));
}

void bare_tree(Canvas& c, double x, double base, double height, uint32_t seed) {
  Rng rng(seed);
  // A trunk and a few forked branches, drawn as tapering lines.
  struct Branch {
    double x, y, angle, len, width;
  };
  std::vector<Branch> todo{{x, base, -kPi / 2, height * 0.45, std::max(2.0, height * 0.07)}};
  while (!todo.empty()) {
    Branch b = todo.back();
    todo.pop_back();
    double ex = b.x + std::cos(b.angle) * b.len, ey = b.y + std::sin(b.angle) * b.len;
    c.thick_line(b.x, b.y, ex, ey, b.width, b.width > 2 ? pal::wood1 : pal::wood0);
    if (b.width > 2.2) c.thick_line(b.x - 0.5, b.y, ex - 0.5, ey, 1, pal::snow3);
    if (b.len > 5) {
      todo.push_back({ex, ey, b.angle - rng.range(0.3, 0.7), b.len * 0.68, b.width * 0.65});
      todo.push_back({ex, ey, b.angle + rng.range(0.3, 0.7), b.len * 0.62, b.width * 0.6});
    }
  }
}

void snowman(Canvas& c, double x, double base, double scale, Neckwear neck, bool hat, Rgba accent,
             bool mirrored) {
  const int lw = int(60 * scale), lh = int(86 * scale);
  Canvas L(lw, lh);
  const double cx = lw / 2.0, s = scale;
  const double bottom = lh - 2;
  const Ramp body{pal::snow1, pal::snow2, pal::snow3, pal::snow4, pal::white};
  // Stick arms first so the body covers their roots.
  L.thick_line(cx - 8 * s, bottom - 44 * s, cx - 24 * s, bottom - 56 * s, 1.6 * s, pal::wood1);
  L.thick_line(cx - 20 * s, bottom - 53 * s, cx - 24 * s, bottom - 49 * s, 1.2 * s, pal::wood1);
  L.thick_line(cx + 8 * s, bottom - 44 * s, cx + 23 * s, bottom - 38 * s, 1.6 * s, pal::wood1);
  L.thick_line(cx + 19 * s, bottom - 40 * s, cx + 24 * s, bottom - 44 * s, 1.2 * s, pal::wood1);
  L.ball(cx, bottom - 14 * s, 17 * s, 14 * s, body, 0.1);
  L.ball(cx, bottom - 38 * s, 12.5 * s, 11 * s, body, 0.12);
  L.ball(cx, bottom - 56 * s, 9 * s, 8.5 * s, body, 0.15);
  // Face: coal eyes, carrot nose, a smile of coal.
  double hy = bottom - 56 * s;
  L.rect(int(cx - 4 * s), int(hy - 3 * s), std::max(1, int(2 * s)), std::max(1, int(2 * s)),
         pal::ink);
  L.rect(int(cx + 2 * s), int(hy - 3 * s), std::max(1, int(2 * s)), std::max(1, int(2 * s)),
         pal::ink);
  L.poly({{cx, hy - 0.5 * s}, {cx + 9 * s, hy + 1.5 * s}, {cx, hy + 2 * s}}, pal::orange);
  for (int i = -2; i <= 2; ++i)
    L.set(int(cx + i * 1.8 * s), int(hy + 4.5 * s - (i * i == 4 ? 1 : 0) * s), pal::stone0);
  // Coal buttons.
  for (int i = 0; i < 3; ++i) L.disc(cx, bottom - 44 * s + i * 5 * s, 1.1 * s, pal::stone0);
  double ny = bottom - 47.5 * s;
  if (neck == Neckwear::scarf) {
    L.ellipse(cx, ny, 10 * s, 2.6 * s, [&](int px, int py) {
      return ramp_at(Ramp{accent, pal::white}, (py % 3 == 0) ? 0.7 : 0.0, px, py);
    });
    L.rect(int(cx + 3 * s), int(ny), int(3 * s) + 1, int(9 * s), accent);
  } else if (neck == Neckwear::tie) {
    // A proper red tie: knot under the chin, long blade over the middle ball.
    L.rect(int(cx - 7 * s), int(ny - 1 * s), int(14 * s), std::max(1, int(1.5 * s)), pal::white);
    L.poly({{cx - 2.2 * s, ny - 1 * s},
            {cx + 2.2 * s, ny - 1 * s},
            {cx + 1.5 * s, ny + 2.5 * s},
            {cx - 1.5 * s, ny + 2.5 * s}},
           pal::red1);
    L.poly(
        {{cx - 1.5 * s, ny + 2.5 * s},
         {cx + 1.5 * s, ny + 2.5 * s},
         {cx + 4 * s, ny + 15 * s},
         {cx, ny + 19 * s},
         {cx - 4 * s, ny + 15 * s}},
        [&](int px, int py) { return ramp_at(ramps::red, 0.75 - (px - cx) * 0.09 / s, px, py); });
    for (int k = 0; k < 3; ++k)
      L.line(int(cx - 2 * s), int(ny + (6 + 4 * k) * s), int(cx + 2 * s), int(ny + (4 + 4 * k) * s),
             pal::red0);
  }
  if (hat) {
    double top = hy - 8 * s;
    L.rect(int(cx - 11 * s), int(top), int(22 * s), std::max(2, int(2.5 * s)), pal::stone0);
    L.cylinder(int(cx - 7 * s), int(top - 12 * s), int(14 * s), int(12 * s),
               Ramp{pal::ink, pal::stone0, pal::stone1, pal::stone2});
    L.rect(int(cx - 7 * s), int(top - 4 * s), int(14 * s), std::max(1, int(2 * s)), accent);
  }
  L.outline(pal::ink);
  if (mirrored)
    c.blit_mirrored(L, int(x - cx), int(base - bottom));
  else
    c.blit(L, int(x - cx), int(base - bottom));
}

void polar_bear(Canvas& c, double x, double base, double scale, bool facing_left, bool eating) {
  // An eating bear needs room in front of his snout for the fish and its bones.
  const int pad = eating ? int(16 * scale) : 0;
  const int lw = int(110 * scale) + pad, lh = int(70 * scale);
  Canvas L(lw, lh);
  const double s = scale, bottom = lh - 2;
  // Body centre; the head is to the left, mirrored when needed.
  const double bx = (lw - pad) * 0.55 + pad;
  const Ramp furr{pal::snow1, pal::snow2, pal::snow3, pal::snow4, pal::white};
  // Far legs (darker), body, near legs.
  auto leg = [&](double lx, double lift) {
    L.ellipse(lx, bottom - 10 * s, 6 * s, 11 * s, [&](int px, int py) {
      return ramp_at(furr, 0.5 - lift - (px - lx) * 0.05 / s + (py - bottom) * 0.004, px, py);
    });
    L.ellipse(lx - 1.5 * s, bottom - 2 * s, 7 * s, 3 * s,
              [&](int px, int py) { return ramp_at(furr, 0.55 - lift, px, py); });
  };
  leg(bx - 22 * s, 0.3);
  leg(bx + 26 * s, 0.3);
  L.ball(bx, bottom - 26 * s, 38 * s, 19 * s, furr, 0.05);
  L.ball(bx + 28 * s, bottom - 28 * s, 16 * s, 15 * s, furr, 0.0);  // haunch
  leg(bx - 14 * s, 0.0);
  leg(bx + 32 * s, 0.05);
  // Neck and head, lower than the back as a bear carries it.
  double hx = bx - 40 * s, hy = eating ? bottom - 16 * s : bottom - 30 * s;
  L.ball(bx - 30 * s, (hy + bottom - 30 * s) / 2, 12 * s, 12 * s, furr, 0.1);
  L.ball(hx, hy, 12 * s, 9.5 * s, furr, 0.15);
  L.ball(hx - 10 * s, hy + 2.5 * s, 7 * s, 5 * s, furr, 0.2);   // snout
  L.ball(hx + 3 * s, hy - 8.5 * s, 3.2 * s, 3 * s, furr, 0.0);  // ear
  L.disc(hx + 3 * s, hy - 8.2 * s, 1.2 * s, pal::snow0);
  L.ellipse(hx - 16 * s, hy + 1.5 * s, 2.4 * s, 2 * s, pal::ink);  // nose
  L.set(int(hx - 16.5 * s), int(hy + 0.5 * s), pal::stone3);
  if (eating) {
    // Eyes shut with pleasure, a big fish held crosswise in the jaws, its tail flapping out
    // on one side and its head on the other, and the bones of the last one in the snow.
    L.line(int(hx - 6 * s), int(hy - 2 * s), int(hx - 4.5 * s), int(hy - 3.5 * s), pal::ink);
    L.line(int(hx - 4.5 * s), int(hy - 3.5 * s), int(hx - 3 * s), int(hy - 2 * s), pal::ink);
    fish(L, hx - 9 * s, hy + 6 * s, 26 * s, true, true);
    L.ellipse(hx - 16 * s, hy + 1.5 * s, 2.4 * s, 2 * s, pal::ink);  // the nose above it
    fish_bones(L, hx - 22 * s, bottom - 4 * s, 18 * s, pal::stone3, true);
  } else {
    L.rect(int(hx - 5 * s), int(hy - 3 * s), std::max(1, int(1.8 * s)), std::max(1, int(1.8 * s)),
           pal::ink);  // eye
    L.line(int(hx - 14 * s), int(hy + 5 * s), int(hx - 8 * s), int(hy + 5.5 * s), pal::snow0);
  }
  // Claws on the near feet.
  for (double fx : {bx - 14 * s, bx + 32 * s})
    for (int k = 0; k < 3; ++k) L.set(int(fx - 6 * s + k * 2 * s), int(bottom), pal::stone1);
  L.outline(pal::ink);
  if (facing_left)
    c.blit(L, int(x - (lw - pad) / 2.0) - pad, int(base - bottom));
  else
    c.blit_mirrored(L, int(x - (lw - pad) / 2.0), int(base - bottom));
}

void robot_fishing(Canvas& c, double x, double base, Pt float_at) {
  // A boxy old robot sitting on an upturned crate, head hanging, rod out over the water.
  Canvas L(90, 80);
  const double cx = 40, bottom = 78;
  const Ramp steel{pal::metal0, pal::metal1, pal::metal2, pal::metal3, pal::metal4};
  planks(L, int(cx - 14), int(bottom - 16), 28, 16, 5, false, 21);  // crate
  L.frame(int(cx - 14), int(bottom - 16), 28, 16, pal::wood0);
  // He sits turned towards the water: thighs along the crate's lid, shins hanging down past
  // its right side to the snow, the far leg behind and darker.
  for (int far = 1; far >= 0; --far) {
    double lift = far ? -0.25 : 0.0, kx = cx + 22 - far * 4, top = bottom - 22 + far * 1;
    L.cylinder(int(cx - 2), int(top), int(kx - cx + 4), 6, steel, true, lift);
    L.cylinder(int(kx - 2), int(top + 3), 6, int(bottom - top - 6), steel, false, lift);
    L.disc(kx + 1, top + 3, 3.2, far ? pal::metal1 : pal::metal2);
    L.rect(int(kx - 3), int(bottom - 4), 10, 4, far ? pal::metal0 : pal::metal1);
    L.hline(int(kx - 3), int(kx + 6), int(bottom - 4), far ? pal::metal1 : pal::metal3);
  }
  // Body: a rounded box with a little panel of lights, dim because he is sad.
  L.cylinder(int(cx - 13), int(bottom - 44), 26, 28, steel, false, 0.05);
  L.rect(int(cx - 7), int(bottom - 38), 14, 8, pal::metal0);
  L.set(int(cx - 5), int(bottom - 35), pal::red1);
  L.set(int(cx - 2), int(bottom - 35), pal::gold1);
  L.set(int(cx + 1), int(bottom - 35), pal::green1);
  L.hline(int(cx - 5), int(cx + 4), int(bottom - 32), pal::metal2);
  // Head bowed forward and down.
  double hx = cx + 3, hy = bottom - 52;
  L.cylinder(int(hx - 10), int(hy - 8), 20, 15, steel, false, 0.1);
  L.rect(int(hx - 10), int(hy - 8), 20, 2, pal::metal4);
  L.vline(int(hx), int(hy - 15), int(hy - 9), pal::metal1);
  L.disc(hx, hy - 16, 1.8, pal::red2);
  // Sad eyes: droopy brows, round lenses, a tear.
  L.disc(hx - 4, hy - 1, 2.3, pal::ink);
  L.disc(hx + 5, hy - 1, 2.3, pal::ink);
  L.set(int(hx - 4), int(hy - 2), pal::cyan);
  L.set(int(hx + 5), int(hy - 2), pal::cyan);
  L.line(int(hx - 7), int(hy - 4), int(hx - 3), int(hy - 6), pal::ink);
  L.line(int(hx + 3), int(hy - 6), int(hx + 8), int(hy - 4), pal::ink);
  L.line(int(hx - 2), int(hy + 5), int(hx + 2), int(hy + 4), pal::ink);
  L.set(int(hx - 3), int(hy + 6), pal::ink);
  L.set(int(hx + 3), int(hy + 5), pal::ink);
  L.disc(hx - 5, hy + 3.5, 1.1, pal::cyan);
  L.set(int(hx - 5), int(hy + 5), pal::ice1);
  // Arm holding the rod out to the right.
  L.thick_line(cx + 11, bottom - 38, cx + 20, bottom - 28, 4, pal::metal1);
  L.disc(cx + 21, bottom - 28, 3, pal::metal2);
  L.outline(pal::ink);
  // The rod and line go over the outline so they stay thin.
  L.line(int(cx + 16), int(bottom - 24), int(cx + 48), int(bottom - 62), pal::wood2);
  L.line(int(cx + 17), int(bottom - 24), int(cx + 49), int(bottom - 62), pal::wood1);
  c.blit(L, int(x - cx), int(base - bottom));
  // Fishing line down to the water, drawn on the scene so it can hang past the layer.
  int tipx = int(x - cx + cx + 49), tipy = int(base - bottom + bottom - 62);
  c.line(tipx, tipy, int(float_at.x), int(float_at.y) - 1, pal::snow3);
  c.disc(float_at.x, float_at.y, 1.5, pal::red2);
  c.hline(int(float_at.x) - 3, int(float_at.x) + 3, int(float_at.y) + 2, pal::ice1);
}

void elf_with_staff(Canvas& c, double x, double base) {
  // A very tall, thin elf in green with a red pointed cap, leaning on a knotted staff: the
  // staff is planted out to his right (our left) and slants in under his hands, and his
  // whole body tilts onto it from the ankles.
  Canvas B(80, 120);
  const double cx = 46, bottom = 118;
  {
    Canvas& L = B;
    // Long legs in striped stockings, pointed shoes.
    for (int side = -1; side <= 1; side += 2) {
      double lx = cx + side * 4;
      for (int y = int(bottom - 40); y < int(bottom - 3); ++y)
        L.rect(int(lx - 2), y, 4, 1, ((y / 3) % 2) ? pal::red2 : pal::white);
      L.poly({{lx - 3, bottom - 4},
              {lx + 3, bottom - 4},
              {lx + 3 + side * 5, bottom - 2},
              {lx + side * 7, bottom - 6},
              {lx + side * 8, bottom},
              {lx - 3, bottom}},
             pal::green0);
    }
    // Tunic, slightly tilted towards the staff.
    L.poly({{cx - 8, bottom - 78},
            {cx + 7, bottom - 78},
            {cx + 12, bottom - 38},
            {cx - 13, bottom - 38}},
           [&](int px, int py) {
             return ramp_at(ramps::green, 0.75 - (px - cx) * 0.05 + (py - bottom + 60) * 0.004, px,
                            py);
           });
    // Zigzag hem and a golden belt.
    for (int i = 0; i < 5; ++i)
      L.poly({{cx - 13 + i * 5.0, bottom - 38},
              {cx - 8 + i * 5.0, bottom - 38},
              {cx - 10.5 + i * 5.0, bottom - 34}},
             pal::green1);
    L.rect(int(cx - 11), int(bottom - 52), 21, 3, pal::wood1);
    L.rect(int(cx - 3), int(bottom - 53), 5, 5, pal::gold2);
    L.rect(int(cx - 2), int(bottom - 52), 3, 3, pal::wood1);
    // Head, ears, face.
    double hy = bottom - 86;
    L.ball(cx, hy, 7, 8, ramps::skin, 0.1);
    L.poly({{cx - 6, hy - 1}, {cx - 14, hy - 6}, {cx - 6, hy + 3}}, pal::skin1);
    L.poly({{cx + 6, hy - 1}, {cx + 14, hy - 6}, {cx + 6, hy + 3}}, pal::skin0);
    L.set(int(cx - 3), int(hy), pal::ink);
    L.set(int(cx + 3), int(hy), pal::ink);
    L.hline(int(cx - 2), int(cx + 2), int(hy + 4), pal::red1);
    L.set(int(cx - 5), int(hy + 2), pal::red4);
    L.set(int(cx + 5), int(hy + 2), pal::red4);
    // Long red cap flopping to one side, with a white bobble.
    L.poly({{cx - 8, hy - 4},
            {cx + 8, hy - 4},
            {cx + 6, hy - 14},
            {cx + 16, hy - 22},
            {cx + 2, hy - 17}},
           [&](int px, int py) { return ramp_at(ramps::red, 0.8 - (px - cx) * 0.03, px, py); });
    L.rect(int(cx - 8), int(hy - 6), 17, 3, pal::white);
    L.ball(cx + 17, hy - 22, 3, 3, ramps::fur, 0.2);
  }
  Canvas L(80, 120);
  const double lean = 0.13;  // pixels to the left per pixel above the feet
  auto leaned = [&](double px, double py) { return px - lean * (bottom - py); };
  for (int py = 0; py < B.height(); ++py)
    for (int px = 0; px < B.width(); ++px) {
      Rgba p = B.get(px, py);
      if (p.a) L.set(int(std::lround(leaned(px, py))), py, p);
    }
  // The staff, knotted, from the snow out at his side up under his hands.
  const Pt foot{cx - 40, bottom}, top{cx - 29, bottom - 64};
  L.thick_line(foot.x, foot.y, top.x, top.y, 3, pal::wood2);
  L.thick_line(foot.x - 1, foot.y, top.x - 1, top.y, 1, pal::wood3);
  for (double t : {0.3, 0.55, 0.8})
    L.set(int(foot.x + (top.x - foot.x) * t + 1), int(foot.y + (top.y - foot.y) * t), pal::wood0);
  L.disc(top.x, top.y - 2, 3, pal::wood1);
  // Both arms reach out to the top of the staff, inked so they read against the tunic; the
  // hands rest one on the other.
  auto arm = [&](Pt from, Pt to, Rgba sleeve) {
    L.thick_line(from.x, from.y, to.x, to.y, 5.5, pal::ink);
    L.thick_line(from.x, from.y, to.x, to.y, 3.5, sleeve);
  };
  const Pt far_shoulder{leaned(cx - 6, bottom - 74), bottom - 74};
  const Pt near_shoulder{leaned(cx + 5, bottom - 73), bottom - 73};
  const Pt elbow{leaned(cx - 2, bottom - 60), bottom - 60};
  arm(far_shoulder, {top.x + 2, top.y + 3}, pal::green1);
  L.disc(top.x + 1, top.y + 3, 2.6, pal::skin0);
  arm(near_shoulder, elbow, pal::green2);
  arm(elbow, {top.x + 3, top.y - 1}, pal::green2);
  L.disc(top.x + 1, top.y - 1, 2.6, pal::skin1);
  L.outline(pal::ink);
  c.blit(L, int(x - cx), int(base - bottom));
}

void santa_at_desk(Canvas& c, double x, double base) {
  // Santa behind his desk, wringing his hands, worried: raised brows and a drop of sweat.
  // `base` is the top edge of the desk; the figure rises above it.
  Canvas L(80, 70);
  const double cx = 40, bottom = 69;
  // Shoulders and coat.
  L.ball(cx, bottom - 6, 26, 26, ramps::red, -0.12);
  L.rect(int(cx - 3), int(bottom - 26), 6, 26, pal::white);  // fur trim down the front
  L.rect(int(cx - 2), int(bottom - 26), 1, 26, pal::snow3);
  // Head.
  double hy = bottom - 38;
  L.ball(cx, hy, 12, 12, ramps::skin, 0.15);
  // Beard: a big shaded ball of white below the face, with a moustache.
  L.ball(cx, hy + 11, 14, 12, ramps::fur, 0.2);
  L.ellipse(cx - 4, hy + 3, 5, 2.4, pal::snow4);
  L.ellipse(cx + 4, hy + 3, 5, 2.4, pal::snow3);
  L.disc(cx, hy + 1, 2.4, pal::red3);          // nose
  L.ellipse(cx, hy + 7.5, 2, 1.6, pal::red0);  // open mouth: "oh no"
  // Worried eyes and brows.
  L.rect(int(cx - 6), int(hy - 3), 2, 3, pal::ink);
  L.rect(int(cx + 4), int(hy - 3), 2, 3, pal::ink);
  L.line(int(cx - 8), int(hy - 5), int(cx - 3), int(hy - 8), pal::white);
  L.line(int(cx + 3), int(hy - 8), int(cx + 8), int(hy - 5), pal::white);
  // Hat with white band and bobble flopping left.
  L.rect(int(cx - 13), int(hy - 12), 26, 5, pal::white);
  L.rect(int(cx - 13), int(hy - 8), 26, 1, pal::snow3);
  L.poly({{cx - 12, hy - 12}, {cx + 12, hy - 12}, {cx + 4, hy - 24}, {cx - 16, hy - 22}},
         [&](int px, int py) { return ramp_at(ramps::red, 0.85 - (px - cx) * 0.02, px, py); });
  L.ball(cx - 18, hy - 21, 4, 4, ramps::fur, 0.2);
  // Arms: elbows propped wide on the desk, forearms lying along it, mittened hands wrung
  // together in front of him; each sleeve is inked so it stands off the coat behind it.
  for (int side = -1; side <= 1; side += 2) {
    const Pt shoulder{cx + side * 19, bottom - 24}, elbow{cx + side * 32, bottom - 5},
        wrist{cx + side * 9, bottom - 6};
    const Rgba sleeve = side < 0 ? pal::red3 : pal::red2, shade = side < 0 ? pal::red2 : pal::red1;
    for (const auto& [a, b] : {std::pair{shoulder, elbow}, std::pair{elbow, wrist}})
      L.thick_line(a.x, a.y, b.x, b.y, 9.5, pal::ink);
    L.thick_line(shoulder.x, shoulder.y, elbow.x, elbow.y, 7, shade);
    L.thick_line(elbow.x, elbow.y, wrist.x, wrist.y, 7, sleeve);
    L.thick_line(elbow.x - side * 2, elbow.y - 3, wrist.x, wrist.y - 3, 1, pal::red4);
    L.thick_line(wrist.x, wrist.y - 3, wrist.x, wrist.y + 3, 3, pal::white);
  }
  L.ball(cx - 4, bottom - 7, 5, 4.5, ramps::green, 0.1);
  L.ball(cx + 4, bottom - 6, 5, 4.5, ramps::green, 0.0);
  L.outline(pal::ink);
  // Sweat drop, outside the outline so it stays a bright spot.
  L.disc(cx + 13, hy - 8, 1.6, pal::cyan);
  L.set(int(cx + 13), int(hy - 11), pal::cyan);
  c.blit(L, int(x - cx), int(base - bottom));
}

void cabin(Canvas& c, int x, int y, int w, int h, bool door, bool chimney, int windows,
           bool santas) {
  Canvas L(w + 16, h + 40);
  const int ox = 8, oy = 32;  // wall's top-left inside the layer
  // Log walls: horizontal rounded logs.
  for (int ly = 0; ly < h; ly += 6)
    L.cylinder(ox, oy + ly, w, std::min(6, h - ly), ramps::wood, true);
  for (int ly = 0; ly < h; ly += 6) {
    L.disc(ox + 1, oy + ly + 3, 3, pal::wood3);
    L.disc(ox + w - 2, oy + ly + 3, 3, pal::wood2);
  }
  if (chimney) {
    rock(L, ox + w - 20, oy - 30, 10, 22, 7, 0.1);
    L.rect(ox + w - 21, oy - 32, 12, 3, pal::snow4);
  }
  // Roof with a thick layer of snow hanging over the eaves.
  L.poly({{double(ox - 7), double(oy + 1)},
          {ox + w / 2.0, double(oy - 26)},
          {double(ox + w + 7), double(oy + 1)}},
         [&](int px, int py) {
           double u = (px - ox - w / 2.0) / (w / 2.0 + 7);
           return ramp_at(ramps::snow_hi, 0.75 - 0.5 * u - (py - oy) * 0.01, px, py);
         });
  for (int px = ox - 7; px <= ox + w + 7; ++px) {
    int drop = int(2 + 2 * std::sin(px * 0.9) + ((px * 7) % 5 == 0 ? 3 : 0));
    L.vline(px, oy + 1, oy + 1 + std::max(0, drop), px % 3 ? pal::snow3 : pal::snow4);
  }
  L.hline(ox - 7, ox + w + 7, oy + 1, pal::white);
  int slots = windows + (door ? 1 : 0);
  int slot = 0;
  auto next_x = [&](int wdt) { return ox + (w * (2 * slot++ + 1)) / (2 * slots) - wdt / 2; };
  for (int i = 0; i < slots; ++i) {
    bool is_door = door && i == slots / 2;
    if (is_door) {
      int dw = std::max(10, w / 6), dh = std::min(h - 4, int(h * 0.75));
      int dx = next_x(dw);
      planks(L, dx, oy + h - dh, dw, dh, 4, true, 5, -0.1);
      L.frame(dx - 1, oy + h - dh - 1, dw + 2, dh + 1, pal::wood0);
      L.set(dx + dw - 3, oy + h - dh / 2, pal::gold2);
      if (santas) {
        // A wreath of pine with red berries and a bow.
        double wx = dx + dw / 2.0, wy = oy + h - dh + dh * 0.3, r = std::max(3.0, dw * 0.36);
        L.disc(wx, wy, r, pal::pine1);
        L.disc(wx, wy, r - 1, pal::pine3);
        L.disc(wx, wy, std::max(1.0, r - 2.6), pal::wood1);
        for (int k = 0; k < 5; ++k)
          L.set(int(wx + std::cos(k * 1.3) * (r - 1)), int(wy + std::sin(k * 1.3) * (r - 1)),
                pal::red3);
        L.poly({{wx - 3, wy + r - 3},
                {wx + 3, wy + r + 1},
                {wx + 3, wy + r - 3},
                {wx - 3, wy + r + 1}},
               pal::red2);
      }
    } else {
      int ww = std::max(8, w / 7), wh = std::max(8, h / 3);
      int wx = next_x(ww), wy = oy + h / 4;
      L.rect(wx, wy, ww, wh, vgrad(ramps::fire, wy + wh + 2, wy - 4));
      L.frame(wx - 1, wy - 1, ww + 2, wh + 2, pal::wood0);
      L.vline(wx + ww / 2, wy, wy + wh - 1, pal::wood1);
      L.hline(wx, wx + ww - 1, wy + wh / 2, pal::wood1);
      L.hline(wx - 2, wx + ww + 1, wy + wh + 1, pal::snow4);
    }
  }
  if (santas) {
    // A string of coloured lights hanging in loops under the eaves.
    const Rgba bulbs[] = {pal::red3, pal::gold3, pal::green3, pal::cyan};
    for (int px = ox - 4, k = 0; px <= ox + w + 4; ++px) {
      double sag = 2.5 * std::fabs(std::sin((px - ox + 4) * kPi / 12));
      int py = oy + 5 + int(sag);
      L.set(px, py, pal::ink);
      if ((px - ox + 4) % 6 == 3) {
        L.set(px, py + 1, bulbs[k % 4]);
        L.set(px, py + 2, bulbs[k++ % 4]);
      }
    }
  }
  L.outline(pal::ink);
  c.blit(L, x - ox, y - oy);
}

namespace {

// Lays a flat picture of a wall onto the wall seen at a slant: its near edge at `near_x`
// from `near_top` to `near_bottom`, its far edge at `far_x`, shorter as it recedes.
void slanted(Canvas& c, const Canvas& flat, double near_x, double near_top, double near_bottom,
             double far_x, double far_top, double far_bottom) {
  const int x0 = int(std::floor(std::min(near_x, far_x))),
            x1 = int(std::ceil(std::max(near_x, far_x)));
  for (int px = x0; px < x1; ++px) {
    double u = (px + 0.5 - near_x) / (far_x - near_x);
    if (u < 0 || u >= 1) continue;
    double top = near_top + (far_top - near_top) * u,
           bottom = near_bottom + (far_bottom - near_bottom) * u;
    for (int py = int(std::floor(top)); py < int(std::ceil(bottom)); ++py) {
      double v = (py + 0.5 - top) / (bottom - top);
      if (v < 0 || v >= 1) continue;
      c.set(px, py, flat.get(int(u * flat.width()), int(v * flat.height())));
    }
  }
}

// A building's corner seen from the south-east: the gable end looking south at the viewer
// and the long east wall receding towards the horizon. The walls are painted flat by the
// caller; this places them and puts a snowy gable roof over both.
struct Corner {
  int x, top, bottom;  // the gable wall's left edge, its eaves and its foot
  int front, side;     // width of the gable wall, depth of the east wall on screen
  int gable;           // height of the gable above the eaves
  int horizon;         // where the east wall's lines meet
  double recede = 0.4;
  double far(double y) const { return y + (horizon - y) * recede; }
  int right() const { return x + front; }
};

void corner_walls(Canvas& L, const Corner& k, const Canvas& front, const Canvas& side) {
  const double ridge_x = k.x + k.front / 2.0, ridge_y = k.top - k.gable;
  L.poly({{double(k.x), double(k.bottom)},
          {double(k.x), double(k.top)},
          {ridge_x, ridge_y},
          {double(k.right()), double(k.top)},
          {double(k.right()), double(k.bottom)}},
         [&](int px, int py) { return front.get(px - k.x, py - int(ridge_y)); });
  slanted(L, side, k.right(), k.top, k.bottom, k.right() + k.side, k.far(k.top), k.far(k.bottom));
  // The roof's east slope over the long wall, under a thick layer of snow, then the snow
  // lying on the gable's edges and hanging over them.
  const double fx = k.right() + k.side;
  L.poly({{ridge_x, ridge_y - 3},
          {ridge_x + k.side, k.far(ridge_y - 3)},
          {fx + 3, k.far(k.top) + 1},
          {k.right() + 3.0, k.top + 1.0}},
         [&](int px, int py) {
           double u = (px - k.right()) / double(k.side);
           return ramp_at(ramps::snow_hi, 0.55 + 0.3 * u + (py % 7 == 0 ? -0.2 : 0), px, py);
         });
  for (int px = k.x - 3; px <= k.right() + 3; ++px) {
    double edge = ridge_y + std::fabs(px - ridge_x) * k.gable / (k.front / 2.0);
    for (int d = -3; d < 1; ++d) L.set(px, int(edge) + d, d < -2 ? pal::white : pal::snow4);
  }
  for (int px = k.right(); px < int(fx) + 3; ++px) {
    double u = (px - k.right()) / double(k.side);
    double eave = k.top + (k.far(k.top) - k.top) * u;
    int drop = int(1.5 + 1.5 * std::sin(px * 1.1));
    L.vline(px, int(eave) + 1, int(eave) + 1 + drop, px % 3 ? pal::snow3 : pal::snow4);
  }
}

// A door of upright boards on a flat wall picture, framed in the dark gap around it.
void board_door(Canvas& w, int dx, int dy, int dw, int dh, uint32_t seed) {
  planks(w, dx, dy, dw, dh, 4, true, seed, -0.05);
  w.frame(dx - 1, dy - 1, dw + 2, dh + 1, pal::wood0);
}

}  // namespace

void tool_shed(Canvas& c, int x, int bottom, int front, int side, int h, int horizon) {
  Canvas L(c.width(), c.height());
  const Corner k{x, bottom - h, bottom, front, side, 12, horizon};
  // Grey weathered boards, upright.
  const Ramp weathered{pal::wood0, pal::wood1, pal::stone2, pal::stone3, pal::stone4};
  Canvas fw(front, h + k.gable);
  planks(fw, 0, 0, front, h + k.gable, 6, true, 41, -0.12, weathered);
  Canvas sw(side * 2, h);
  planks(sw, 0, 0, sw.width(), h, 6, true, 42, -0.02, weathered);
  // The door in the east wall, planks braced with a Z, held shut by a hasp and a padlock.
  const int dw = 22, dh = int(h * 0.8), dx = 10, dy = h - dh;
  board_door(sw, dx, dy, dw, dh, 43);
  sw.rect(dx, dy + 3, dw, 2, pal::wood3);
  sw.rect(dx, dy + dh - 5, dw, 2, pal::wood3);
  sw.thick_line(dx + 1, dy + dh - 5, dx + dw - 2, dy + 5, 2, pal::wood3);
  const int lx = dx + dw - 5, ly = dy + dh / 2;
  sw.rect(lx - 3, ly - 1, 7, 2, pal::metal2);
  sw.rect(lx - 1, ly + 1, 6, 5, pal::gold2);
  sw.hline(lx - 1, lx + 4, ly + 1, pal::gold3);
  sw.set(lx + 2, ly + 3, pal::ink);
  corner_walls(L, k, fw, sw);
  // A snow shovel leaning on the wall beside the door.
  const double sx = k.right() + side * 0.62, sb = k.bottom + (k.far(k.bottom) - k.bottom) * 0.62;
  L.thick_line(sx, sb - 2, sx + 2, sb - h * 0.7, 1.2, pal::wood3);
  L.rect(int(sx) - 2, int(sb) - 6, 5, 6, pal::metal2);
  L.outline(pal::ink);
  c.blit(L, 0, 0);
}

void smokehouse(Canvas& c, int x, int bottom, int front, int side, int h, int horizon) {
  Canvas L(c.width(), c.height());
  const Corner k{x, bottom - h, bottom, front, side, int(front * 0.75), horizon};
  // A big stone chimney outside the gable wall's west corner, taller than the roof.
  rock(L, x - 8, k.top - k.gable - 6, 11, h + k.gable + 6, 17, 0.05);
  L.rect(x - 9, k.top - k.gable - 8, 13, 3, pal::snow4);
  L.hline(x - 9, x + 3, k.top - k.gable - 9, pal::white);
  // Boards blackened by the smoke, on a footing of stones.
  const int foot = std::max(6, h / 5);
  Canvas fw(front, h + k.gable);
  planks(fw, 0, 0, front, h + k.gable, 7, true, 45, -0.3);
  rock(fw, 0, h + k.gable - foot, front, foot, 47, 0.0);
  // A slatted vent under the ridge lets the smoke breathe; no window.
  const int vx = front / 2 - 4, vy = k.gable / 2;
  fw.rect(vx, vy, 9, 7, pal::ink);
  for (int i = 0; i < 3; ++i) fw.hline(vx, vx + 8, vy + 1 + i * 2, pal::wood2);
  Canvas sw(side * 2, h);
  planks(sw, 0, 0, sw.width(), h, 7, true, 46, -0.2);
  rock(sw, 0, h - foot, sw.width(), foot, 48, 0.05);
  // The door in the east wall, barred with two boards nailed across it.
  const int dw = 24, dh = int(h * 0.74), dx = 12, dy = h - dh - 2;
  board_door(sw, dx, dy, dw, dh, 49);
  for (int i = 0; i < 2; ++i) {
    double y0 = dy + dh * (0.3 + 0.4 * i);
    sw.thick_line(dx - 3, y0 + (i ? 3 : -2), dx + dw + 2, y0 + (i ? -2 : 3), 3, pal::wood4);
    sw.line(dx - 3, int(y0 + (i ? 4 : -1)), dx + dw + 2, int(y0 + (i ? -1 : 4)), pal::wood2);
    sw.set(dx - 1, int(y0 + (i ? 3 : -2)), pal::metal3);
    sw.set(dx + dw, int(y0 + (i ? -2 : 3)), pal::metal3);
  }
  // Two fish hung to dry under the eaves beside the door.
  for (int i = 0; i < 2; ++i) {
    int fx = dx + dw + 8 + i * 7, fy = 2;
    sw.vline(fx, fy, fy + 2, pal::straw1);
    sw.poly({{fx - 2.0, fy + 3.0}, {fx + 2.0, fy + 3.0}, {fx + 0.0, fy + 5.0}}, pal::gold1);
    sw.ellipse(fx, fy + 10, 2.5, 5.5,
               vgrad(Ramp{pal::gold2, pal::gold1, pal::wood2}, fy + 5, fy + 15));
    sw.set(fx, fy + 12, pal::ink);
  }
  corner_walls(L, k, fw, sw);
  L.outline(pal::ink);
  c.blit(L, 0, 0);
}

void smoke(Canvas& c, double x, double y, double height, uint32_t seed) {
  // Puffs that grow and drift right as they rise, and thin out with dithering.
  int n = int(height / 5);
  for (int i = 0; i < n; ++i) {
    double t = double(i) / n;
    double px = x + std::sin(t * 5 + seed) * 3 + t * height * 0.35;
    double py = y - t * height;
    double r = 2 + t * 6;
    c.ellipse(px, py, r, r * 0.8, [&](int sx, int sy) {
      double fade = 0.75 - t * 0.7;
      if (bayer(sx, sy) > fade) return kClear;
      return ramp_at(Ramp{pal::stone3, pal::stone4, pal::snow3}, 0.5 + (py - sy) / (2 * r), sx, sy);
    });
  }
}

void fish(Canvas& c, double x, double y, double len, bool smoked, bool facing_left) {
  const Ramp body = smoked ? Ramp{pal::wood1, pal::gold0, pal::gold1, pal::gold2}
                           : Ramp{pal::metal1, pal::metal2, pal::metal3, pal::metal4};
  double d = facing_left ? -1 : 1;
  double hx = x + d * len * 0.5;  // head end
  c.ellipse(x, y, len * 0.42, len * 0.16,
            [&](int px, int py) { return ramp_at(body, 0.7 - (py - y) / (len * 0.2), px, py); });
  double tx = x - d * len * 0.4;
  c.poly({{tx, y},
          {tx - d * len * 0.18, y - len * 0.14},
          {tx - d * len * 0.14, y},
          {tx - d * len * 0.18, y + len * 0.14}},
         body[1]);
  c.set(int(hx - d * len * 0.2), int(y - len * 0.04), pal::ink);
  c.line(int(hx - d * len * 0.28), int(y - len * 0.1), int(hx - d * len * 0.28),
         int(y + len * 0.08), body[0]);
}

void flower(Canvas& c, int x, int y, Rgba petal) {
  c.vline(x, y + 1, y + 4, pal::green1);
  c.set(x + 1, y + 3, pal::green2);
  c.set(x - 1, y, petal);
  c.set(x + 1, y, petal);
  c.set(x, y - 1, petal);
  c.set(x, y + 1, petal);
  c.set(x, y, pal::gold3);
}

void star(Canvas& c, int x, int y, Rgba col, int size) {
  c.set(x, y, col);
  for (int i = 1; i <= size; ++i) {
    Rgba dim = i == size ? pal::sky3 : col;
    c.set(x - i, y, dim);
    c.set(x + i, y, dim);
    c.set(x, y - i, dim);
    c.set(x, y + i, dim);
  }
}

void planks(Canvas& c, int x, int y, int w, int h, int plank, bool vertical, uint32_t seed,
            double lift, const Ramp& ramp) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      int along = vertical ? j : i, across = vertical ? i - x : j - y;
      int idx = across / plank, pos = across % plank;
      double grain = noise2(along * 0.08, idx * 3.1 + pos * 0.45, seed + idx);
      double t = 0.55 + (grain - 0.5) * 0.5 + lift + ((idx * 37) % 5 - 2) * 0.04;
      if (pos == 0)
        t = 0.02;  // gap between planks
      else if (pos == 1)
        t += 0.18;  // lit edge
      Rgba col = ramp_at(ramp, t, i, j);
      // Knots and nails.
      if (pos == plank / 2 && (along * 13 + idx * 7) % 97 == 0) col = pal::wood0;
      if (pos == plank / 2 && (along - (vertical ? y : x)) % 41 == 3) col = pal::stone2;
      c.set(i, j, col);
    }
}

void rock(Canvas& c, int x, int y, int w, int h, uint32_t seed, double lift) {
  // Stones as the cells of a jittered grid: each pixel belongs to its nearest cell centre;
  // where the two nearest centres are almost equally far lies a dark crack. Each stone has
  // its own tone and is lit from the upper left.
  const double sx = 15, sy = 11;
  auto centre = [&](int gx, int gy) {
    uint32_t hsh = uint32_t(gx) * 0x9E3779B1u ^ uint32_t(gy) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    hsh ^= hsh >> 15;
    hsh *= 0x2C1B3C6Du;
    hsh ^= hsh >> 12;
    double jx = (hsh & 0xff) / 255.0, jy = ((hsh >> 8) & 0xff) / 255.0;
    double tone = ((hsh >> 16) & 0xff) / 255.0;
    return std::array<double, 3>{(gx + 0.15 + 0.7 * jx) * sx, (gy + 0.15 + 0.7 * jy) * sy, tone};
  };
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      int gx = int(std::floor(i / sx)), gy = int(std::floor(j / sy));
      double d1 = 1e9, d2 = 1e9, tone = 0, ox = 0, oy = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          auto p = centre(gx + dx, gy + dy);
          double ex = (i + 0.5 - p[0]) / sx, ey = (j + 0.5 - p[1]) / sy;
          double d = std::sqrt(ex * ex + ey * ey);
          if (d < d1) {
            d2 = d1;
            d1 = d;
            tone = p[2];
            ox = ex;
            oy = ey;
          } else if (d < d2) {
            d2 = d;
          }
        }
      double edge = (d2 - d1) * sx;
      double t = 0.38 + (tone - 0.5) * 0.3 - (ox + oy) * 0.35 + lift +
                 (noise2(i * 0.5, j * 0.5, seed) - 0.5) * 0.15;
      if (edge < 1.2)
        t = 0.02 + lift * 0.3;
      else if (edge < 2.4)
        t -= 0.12;
      c.set(i, j, ramp_at(ramps::stone, t, i, j));
    }
}

void crag(Canvas& c, int x, int y, int w, int h, uint32_t seed, double lift) {
  // Slabs are the cells of a warped, jittered grid: wider than tall like bedded rock, their
  // borders bent by noise so no two are alike. A slab is lit by its own tilt and its top
  // edge catches the light as a ledge; only some borders open into dark cracks.
  const double sx = 34, sy = 17;
  auto centre = [&](int gx, int gy) {
    uint32_t hsh = uint32_t(gx) * 0x9E3779B1u ^ uint32_t(gy) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    hsh ^= hsh >> 15;
    hsh *= 0x2C1B3C6Du;
    hsh ^= hsh >> 12;
    double jx = (hsh & 0xff) / 255.0, jy = ((hsh >> 8) & 0xff) / 255.0;
    double tilt = ((hsh >> 16) & 0xff) / 255.0 - 0.5;
    return std::array<double, 3>{(gx + 0.1 + 0.8 * jx) * sx, (gy + 0.1 + 0.8 * jy) * sy, tilt};
  };
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      double wx = i + (noise2(i * 0.07, j * 0.07, seed + 1) - 0.5) * 22;
      double wy = j + (noise2(i * 0.07, j * 0.07, seed + 2) - 0.5) * 12;
      int gx = int(std::floor(wx / sx)), gy = int(std::floor(wy / sy));
      double d1 = 1e9, d2 = 1e9, tilt = 0, oy = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          auto p = centre(gx + dx, gy + dy);
          double ex = (wx - p[0]) / sx, ey = (wy - p[1]) / sy;
          double d = std::sqrt(ex * ex + ey * ey);
          if (d < d1) {
            d2 = d1;
            d1 = d;
            tilt = p[2];
            oy = ey;
          } else if (d < d2) {
            d2 = d;
          }
        }
      double edge = (d2 - d1) * sy;
      double grain = fbm2(i * 0.18, j * 0.3, seed + 3) - 0.5;
      double t = 0.5 + tilt * 0.45 - oy * 0.3 + grain * 0.35 + lift;
      bool open = noise2(i * 0.09, j * 0.09, seed + 4) > 0.42;
      if (edge < 1.0 && open)
        t = 0.02 + lift * 0.3;
      else if (edge < 2.0 && open)
        t -= 0.22;
      else if (edge < 2.2 && oy < 0)
        t += 0.25;  // the lit lip of a ledge
      c.set(i, j, ramp_at(ramps::stone, t, i, j));
    }
}

void fish_bones(Canvas& c, double x, double y, double len, Rgba bone, bool facing_left) {
  const double d = facing_left ? -1 : 1;
  const double head = x + d * len * 0.5, tail = x - d * len * 0.5;
  // The skull: a blunt wedge with a dark eye socket.
  const double sk = len * 0.22;
  c.poly({{head, y}, {head - d * sk, y - sk * 0.55}, {head - d * sk, y + sk * 0.55}}, bone);
  c.set(int(head - d * sk * 0.55), int(y - 1), pal::stone1);
  // Spine, and ribs curving back towards the tail above and below it.
  c.line(int(head - d * sk), int(y), int(tail), int(y), bone);
  const int ribs = std::max(3, int(len / 6));
  for (int k = 0; k < ribs; ++k) {
    double rx = head - d * (sk + 2 + k * (len * 0.55 / ribs));
    double r = len * 0.17 * (1 - 0.5 * k / ribs);
    c.line(int(rx), int(y), int(rx - d * 2), int(y - r), bone);
    c.line(int(rx), int(y), int(rx - d * 2), int(y + r), bone);
  }
  // The tail fin, forked.
  c.line(int(tail), int(y), int(tail - d * 3), int(y - 3), bone);
  c.line(int(tail), int(y), int(tail - d * 3), int(y + 3), bone);
}

}  // namespace mediagen
