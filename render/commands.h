// The rendering commands a program calls: frame presentation, the sprite store, drawing, fonts
// and text, offscreen targets and polygons. A program on the engine includes this header, not
// render/render.h, which holds the renderer's internals.
//
// Colours are R + G x 256 + B x 65536, drawn as RGB565. Coordinates are screen pixels relative
// to the viewport (CLIPAREA), and drawing is clipped to it. Slot numbers outside the tables make
// a command do nothing.
#pragma once

#include <cstdint>

#include "runtime/core/number.h"
#include "runtime/core/rt_string.h"

// The colour of red, green and blue, 0..255 each: rgb(0, 0, 255) is blue (0x0000FF is red).
constexpr Number rgb(int32_t red, int32_t green, int32_t blue) {
  return red + green * 256 + blue * 65536;
}

// Frame presentation.
void PRESENTFRAME();
void FRAMERATE(Number fps);
Number FRAMEDURATION();
Number RENDERERMODE();
void SCREENDIMENSIONS(Number& width, Number& height);
void CLEARFRAME();

// Sprite store.
void LOADSPRITE(TextArg name, Number slot);
Number TRYLOADSPRITE(TextArg name, Number slot);
void CAPTURESPRITE(Number slot, Number x, Number y, Number w, Number h);
void KEYCOLOUR(Number colour);
void SPRITEDIMENSIONS(Number slot, Number& width, Number& height);
void LOADBACKDROP(TextArg name);
void FADEBACKDROP(TextArg name);
void CAPTUREBACKDROP();
void SAVESCREENBMP(TextArg name);
void SAVESPRITEBMP(TextArg name, Number slot);

// Drawing.
void CLIPAREA(Number x, Number y, Number w, Number h);
void BLENDLEVEL(Number level);
void PLACESPRITE(Number slot, Number x, Number y);
void PLACESPRITESIZED(Number slot, Number x, Number y, Number w, Number h);
void PLACESPRITEZOOM(Number slot, Number x, Number y, Number zoom_x, Number zoom_y);
void PLACESPRITETURNED(Number slot, Number x, Number y, Number angle);
void PLACESPRITETURNZOOM(Number slot, Number x, Number y, Number angle, Number zoom);
void PLOTPOINT(Number x, Number y, Number colour);
void PLOTLINE(Number x1, Number y1, Number x2, Number y2, Number colour);
void FILLBOX(Number x, Number y, Number w, Number h, Number colour);
Number READPOINT(Number x, Number y);
Number SPRITESTOUCH(Number slot1, Number x1, Number y1, Number slot2, Number x2, Number y2);

// Fonts and text.
void FONTLOAD(TextArg name, Number font);
void CHOOSEFONT(Number font);
void FONTDIMENSIONS(Number& width, Number& height);
void PRINTTEXT(TextArg text, Number x, Number y, Number flag = 0.0);
void PRINTNUMBER(Number value, Number x, Number y);

// Offscreen targets and polygons.
void MAKEOFFSCREEN(Number target, Number slot, Number width, Number height);
void DRAWINTO(Number target);
void POLYBEGIN(Number slot);
// A corner at whole pixels: x and y are truncated toward zero (add 0.5 to round).
void POLYPOINT(Number x, Number y, Number texture_x, Number texture_y, Number colour);
void POLYEND();
