// The three panels around the room picture and the four highlighted arrows. The panel's
// buttons sit exactly where the game tests and frames them: the game draws its red frames
// on the boxes' edges and its triangle outline on the arrows' corners, and writes the
// button caption in green at (215, 165), the message window in green and grey over the dark
// actions panel and the carried objects in black over the light objects panel.
#include <cmath>

#include "media.h"
#include "scenery.h"

namespace mediagen {

namespace {

// Panel-local button geometry: the game's screen coordinates minus the panel's (210, 0).
struct Box {
  int x, y, w, h;
};
constexpr Box kBoxes[] = {
    {5, 5, 26, 27},     // 0 story
    {79, 5, 26, 27},    // 2 exit
    {42, 36, 26, 26},   // 4 map
    {5, 66, 26, 27},    // 6 save
    {79, 66, 26, 27},   // 8 load
    {5, 95, 32, 32},    // 9 take
    {39, 95, 32, 32},   // 10 use
    {73, 95, 32, 32},   // 11 drop
    {5, 129, 32, 32},   // 12 look
    {39, 129, 32, 32},  // 13 talk
    {73, 129, 32, 32},  // 14 help
};

// Arrow corners (panel-local) and the corner where the highlight sprite is placed.
struct Arrow {
  Pt a, b, c;
  int sx, sy, sw, sh;
};
constexpr Arrow kArrows[4] = {
    {{54, 5}, {71, 32}, {39, 32}, 39, 5, 33, 28},     // north, button 1 at (249, 5)
    {{73, 32}, {101, 49}, {73, 65}, 73, 33, 29, 33},  // east, button 5 at (283, 33)
    {{38, 65}, {71, 65}, {55, 93}, 39, 65, 33, 29},   // south, button 7 at (249, 65)
    {{36, 32}, {36, 65}, {8, 49}, 9, 33, 28, 33},     // west, button 3 at (219, 33)
};

void bevel_box(Canvas& c, const Box& b, const Ramp& face) {
  c.rect(b.x, b.y, b.w, b.h, vgrad(face, b.y, b.y + b.h));
  c.hline(b.x, b.x + b.w - 1, b.y, pal::white);
  c.vline(b.x, b.y, b.y + b.h - 1, pal::white);
  c.hline(b.x + 1, b.x + b.w - 2, b.y + 1, pal::snow4);
  c.vline(b.x + 1, b.y + 1, b.y + b.h - 2, pal::snow4);
  c.hline(b.x, b.x + b.w - 1, b.y + b.h - 1, pal::snow0);
  c.vline(b.x + b.w - 1, b.y, b.y + b.h - 1, pal::snow0);
  c.hline(b.x + 1, b.x + b.w - 2, b.y + b.h - 2, pal::snow1);
  c.vline(b.x + b.w - 2, b.y + 1, b.y + b.h - 2, pal::snow1);
  c.frame(b.x - 1, b.y - 1, b.w + 2, b.h + 2, pal::ink);
}

// Pictograms, drawn into the box with (cx, cy) its centre.
void icon_book(Canvas& c, int cx, int cy) {
  c.poly({{cx - 10.0, cy - 6.0}, {cx - 1.0, cy - 4.0}, {cx - 1.0, cy + 8.0}, {cx - 10.0, cy + 6.0}},
         pal::white);
  c.poly({{cx + 10.0, cy - 6.0}, {cx + 1.0, cy - 4.0}, {cx + 1.0, cy + 8.0}, {cx + 10.0, cy + 6.0}},
         pal::snow3);
  c.line(cx - 10, cy - 6, cx - 1, cy - 4, pal::ink);
  c.line(cx + 10, cy - 6, cx + 1, cy - 4, pal::ink);
  c.line(cx - 10, cy + 6, cx - 1, cy + 8, pal::ink);
  c.line(cx + 10, cy + 6, cx + 1, cy + 8, pal::ink);
  c.vline(cx - 10, cy - 6, cy + 6, pal::ink);
  c.vline(cx + 10, cy - 6, cy + 6, pal::ink);
  c.vline(cx, cy - 4, cy + 8, pal::wood1);
  for (int k = 0; k < 4; ++k) {
    c.line(cx - 8, cy - 3 + k * 3, cx - 3, cy - 2 + k * 3, pal::stone2);
    c.line(cx + 3, cy - 2 + k * 3, cx + 8, cy - 3 + k * 3, pal::stone2);
  }
  c.rect(cx - 10, cy + 7, 21, 2, pal::red1);
  c.vline(cx + 5, cy - 9, cy - 4, pal::red2);  // ribbon bookmark
}

void icon_exit(Canvas& c, int cx, int cy) {
  c.rect(cx - 9, cy - 9, 11, 19, pal::ink);
  planks(c, cx - 8, cy - 8, 9, 18, 3, true, 3);
  c.set(cx - 1, cy + 1, pal::gold3);
  c.thick_line(cx + 1, cy, cx + 8, cy, 2.5, pal::red2);
  c.poly({{cx + 6.0, cy - 5.0}, {cx + 11.5, cy + 0.5}, {cx + 6.0, cy + 6.0}}, pal::red2);
}

void icon_map(Canvas& c, int cx, int cy) {
  c.poly({{cx - 10.0, cy - 7.0},
          {cx - 3.0, cy - 9.0},
          {cx + 3.0, cy - 7.0},
          {cx + 10.0, cy - 9.0},
          {cx + 10.0, cy + 7.0},
          {cx + 3.0, cy + 9.0},
          {cx - 3.0, cy + 7.0},
          {cx - 10.0, cy + 9.0}},
         [&](int x, int y) {
           int panel = (x - cx + 10) / 7;
           return ramp_at(ramps::gold, panel == 1 ? 0.65 : 0.85, x, y);
         });
  c.line(cx - 3, cy - 9, cx - 3, cy + 7, pal::gold1);
  c.line(cx + 3, cy - 7, cx + 3, cy + 9, pal::gold1);
  for (int k = 0; k < 5; ++k) c.set(cx - 7 + k * 2, cy + 3 - (k % 2) * 2, pal::red1);
  c.line(cx + 4, cy - 3, cx + 8, cy + 1, pal::red2);
  c.line(cx + 8, cy - 3, cx + 4, cy + 1, pal::red2);
}

void icon_card(Canvas& c, int cx, int cy, bool save) {
  // The SD card the game is saved on, with an arrow in (save) or out (load).
  const Rgba body = pal::metal1;
  c.poly({{cx - 7.0, cy - 10.0},
          {cx + 4.0, cy - 10.0},
          {cx + 8.0, cy - 6.0},
          {cx + 8.0, cy + 10.0},
          {cx - 7.0, cy + 10.0}},
         body);
  for (int k = 0; k < 4; ++k) c.rect(cx - 5 + k * 3, cy - 9, 2, 4, pal::gold2);
  c.rect(cx - 5, cy - 2, 11, 10, pal::snow4);
  Rgba arrow = save ? pal::green2 : pal::red2;
  if (save) {
    c.vline(cx, cy - 1, cy + 4, arrow);
    c.vline(cx + 1, cy - 1, cy + 4, arrow);
    c.poly({{cx - 3.0, cy + 3.0}, {cx + 5.0, cy + 3.0}, {cx + 1.0, cy + 7.5}}, arrow);
  } else {
    c.vline(cx, cy + 2, cy + 7, arrow);
    c.vline(cx + 1, cy + 2, cy + 7, arrow);
    c.poly({{cx - 3.0, cy + 3.0}, {cx + 5.0, cy + 3.0}, {cx + 1.0, cy - 1.5}}, arrow);
  }
}

void icon_gift(Canvas& c, int cx, int cy, int s) {
  c.rect(cx - s, cy - s + 2, 2 * s + 1, 2 * s - 1, pal::red2);
  c.rect(cx - s, cy - s + 2, 2 * s + 1, 1, pal::red3);
  c.vline(cx, cy - s + 2, cy + s, pal::gold3);
  c.hline(cx - s, cx + s, cy, pal::gold3);
  c.set(cx - 1, cy - s + 1, pal::gold3);
  c.set(cx + 1, cy - s + 1, pal::gold3);
  c.set(cx - 2, cy - s, pal::gold2);
  c.set(cx + 2, cy - s, pal::gold2);
  c.frame(cx - s - 1, cy - s + 1, 2 * s + 3, 2 * s + 1, pal::ink);
}

void icon_take(Canvas& c, int cx, int cy) {
  // The present lifted off the ground, a green arrow going up: the opposite of drop.
  icon_gift(c, cx - 3, cy - 1, 5);
  c.hline(cx - 12, cx + 12, cy + 10, pal::snow0);
  c.hline(cx - 11, cx + 11, cy + 11, pal::snow1);
  c.ellipse(cx - 3, cy + 9, 6, 1.2, pal::snow1);
  c.rect(cx + 7, cy - 2, 3, 9, pal::green2);
  c.poly({{cx + 4.0, cy - 1.0}, {cx + 13.0, cy - 1.0}, {cx + 8.5, cy - 7.0}}, pal::green2);
  for (int k = 0; k < 3; ++k) c.set(cx - 8 + k * 5, cy - 11 + (k % 2), pal::gold2);
}

void icon_use(Canvas& c, int cx, int cy) {
  // A key turning in a keyhole.
  c.disc(cx - 4, cy, 6.5, pal::ink);
  c.disc(cx - 4, cy, 5.5, pal::gold2);
  c.disc(cx - 5, cy - 1, 3, pal::gold3);
  c.disc(cx - 4, cy, 2.2, pal::ink);
  c.rect(cx + 1, cy - 1, 12, 3, pal::gold2);
  c.hline(cx + 1, cx + 12, cy - 1, pal::gold3);
  c.rect(cx + 8, cy + 2, 2, 4, pal::gold1);
  c.rect(cx + 11, cy + 2, 2, 3, pal::gold1);
  for (int k = 0; k < 3; ++k) c.set(cx - 12 + k * 2, cy - 9 + k, pal::gold4);
}

void icon_drop(Canvas& c, int cx, int cy) {
  icon_gift(c, cx - 3, cy - 3, 5);
  c.hline(cx - 12, cx + 12, cy + 10, pal::snow0);
  c.hline(cx - 11, cx + 11, cy + 11, pal::snow1);
  c.rect(cx + 7, cy - 8, 3, 8, pal::red2);
  c.poly({{cx + 4.0, cy - 1.0}, {cx + 13.0, cy - 1.0}, {cx + 8.5, cy + 5.0}}, pal::red2);
  for (int k = 0; k < 3; ++k) c.set(cx - 8 + k * 5, cy - 10 - (k % 2), pal::snow0);
}

void icon_look(Canvas& c, int cx, int cy) {
  const double y0 = cy;
  c.poly({{cx - 12.0, y0},
          {cx - 5.0, y0 - 6.0},
          {cx + 5.0, y0 - 6.0},
          {cx + 12.0, y0},
          {cx + 5.0, y0 + 6.0},
          {cx - 5.0, y0 + 6.0}},
         pal::white);
  c.disc(cx, cy, 5, pal::ice0);
  c.disc(cx, cy, 3.6, pal::water1);
  c.disc(cx, cy, 2.2, pal::ink);
  c.set(cx - 2, cy - 2, pal::white);
  c.set(cx - 1, cy - 2, pal::white);
  c.line(cx - 12, cy, cx - 5, cy - 6, pal::ink);
  c.line(cx - 5, cy - 6, cx + 5, cy - 6, pal::ink);
  c.line(cx + 5, cy - 6, cx + 12, cy, pal::ink);
  c.line(cx - 12, cy, cx - 5, cy + 6, pal::ink);
  c.line(cx - 5, cy + 6, cx + 5, cy + 6, pal::ink);
  c.line(cx + 5, cy + 6, cx + 12, cy, pal::ink);
  for (int k = -2; k <= 2; ++k) c.line(cx + k * 4, cy - 8, cx + k * 5, cy - 10, pal::ink);
}

void icon_talk(Canvas& c, int cx, int cy) {
  c.ellipse(cx, cy - 2, 12, 8.5, pal::ink);
  c.ellipse(cx, cy - 2, 11, 7.5, pal::white);
  c.poly({{cx - 6.0, cy + 3.0}, {cx - 1.0, cy + 5.0}, {cx - 9.0, cy + 11.0}}, pal::ink);
  c.poly({{cx - 5.0, cy + 3.0}, {cx - 2.0, cy + 4.0}, {cx - 7.0, cy + 8.0}}, pal::white);
  for (int k = -1; k <= 1; ++k) c.rect(cx + k * 5 - 1, cy - 3, 3, 3, pal::red2);
}

void icon_help(Canvas& c, int cx, int cy) {
  c.ball(cx, cy, 11, 11, ramps::green, 0.05);
  c.text(cx - 6, cy - 8, "?", pal::white, 2);
}

void draw_arrow(Canvas& c, const Arrow& a, bool lit) {
  // Shaded like the button faces: brighter towards the point, ink-edged.
  const Ramp face = lit ? Ramp{pal::gold1, pal::gold2, pal::gold3, pal::gold4}
                        : Ramp{pal::ice0, pal::ice1, pal::ice2, pal::snow4};
  const double mx = (a.a.x + a.b.x + a.c.x) / 3, my = (a.a.y + a.b.y + a.c.y) / 3;
  c.poly({a.a, a.b, a.c}, [&](int x, int y) {
    double t = 0.55 - (x - mx) * 0.02 - (y - my) * 0.025;
    return ramp_at(face, t, x, y);
  });
  c.line(int(a.a.x), int(a.a.y), int(a.b.x), int(a.b.y), pal::ink);
  c.line(int(a.b.x), int(a.b.y), int(a.c.x), int(a.c.y), pal::ink);
  c.line(int(a.c.x), int(a.c.y), int(a.a.x), int(a.a.y), pal::ink);
  if (lit) {
    // A small star in the middle of the lit arrow.
    star(c, int(mx), int(my), pal::white, 2);
  } else {
    c.disc(mx, my, 1.6, pal::ice0);
  }
}

Canvas panel_with(int lit_arrow) {
  Canvas c(110, 180);
  // Night-blue board with a faint pattern of snowflakes, framed in wood.
  c.rect(0, 0, 110, 180, vgrad(Ramp{pal::sky1, pal::sky2, pal::sky1}, 0, 180));
  for (int y = 6; y < 176; y += 14)
    for (int x = 8 + (y / 14 % 2) * 7; x < 104; x += 14) {
      c.set(x, y, pal::sky3);
      c.set(x - 1, y, pal::sky2);
      c.set(x + 1, y, pal::sky2);
      c.set(x, y - 1, pal::sky2);
      c.set(x, y + 1, pal::sky2);
    }
  c.frame(0, 0, 110, 180, pal::wood0);
  c.frame(1, 1, 108, 178, pal::wood2);
  // The direction pad sits on a round plate.
  c.ellipse(55, 49, 46, 42, vgrad(Ramp{pal::sky2, pal::sky1, pal::sky0}, 8, 92));
  for (int d = 0; d < 4; ++d) draw_arrow(c, kArrows[d], d == lit_arrow);
  for (const Box& b : kBoxes) bevel_box(c, b, Ramp{pal::snow4, pal::snow3, pal::snow2});
  auto centre = [](int i) {
    const Box& b = kBoxes[i];
    return Pt{b.x + b.w / 2.0, b.y + b.h / 2.0};
  };
  auto ic = [&](int i, void (*f)(Canvas&, int, int)) {
    Pt p = centre(i);
    f(c, int(p.x), int(p.y));
  };
  ic(0, icon_book);
  ic(1, icon_exit);
  ic(2, icon_map);
  ic(3, [](Canvas& cc, int x, int y) { icon_card(cc, x, y, true); });
  ic(4, [](Canvas& cc, int x, int y) { icon_card(cc, x, y, false); });
  ic(5, icon_take);
  ic(6, icon_use);
  ic(7, icon_drop);
  ic(8, icon_look);
  ic(9, icon_talk);
  ic(10, icon_help);
  // The caption strip: dark and plain, so the green caption reads.
  c.rect(3, 163, 104, 14, pal::ink);
  c.hline(3, 106, 163, pal::sky0);
  c.hline(3, 106, 177, pal::sky2);
  c.vline(2, 163, 177, pal::sky0);
  c.vline(107, 163, 177, pal::sky2);
  return c;
}

}  // namespace

Canvas buttons_panel() {
  return panel_with(-1);
}

Canvas arrow_highlight(int dir) {
  const Arrow& a = kArrows[dir & 3];
  return panel_with(dir & 3).crop(a.sx, a.sy, a.sw, a.sh);
}

Canvas actions_panel() {
  // Dark and calm: the game writes a green title and grey lines over it, edge to edge.
  Canvas c(210, 60);
  c.rect(0, 0, 210, 60, vgrad(Ramp{pal::sky1, pal::sky0, pal::sky0, pal::ink}, 0, 60));
  c.frame(0, 0, 210, 60, pal::wood0);
  c.hline(1, 208, 1, pal::wood2);
  c.hline(1, 208, 58, pal::wood1);
  c.vline(1, 1, 58, pal::wood2);
  c.vline(208, 1, 58, pal::wood1);
  // A faint line under the title.
  for (int x = 4; x < 206; x += 2) c.set(x, 14, pal::sky2);
  return c;
}

Canvas objects_panel() {
  // Light paper for the black names and green squares of the carried objects.
  Canvas c(110, 60);
  c.rect(0, 0, 110, 60, vgrad(Ramp{pal::snow4, pal::white, pal::snow4, pal::snow3}, 0, 60));
  c.frame(0, 0, 110, 60, pal::wood0);
  c.frame(1, 1, 108, 58, pal::wood2);
  c.frame(2, 2, 106, 56, pal::wood3);
  // Heading: "Zaino" (the backpack) between two sprigs of holly.
  c.text(55 - Canvas::text_width("Zaino") / 2, 6, "Zaino", pal::red1);
  for (int side = -1; side <= 1; side += 2) {
    int hx = 55 + side * 28;
    c.ellipse(hx - 3, 9, 3, 1.6, pal::green1);
    c.ellipse(hx + 3, 9, 3, 1.6, pal::green2);
    c.disc(hx, 10, 1.3, pal::red2);
    c.set(hx - 1, 9, pal::red4);
  }
  for (int x = 6; x < 104; x += 2) c.set(x, 18, pal::snow1);
  return c;
}

}  // namespace mediagen
