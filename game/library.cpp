// The game's own library: per-frame key events over the engine's key states, waits for a
// released stylus and released keys, the captured screen the dialogs draw over, the pointer
// hit test, the outline, bevel and corner routines, and text in the game's 6 x 8 pixel font.
#include "game/game.h"

#include "files/commands.h"
#include "input/commands.h"
#include "render/commands.h"

void library_start(Number flag) {
  if (flag != 0) {
    pointer_mode = 1;
    POINTERSHOW(1);
  } else {
    pointer_mode = 0;
  }
  load_pixel_font();
  key_confirm = kKeyB;
  key_left = kKeyLeft;
  key_right = kKeyRight;
  key_up = kKeyUp;
  key_down = kKeyDown;
  key_start = kKeyStart;
}

namespace {

// The lit pixels of each character, cut once from bitmap_font when the font is loaded: the text
// loop then visits only the pixels it plots instead of testing all 48 cells of every character.
struct GlyphPixels {
  int32_t count = 0;
  uint8_t column[48] = {};
  uint8_t row[48] = {};
};
GlyphPixels g_glyphs[128];
bool g_glyphs_cut = false;

void cut_glyphs() {
  for (int32_t c = 0; c <= 127; ++c) {
    GlyphPixels& glyph = g_glyphs[c];
    glyph.count = 0;
    for (int32_t d = 0; d <= 5; ++d) {
      for (int32_t e = 0; e <= 7; ++e) {
        if (bitmap_font.at(c, d, e) == 1) {
          glyph.column[glyph.count] = static_cast<uint8_t>(d);
          glyph.row[glyph.count] = static_cast<uint8_t>(e);
          ++glyph.count;
        }
      }
    }
  }
  g_glyphs_cut = true;
}

}  // namespace

// "PFont.bpa" has no header: byte c * 48 + x * 8 + y is pixel (x, y) of character c, 1 for
// set. It is read without a test of the opening: a missing or short file is a read failure
// of the channel, which ends the program during start-up.
void load_pixel_font() {
  CHANNELOPEN(1, "PFont.bpa", 1);
  Number v = 0;
  for (Number c = 0; c <= 127; c = c + 1) {
    for (Number x = 0; x <= 5; x = x + 1) {
      for (Number y = 0; y <= 7; y = y + 1) {
        CHANNELGETBYTE(1, v);
        bitmap_font(c, x, y) = v;
      }
    }
  }
  CHANNELCLOSE(1);
  cut_glyphs();
}

void update_key_events() {
  for (Number k = 0; k <= kKeyCodes - 1; k = k + 1) update_key_event(k, KEYISDOWN(k));
}

void wait_pointer_release() {
  do {
    POINTERREAD(pointer_x, pointer_y, pointer_b1, pointer_b2);
  } while (pointer_b1 != 0);
}

void wait_no_keys() {
  Number count = 0;
  do {
    count = 0;
    for (Number k = 0; k <= kKeyCodes - 1; k = k + 1) {
      if (KEYISDOWN(k) == 1) count = count + 1;
    }
  } while (count != 0);
}

void capture_screen() {
  CAPTURESPRITE(capture_slot, 0, 0, 320, 240);
}

void restore_screen() {
  PLACESPRITE(capture_slot, 0, 0);
}

void draw_box_outline(Number x1, Number y1, Number x2, Number y2, Number colour) {
  PLOTLINE(x1, y1, x2, y1, colour);
  PLOTLINE(x2, y1, x2, y2, colour);
  PLOTLINE(x2, y2, x1, y2, colour);
  PLOTLINE(x1, y2, x1, y1, colour);
}

void draw_triangle_outline(Number xa, Number ya, Number xb, Number yb, Number xc, Number yc,
                           Number colour) {
  PLOTLINE(xa, ya, xb, yb, colour);
  PLOTLINE(xb, yb, xc, yc, colour);
  PLOTLINE(xc, yc, xa, ya, colour);
}

void draw_bevel_box(Number x1, Number y1, Number x2, Number y2, Number light, Number dark,
                    Number face) {
  FILLBOX(x1, y1, x2 - x1, y2 - y1, face);
  PLOTLINE(x1, y1, x2, y1, light);
  PLOTLINE(x2, y1, x2, y2, dark);
  PLOTLINE(x2, y2, x1, y2, dark);
  PLOTLINE(x1, y2, x1, y1, light);
}

// A frame with cut corners: the corner pixels sit one step inside.
void draw_corner_frame(Number x1, Number y1, Number x2, Number y2, Number colour1, Number colour2) {
  PLOTLINE(x1 + 2, y1, x2 - 2, y1, colour1);
  PLOTLINE(x1, y1 + 2, x1, y2 - 2, colour1);
  PLOTLINE(x2, y1 + 2, x2, y2 - 2, colour2);
  PLOTLINE(x1 + 2, y2, x2 - 2, y2, colour2);
  PLOTPOINT(x1 + 1, y1 + 1, colour1);
  PLOTPOINT(x1 + 1, y2 - 1, colour1);
  PLOTPOINT(x2 - 1, y1 + 1, colour2);
  PLOTPOINT(x2 - 1, y2 - 1, colour2);
}

// The cell is w x h; the advance is w rounded down to a multiple of the font's 6 columns.
void print_pixel_text(const RtString& text, Number x, Number y, Number w, Number h, Number shadow,
                      Number italic, Number underline, Number colour) {
  Number advance = 6 * static_cast<Number>(to_signed(w / 6));
  Number length = TEXTLENGTH(text);
  for (Number i = 0; i <= length - 1; i = i + 1) {
    RtString c = TEXTPART(text, i, 1);
    if (shadow != 0) draw_pixel_char(c, x + i * advance + 1, y + 1, w, h, italic, underline, 0);
    draw_pixel_char(c, x + i * advance, y, w, h, italic, underline, colour);
  }
}

// One font pixel becomes an X x Y block; italic slants the rows, the underline does not slant.
// Plain text, the only kind the screens print, plots the glyph's lit pixels in the same order
// as the full cell scan (column by column, rows downwards), so overlapping text lands the same.
void draw_pixel_char(const RtString& c, Number x, Number y, Number w, Number h, Number italic,
                     Number underline, Number colour) {
  const Number px = static_cast<Number>(to_signed(w / 6));
  const Number py = static_cast<Number>(to_signed(h * 0.125));
  const int32_t g = to_signed(CHARCODE(c));
  if (g_glyphs_cut && g >= 0 && g <= 127 && italic != 1 && underline != 1) {
    const GlyphPixels& glyph = g_glyphs[g];
    for (int32_t k = 0; k < glyph.count; ++k) {
      const Number left = x + glyph.column[k] * px;
      const Number top = y + glyph.row[k] * py;
      for (Number j = 0; j <= px - 1; j = j + 1) {
        for (Number r = 0; r <= py - 1; r = r + 1) PLOTPOINT(left + j, top + r, colour);
      }
    }
    return;
  }
  Number s = 0;
  for (int32_t d = 0; d <= 5; ++d) {
    for (int32_t e = 0; e <= 7; ++e) {
      if (bitmap_font.at(g, d, e) == 1) {
        if (italic == 1) s = px * (4 - 0.5 * e);
        for (Number j = 0; j <= px - 1; j = j + 1) {
          for (Number r = 0; r <= py - 1; r = r + 1) {
            PLOTPOINT(x + d * px + j + s, y + e * py + r, colour);
          }
        }
      }
    }
    if (underline == 1) {
      for (Number j = 0; j <= px - 1; j = j + 1) PLOTPOINT(x + d * px + j, y + 7 * py + 2, colour);
    }
  }
}
