// The picture pages: sprites (key colours, blending, turning, zoom, clipping) and fonts. Also
// the loading of every medium the tour uses.
#include <cstdio>

#include "examples/tour/tour.h"
#include "render/commands.h"

namespace tour {

namespace {

// The renderer's key colour at start-up: R 255, G 0, B 128.
constexpr Number kDefaultKey = rgb(255, 0, 128);

RtString media(const char* name) {
  return RtString(kMediaFolder) + name;
}

void load_picture(const char* name, int slot) {
  if (TRYLOADSPRITE(media(name), slot) == 0) std::printf("tour: %s is missing\n", name);
}

// The six demonstrations of the sprite page sit in a 3 x 2 grid of cells.
constexpr int kCellWidth = 106;
constexpr int kCellHeight = 90;

void cell_origin(int cell, Number& x, Number& y) {
  x = 1 + (cell % 3) * kCellWidth;
  y = kContentTop + 2 + (cell / 3) * kCellHeight;
}

void cell_label(int cell, const char* text) {
  Number x = 0, y = 0;
  cell_origin(cell, x, y);
  print_centred(text, x + kCellWidth / 2, y + kCellHeight - 12);
}

// Stripes of two colours behind a demonstration, so blending and keys show.
void stripes(Number x, Number y, Number w, Number h) {
  for (int i = 0; i * 8 < w; ++i)
    FILLBOX(x + i * 8, y, 8, h, i % 2 ? rgb(40, 90, 170) : rgb(170, 60, 50));
}

}  // namespace

void load_media() {
  // The big font first: KEYCOLOUR below changes the key fonts are loaded with, too.
  FONTLOAD(media("bigfont.png"), kBigFont);
  CHOOSEFONT(0);
  load_picture("gem.png", kGemSlot);
  // A key colour that the picture does not hold: its background stays. (TRYLOADSPRITE always
  // loads with the start-up key, LOADSPRITE with the current one.)
  KEYCOLOUR(rgb(0, 255, 0));
  LOADSPRITE(media("gem.png"), kGemNoKeySlot);
  KEYCOLOUR(kDefaultKey);
  load_picture("ball.png", kBallSlot);
  load_picture("tile.png", kTileSlot);
  load_sounds();
  if (!load_house_mesh()) std::printf("tour: the house mesh is missing\n");
  MAKEOFFSCREEN(0, kOffscreenSlot, 96, 64);
}

void sprites_frame(const Controls& c) {
  Number x = 0, y = 0;
  // Key colour: the same picture with its key and with a key it does not contain.
  cell_origin(0, x, y);
  stripes(x + 8, y + 10, 90, 56);
  PLACESPRITE(kGemSlot, x + 14, y + 22);
  PLACESPRITE(kGemNoKeySlot, x + 60, y + 22);
  cell_label(0, "KEY / NO KEY");

  // Blending: translucent (negative level) and additive (positive level).
  cell_origin(1, x, y);
  stripes(x + 8, y + 10, 90, 56);
  BLENDLEVEL(-0.5);
  PLACESPRITE(kBallSlot, x + 14, y + 22);
  BLENDLEVEL(0.6);
  PLACESPRITE(kBallSlot, x + 60, y + 22);
  BLENDLEVEL(0);
  cell_label(1, "BLEND - / +");

  // Turning about the centre.
  cell_origin(2, x, y);
  PLACESPRITETURNED(kGemSlot, x + 37, y + 22, c.frame * 4.0);
  cell_label(2, "TURN");

  // Zooming about the centre.
  cell_origin(3, x, y);
  const Number zoom = 1.25 + SINDEG(c.frame * 3.0) * 0.75;
  PLACESPRITEZOOM(kBallSlot, x + 37, y + 22, zoom, zoom);
  cell_label(3, "ZOOM");

  // Turned and zoomed at once.
  cell_origin(4, x, y);
  PLACESPRITETURNZOOM(kGemSlot, x + 37, y + 22, -c.frame * 2.0, 1.0 + SINDEG(c.frame * 2.0) * 0.4);
  cell_label(4, "TURN + ZOOM");

  // Clipping: a viewport smaller than the ball's path; drawing is relative to it.
  cell_origin(5, x, y);
  FILLBOX(x + 18, y + 14, 70, 50, rgb(30, 60, 48));
  CLIPAREA(x + 18, y + 14, 70, 50);
  const Number travel = (c.frame * 2) % 120 - 40;
  PLACESPRITE(kBallSlot, travel, 9);
  CLIPAREA(0, 0, 0, 0);
  cell_label(5, "CLIPAREA");
}

void fonts_frame(const Controls& c) {
  Number w0 = 0, h0 = 0, w1 = 0, h1 = 0;
  FONTDIMENSIONS(w0, h0);
  CHOOSEFONT(kBigFont);
  FONTDIMENSIONS(w1, h1);
  PRINTTEXT("Hello, GP2X!", 16, 40);
  PRINTTEXT("Big font", 16, 62);
  PRINTNUMBER(INTREMAINDER(c.frame / 6, 1000), 200, 62);
  CHOOSEFONT(0);
  PRINTTEXT(RtString("Engine font: ") + w0 + " x " + h0 + " pixels", 16, 96);
  PRINTTEXT(RtString("Big font:    ") + w1 + " x " + h1 + " pixels", 16, 110);
  PRINTTEXT("PRINTNUMBER of seconds:", 16, 130);
  PRINTNUMBER(MILLISECONDS() / 1000, 208, 130);
  PRINTTEXT(RtString("NUMBERFORMAT: [") + NUMBERFORMAT(8, 3, 3.14159265) + "]", 16, 150);
  PRINTTEXT(RtString("TEXTUPPER: ") + TEXTUPPER("quorvex"), 16, 170);
  PRINTTEXT(RtString("TEXTPART: ") + TEXTPART("engine tour", 7, 4), 16, 190);
}

}  // namespace tour
