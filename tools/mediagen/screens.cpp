// The full screens (title, menu, ending) and the sprites of the ending: the sleigh and the
// scrolling credits. The menu keeps the band where the game writes its three choices light
// and plain; the ending has strings of lights exactly where the game twinkles them.
#include <algorithm>
#include <cmath>
#include <string>

#include "media.h"
#include "scenery.h"

namespace mediagen {

namespace {

constexpr int SW = 320, SH = 240;

// The game's name, used on the title, the menu and the credits.
constexpr const char* kTitle1 = "LA PATENTE";
constexpr const char* kTitle2 = "DI BABBO NATALE";

// Big title lettering: gold with a darker lower half, an ink border and a red drop shadow.
void title_text(Canvas& c, int cx, int y, const std::string& s, int scale) {
  const int w = Canvas::text_width(s, scale) - scale;
  Canvas L(w + 6, 8 * scale + 6);
  L.text(2, 2, s, pal::red1, scale);
  Canvas F(w + 6, 8 * scale + 6);
  F.text(1, 1, s, pal::gold3, scale);
  for (int yy = 0; yy < F.height(); ++yy)
    for (int xx = 0; xx < F.width(); ++xx) {
      if (F.get(xx, yy).a == 0) continue;
      double t = 1.0 - double(yy - 1) / (7.0 * scale);
      F.set(xx, yy,
            ramp_at(Ramp{pal::gold1, pal::gold2, pal::gold3, pal::gold4}, t + 0.15, xx, yy));
    }
  L.blit(F, 0, 0);
  L.outline(pal::ink);
  c.blit(L, cx - w / 2 - 2, y - 2);
}

// A scene of Santa's house at night, shared by the title, menu and ending screens.
void night_village(Canvas& c, uint32_t seed, int horizon) {
  night_sky(c, horizon, seed, true);
  ridge(c, horizon + 4, 40, 46, seed + 1, Ramp{pal::sky1, pal::sky2, pal::snow0, pal::snow1}, true);
  ridge(c, horizon + 8, 16, 24, seed + 2, Ramp{pal::sky1, pal::snow0, pal::snow1, pal::snow2},
        false);
  // Night snow: the same drifts, in the blue of moonlight.
  for (int y = horizon; y < c.height(); ++y) {
    double depth = double(y - horizon) / (c.height() - horizon);
    for (int x = 0; x < c.width(); ++x) {
      double n = fbm2(x * 0.03 / (0.3 + depth), y * 0.08 / (0.3 + depth), seed + 3);
      c.set(x, y,
            ramp_at(Ramp{pal::sky1, pal::snow0, pal::snow1, pal::snow2, pal::snow3},
                    0.3 + 0.55 * depth + (n - 0.5) * 0.5, x, y));
    }
  }
}

void lit_windows_glow(Canvas& c, int x, int y, int w, int h) {
  // Warm light falling from the windows onto the snow below.
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      double d = double(j - y) / h;
      if ((1 - d) * 0.55 > bayer(i, j)) {
        Rgba p = c.get(i, j);
        c.set(i, j,
              Rgba{uint8_t(std::min(255, p.r + 50)), uint8_t(std::min(255, p.g + 34)),
                   uint8_t(std::min(255, p.b + 0)), 255});
      }
    }
}

// A string of coloured bulbs on a dark wire between two points, sagging in the middle.
void light_string(Canvas& c, Pt a, Pt b, double sag, int bulbs, int colour_offset) {
  const Rgba colours[] = {pal::red3, pal::gold3, pal::green3, pal::cyan, pal::pink};
  int steps = int(std::hypot(b.x - a.x, b.y - a.y)) + 1;
  for (int i = 0; i <= steps; ++i) {
    double t = double(i) / steps;
    double x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t + std::sin(t * 3.14159) * sag;
    c.set(int(x), int(y), pal::ink);
  }
  for (int k = 0; k < bulbs; ++k) {
    double t = (k + 0.5) / bulbs;
    double x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t + std::sin(t * 3.14159) * sag;
    c.set(int(x), int(y) + 1, colours[(k + colour_offset) % 5]);
  }
}

// A small decorated fir: dark enough that twinkling points show on it, wrapped in lights.
void lit_tree(Canvas& c, int cx, int top, int bottom, int seed) {
  const int h = bottom - top;
  c.rect(cx - 1, bottom - 3, 3, 4, pal::wood1);
  for (int tier = 0; tier < 3; ++tier) {
    double tt = top + tier * h * 0.26, tb = top + h * (0.4 + tier * 0.28);
    double hw = 3 + tier * 2.5;
    c.poly({{double(cx) + 0.5, tt}, {cx + hw + 1, tb}, {cx - hw, tb}}, [&](int x, int y) {
      return ramp_at(Ramp{pal::pine0, pal::pine1, pal::pine2}, 0.6 - (x - cx) * 0.12, x, y);
    });
  }
  for (int k = 0; k < 4; ++k) {
    double y0 = top + 3 + k * h * 0.21;
    double hw = 2 + k * 2.2;
    light_string(c, {cx - hw, y0}, {cx + hw + 1, y0 + 3}, 1.5, 3, k + seed);
  }
  star(c, cx, top - 1, pal::gold3, 1);
}

}  // namespace

Canvas title_screen() {
  Canvas c(SW, SH);
  night_village(c, 11, 150);
  cabin(c, 118, 150, 90, 44, true, true, 2);
  lit_windows_glow(c, 112, 196, 104, 18);
  smoke(c, 193, 116, 40, 9);
  pine(c, 40, 214, 84, 12);
  pine(c, 84, 196, 52, 13);
  pine(c, 278, 220, 92, 14);
  pine(c, 240, 198, 50, 15);
  snowman(c, 266, 236, 0.5, Neckwear::scarf, true, pal::red2);
  Rng rng(16);
  c.snowfall(rng, 160, 0, 0, SW, SH);
  title_text(c, SW / 2, 22, kTitle1, 3);
  title_text(c, SW / 2, 54, kTitle2, 2);
  c.text_outlined(SW / 2 - Canvas::text_width("Un'avventura al Polo Nord") / 2, 80,
                  "Un'avventura al Polo Nord", pal::snow4, pal::ink);
  const std::string hint = "Premi B o tocca lo schermo";
  c.rect(SW / 2 - Canvas::text_width(hint) / 2 - 6, 222, Canvas::text_width(hint) + 11, 13,
         pal::ink);
  c.frame(SW / 2 - Canvas::text_width(hint) / 2 - 6, 222, Canvas::text_width(hint) + 11, 13,
          pal::gold1);
  c.text(SW / 2 - Canvas::text_width(hint) / 2, 225, hint, pal::gold3);
  return c;
}

Canvas menu_screen() {
  Canvas c(SW, SH);
  night_village(c, 21, 110);
  pine(c, 24, 236, 96, 22);
  pine(c, 296, 236, 100, 23);
  pine(c, 62, 200, 44, 24);
  pine(c, 262, 196, 40, 25);
  cabin(c, 124, 212, 72, 26, true, false, 2);
  snowman(c, 222, 236, 0.42, Neckwear::scarf, true, pal::red2);
  Rng rng(26);
  c.snowfall(rng, 120, 0, 0, SW, SH);
  title_text(c, SW / 2, 18, kTitle1, 2);
  title_text(c, SW / 2, 40, kTitle2, 2);
  // The signboard carrying the three choices. Posts, then a light, plain face; each choice
  // has a slightly raised button under the place where the game frames it.
  for (int px : {44, 269}) {
    c.cylinder(px, 116, 7, 124, ramps::wood);
    c.rect(px - 1, 114, 9, 3, pal::snow4);
  }
  c.rect(46, 122, 228, 46, pal::wood1);
  c.frame(46, 122, 228, 46, pal::ink);
  c.hline(47, 272, 123, pal::wood3);
  c.rect(50, 126, 220, 38, pal::snow2);
  c.frame(49, 125, 222, 40, pal::wood0);
  const int boxes[3][2] = {{56, 122}, {125, 191}, {194, 260}};
  for (auto& b : boxes) {
    c.rect(b[0], 132, b[1] - b[0] + 1, 30, pal::snow3);
    c.hline(b[0], b[1], 132, pal::snow4);
    c.vline(b[0], 132, 161, pal::snow4);
    c.hline(b[0], b[1], 161, pal::snow1);
    c.vline(b[1], 132, 161, pal::snow1);
  }
  // Snow piled on the board's top edge.
  for (int x = 46; x < 274; ++x) {
    int d = int(1.5 + 1.5 * std::sin(x * 0.31) + (x % 7 == 0));
    c.vline(x, 121 - d, 121, x % 3 ? pal::snow4 : pal::white);
  }
  // How to choose, on both models: the stick and B on the F100, the stylus on the F200.
  const std::string how = "Scegli: JOY e (B) o stilo";
  c.text_outlined(SW / 2 - Canvas::text_width(how) / 2, 174, how, pal::snow4, pal::ink);
  return c;
}

Canvas desk_picture() {
  // Santa's desk on its own: top, drawers, papers and a lamp on a wall of the study. The game
  // loads it but never shows it.
  Canvas c(96, 76);
  c.rect(0, 0, 96, 76, [](int x, int y) {
    return ramp_at(Ramp{pal::red0, pal::red1, pal::red2}, (x / 6) % 3 == 0 ? 0.55 : 0.3, x, y);
  });
  planks(c, 0, 58, 96, 18, 6, false, 42, -0.05);
  Canvas L(96, 76);
  planks(L, 8, 32, 80, 36, 8, true, 41);
  L.rect(2, 26, 92, 7, vgrad(ramps::wood, 25, 33));
  L.hline(2, 93, 26, pal::wood4);
  for (int d = 0; d < 2; ++d) {
    L.frame(14 + d * 40, 38, 28, 12, pal::wood1);
    L.rect(26 + d * 40, 43, 5, 2, pal::gold2);
  }
  L.rect(70, 14, 3, 12, pal::gold1);
  L.poly({{62, 15}, {80, 15}, {76, 4}, {66, 4}}, vgrad(ramps::green, 4, 16));
  L.poly({{14, 26}, {36, 22}, {40, 26}, {18, 29}}, pal::snow4);
  L.outline(pal::ink);
  c.blit(L, 0, 0);
  return c;
}

Canvas ending_screen() {
  Canvas c(SW, SH);
  night_village(c, 31, 150);
  // Santa's house with its lit door and window, decorated for Christmas.
  cabin(c, 96, 150, 96, 46, true, true, 2);
  lit_windows_glow(c, 90, 198, 110, 18);
  smoke(c, 177, 116, 40, 2);
  // Garland of lights along the eaves.
  light_string(c, {86, 152}, {140, 124}, 4, 9, 0);
  light_string(c, {140, 124}, {202, 152}, 4, 10, 2);
  // The window where the game twinkles its middle lights (136..144 x 176..187): a dark pane
  // with a tiny tree behind it.
  c.rect(133, 173, 15, 17, pal::ink);
  c.rect(134, 174, 13, 15, vgrad(Ramp{pal::sky0, pal::sky1, pal::fire0}, 174, 190));
  lit_tree(c, 140, 177, 188, 1);
  c.frame(132, 172, 17, 19, pal::wood3);
  c.hline(131, 149, 191, pal::snow4);
  // Two small lit fir trees where the left (25..33 x 174..192) and right (274..282 x
  // 198..216) lights twinkle.
  lit_tree(c, 29, 172, 194, 2);
  lit_tree(c, 278, 196, 218, 3);
  c.ellipse(29, 195, 9, 2, pal::snow3);
  c.ellipse(278, 219, 9, 2, pal::snow3);
  pine(c, 56, 232, 70, 32);
  pine(c, 300, 190, 50, 33);
  pine(c, 236, 200, 40, 34);
  snowman(c, 246, 236, 0.46, Neckwear::tie, true, pal::red2);
  Rng rng(35);
  c.snowfall(rng, 100, 0, 0, SW, SH);
  return c;
}

Canvas sleigh_sprite() {
  // Santa flying home in his sleigh behind a red-nosed reindeer, licence in hand.
  Canvas L(186, 84);
  // Reindeer, leaping to the left.
  const double rx = 34, ry = 48;
  const Ramp hide{pal::wood1, pal::wood2, pal::wood3, pal::wood4};
  L.thick_line(rx - 8, ry + 4, rx - 18, ry + 14, 3, pal::wood2);  // front legs
  L.thick_line(rx - 4, ry + 5, rx - 12, ry + 16, 3, pal::wood1);
  L.thick_line(rx + 12, ry + 4, rx + 24, ry + 12, 3, pal::wood1);  // hind legs
  L.thick_line(rx + 10, ry + 5, rx + 20, ry + 16, 3, pal::wood2);
  L.ball(rx + 2, ry, 15, 7, hide, 0.05);
  L.ellipse(rx - 4, ry + 3, 8, 3, pal::wood4);                     // pale belly
  L.thick_line(rx - 10, ry - 2, rx - 16, ry - 12, 5, pal::wood2);  // neck
  L.ball(rx - 20, ry - 14, 6, 4.5, hide, 0.1);                     // head
  L.disc(rx - 26, ry - 13, 2.4, pal::red3);                        // the red nose
  L.set(int(rx - 27), int(ry - 14), pal::red4);
  L.set(int(rx - 20), int(ry - 16), pal::ink);
  L.thick_line(rx - 17, ry - 18, rx - 14, ry - 28, 1.5, pal::wood3);  // antlers
  L.thick_line(rx - 15, ry - 23, rx - 10, ry - 26, 1.2, pal::wood3);
  L.thick_line(rx - 20, ry - 18, rx - 22, ry - 27, 1.5, pal::wood3);
  L.thick_line(rx - 21, ry - 22, rx - 26, ry - 25, 1.2, pal::wood3);
  L.rect(int(rx - 12), int(ry - 7), 8, 2, pal::red1);  // harness collar
  L.set(int(rx - 8), int(ry - 5), pal::gold3);
  // Sleigh body: a curved red tub with gold trim, on curling runners.
  const double sx = 114, sy = 56;
  L.poly({{sx - 36, sy - 16},
          {sx + 26, sy - 16},
          {sx + 38, sy - 30},
          {sx + 44, sy - 26},
          {sx + 34, sy + 6},
          {sx - 30, sy + 6},
          {sx - 40, sy - 6}},
         [&](int x, int y) { return ramp_at(ramps::red, 0.8 - (y - sy + 30) * 0.02, x, y); });
  L.thick_line(sx - 36, sy - 16, sx + 26, sy - 16, 2, pal::gold2);
  L.thick_line(sx + 26, sy - 16, sx + 40, sy - 29, 2, pal::gold2);
  for (int k = 0; k < 3; ++k) L.disc(sx - 20 + k * 18, sy - 5, 2.5, pal::gold2);
  L.thick_line(sx - 34, sy + 14, sx + 36, sy + 14, 2, pal::gold1);
  L.thick_line(sx - 20, sy + 6, sx - 22, sy + 14, 2, pal::gold1);
  L.thick_line(sx + 24, sy + 6, sx + 26, sy + 14, 2, pal::gold1);
  L.thick_line(sx - 34, sy + 14, sx - 44, sy + 8, 2, pal::gold1);
  L.disc(sx - 44, sy + 6, 2.5, pal::gold1);
  // Santa, seated, waving his recovered licence.
  L.ball(sx + 6, sy - 22, 11, 10, ramps::red, 0.05);
  L.ball(sx + 4, sy - 36, 7, 7, ramps::skin, 0.15);
  L.ball(sx + 3, sy - 29, 7.5, 6, ramps::fur, 0.2);
  L.disc(sx + 1, sy - 36, 1.5, pal::red3);
  L.set(int(sx + 1), int(sy - 39), pal::ink);
  L.set(int(sx + 6), int(sy - 39), pal::ink);
  L.rect(int(sx - 3), int(sy - 44), 15, 3, pal::white);
  L.poly({{sx - 3, sy - 43}, {sx + 12, sy - 43}, {sx + 14, sy - 52}}, pal::red2);
  L.ball(sx + 16, sy - 52, 2.5, 2.5, ramps::fur, 0.3);
  L.thick_line(sx - 2, sy - 24, sx - 14, sy - 38, 4, pal::red2);  // raised arm
  L.ball(sx - 15, sy - 40, 3, 3, ramps::green, 0.1);
  L.rect(int(sx - 24), int(sy - 50), 12, 8, pal::snow4);  // the licence
  L.rect(int(sx - 23), int(sy - 49), 4, 5, pal::sky4);
  L.hline(int(sx - 18), int(sx - 14), int(sy - 48), pal::stone2);
  L.hline(int(sx - 18), int(sx - 14), int(sy - 46), pal::stone2);
  // Sack of presents behind him.
  L.ball(sx + 24, sy - 24, 10, 9, Ramp{pal::wood1, pal::wood2, pal::straw0, pal::straw1}, 0.05);
  L.rect(int(sx + 20), int(sy - 38), 7, 6, pal::green2);
  L.vline(int(sx + 23), int(sy - 38), int(sy - 33), pal::gold3);
  L.rect(int(sx + 28), int(sy - 36), 6, 5, pal::cyan);
  // Reins from the reindeer to Santa.
  L.line(int(rx - 6), int(ry - 6), int(sx - 6), int(sy - 20), pal::gold1);
  L.outline(pal::ink);
  // A trail of sparkles behind the sleigh.
  for (int k = 0; k < 6; ++k) star(L, int(sx + 52 + k * 2), int(sy - 6 + k * 3), pal::gold3, k % 2);
  return L.trimmed(1);
}

Canvas credits_sprite() {
  // The credits: the project and its parts, white on transparent with an ink border so they
  // read over the night scene, headings in gold.
  struct Line {
    const char* text;
    int kind;  // 0 body, 1 heading, 2 big title, 3 spacer, 4 star row
  };
  const Line lines[] = {
      {kTitle1, 2},
      {kTitle2, 2},
      {"", 3},
      {"Un'avventura per GP2X F100 e F200", 0},
      {"sul motore Quorvex", 0},
      {"", 4},
      {"IL GIOCO", 1},
      {"Sedici stanze al Polo Nord", 0},
      {"Azioni, oggetti ed enigmi", 0},
      {"Menu, pulsanti e finestre", 0},
      {"Salvataggio della partita", 0},
      {"", 4},
      {"IL MOTORE", 1},
      {"Avvio, uscita e comandi", 0},
      {"Numeri, testi e tabelle", 0},
      {"Sprite, disegno e font", 0},
      {"Video GP2X e blitter", 0},
      {"Tasti e touch screen", 0},
      {"File e archivio compresso", 0},
      {"Suoni e musica", 0},
      {"Oggetti 3D e percorsi A*", 0},
      {"Rete", 0},
      {"", 4},
      {"LA GRAFICA", 1},
      {"Dipinta pixel per pixel", 0},
      {"dal generatore mediagen", 0},
      {"Font a pixel 6 x 8", 0},
      {"", 4},
      {"GLI STRUMENTI", 1},
      {"quorvex-tool: archivi e immagini", 0},
      {"La console emulata per PC", 0},
      {"", 4},
      {"Grazie per aver giocato!", 0},
      {"", 3},
      {"BUON NATALE!", 2},
  };
  const int width = 300;
  int height = 16;
  for (const Line& l : lines) height += l.kind == 2 ? 22 : l.kind == 1 ? 16 : l.kind == 4 ? 18 : 12;
  height = std::max(height + 16, 520);
  Canvas c(width, height);
  // Under the small lines a half-tone plate of ink darkens whatever scrolls behind them,
  // so the text reads over the bright roof and snow as well as over the sky.
  auto plate = [&](int text_w, int top, int h) {
    int x0 = width / 2 - text_w / 2 - 5;
    for (int yy = top; yy < top + h; ++yy)
      for (int xx = x0; xx < x0 + text_w + 10; ++xx)
        if ((xx + yy) % 2 == 0 && c.get(xx, yy).a == 0) c.set(xx, yy, pal::ink);
  };
  int y = 16;
  for (const Line& l : lines) {
    std::string s = l.text;
    if (l.kind == 0 || l.kind == 1) plate(Canvas::text_width(s), y - 2, l.kind == 1 ? 16 : 12);
    switch (l.kind) {
      case 2:
        title_text(c, width / 2, y, s, 2);
        y += 22;
        break;
      case 1:
        c.text_outlined(width / 2 - Canvas::text_width(s) / 2, y + 2, s, pal::gold3, pal::ink);
        for (int x = width / 2 - Canvas::text_width(s) / 2;
             x < width / 2 + Canvas::text_width(s) / 2; ++x)
          c.set(x, y + 12, pal::red2);
        y += 16;
        break;
      case 4:
        for (int k = -1; k <= 1; ++k) {
          Canvas s2(9, 9);
          star(s2, 4, 4, pal::gold3, 2);
          s2.outline(pal::ink);
          c.blit(s2, width / 2 + k * 16 - 4, y + 4);
        }
        y += 18;
        break;
      case 3:
        y += 12;
        break;
      default:
        c.text_outlined(width / 2 - Canvas::text_width(s) / 2, y, s, pal::snow4, pal::ink);
        y += 12;
    }
  }
  return c;
}

}  // namespace mediagen
