// Fonts and text: 32 font slots, each a picture cut into a grid of equal character cells, and
// the built-in 8 x 8 font drawn from a table of 5 x 6 bit masks, which stands in whenever a font
// file is missing or unreadable. Text is drawn glyph by glyph with the sprite drawing.
#include <cstring>
#include <string>

#include "files/files.h"
#include "render/render.h"

namespace {

int32_t g_current_font = 0;

// Characters 32..127: bit (r * 5 + c) is the pixel at column c + 1, row r + 1 of the 8 x 8 cell.
constexpr uint32_t kBuiltinMasks[96] = {
    0x00000000, 0x08021080, 0x00002940, 0x15F57D40, 0x08E619C4, 0x14222140, 0x0ED114E0, 0x00001080,
    0x08210880, 0x04421040, 0x09575480, 0x08471080, 0x04400000, 0x00070000, 0x08000000, 0x04222100,
    0x00E5294E, 0x004210C4, 0x00E1390E, 0x00E4390E, 0x0084394A, 0x00E4384E, 0x00E5384E, 0x0042210E,
    0x00E5394E, 0x00E4394E, 0x00020080, 0x00220080, 0x00820888, 0x000701C0, 0x00222082, 0x0040310E,
    0x00E0B526, 0x00A5394E, 0x00E5194E, 0x00E5094E, 0x00E52946, 0x00E1384E, 0x0021384E, 0x00E5284E,
    0x00A5394A, 0x00E2108E, 0x00E5210C, 0x00A5194A, 0x00E10842, 0x015AD6BF, 0x00A5294E, 0x00E5294E,
    0x0021394E, 0x00F294A7, 0x00A5194E, 0x00E4384E, 0x0042108E, 0x00E5294A, 0x0045294A, 0x01FAD6B5,
    0x00A5114A, 0x0042394A, 0x00E1110E, 0x00610846, 0x01041041, 0x00621086, 0x00000144, 0x00E00000,
    0x00000082, 0x00E53000, 0x00E53842, 0x00E13800, 0x00E53908, 0x08273800, 0x00423888, 0x08873800,
    0x00A51842, 0x00421004, 0x04421004, 0x00A32842, 0x00421084, 0x015ABC00, 0x00A51800, 0x00E53800,
    0x04E51800, 0x10E53000, 0x00253800, 0x00E409C0, 0x00C23884, 0x00C52800, 0x00452800, 0x00EAD400,
    0x00A22800, 0x1C872800, 0x00E121C0, 0x00821888, 0x00421084, 0x00223082, 0x0002A800, 0x3F18C63F,
};

bool font_in_range(int32_t f) {
  return f >= 0 && f < kFontSlots;
}

int32_t clamp_font(Number n) {
  int32_t f = to_signed(n);
  return f < 0 ? 0 : (f >= kFontSlots ? kFontSlots - 1 : f);
}

// The glyph grid of a picture iw x ih (16-bit sizes): 128 glyphs in 16 x 8 cells when it is at
// least as wide as tall, else 256 in 16 x 16.
void glyph_grid(const RgbaImage& image, int32_t& count, int32_t& cell_w, int32_t& cell_h) {
  int16_t iw = static_cast<int16_t>(image.width);
  int16_t ih = static_cast<int16_t>(image.height);
  count = iw >= ih ? 128 : 256;
  cell_w = iw / 16;
  cell_h = ih / (count == 128 ? 8 : 16);
}

void reset_glyphs(FontSlot& font) {
  int32_t count = font.glyph_count < kGlyphsMax ? font.glyph_count : kGlyphsMax;
  for (int32_t k = 0; k < count; ++k) font.glyphs[k].reset();
  font.char_width = 0;
  font.char_height = 0;
}

void set_rgba(RgbaImage& image, int32_t x, int32_t y, uint8_t value) {
  uint8_t* p = image.bytes + (static_cast<size_t>(y) * image.width + x) * 4;
  p[0] = p[1] = p[2] = value;
  p[3] = 255;
}

bool rgba_set(const RgbaImage& image, int32_t x, int32_t y) {
  const uint8_t* p = image.bytes + (static_cast<size_t>(y) * image.width + x) * 4;
  return p[3] != 0 && p[0] == 255;
}

}  // namespace

int32_t current_font() {
  return g_current_font;
}

void make_builtin_font(RgbaImage& image) {
  if (!image.resize(128, 64)) return;
  for (int32_t code = 32; code < 128; ++code) {
    uint32_t mask = kBuiltinMasks[code - 32];
    int32_t cx = (code % 16) * 8, cy = (code / 16) * 8;
    for (int32_t r = 0; r < 6; ++r) {
      for (int32_t c = 0; c < 5; ++c) {
        if (mask & (1u << (r * 5 + c))) set_rgba(image, cx + c + 1, cy + r + 1, 255);
      }
    }
    // The outline: unset pixels of columns 0..6 next to a set pixel. Column 7 stays clear.
    for (int32_t y = 0; y < 8; ++y) {
      for (int32_t x = 0; x < 7; ++x) {
        if (rgba_set(image, cx + x, cy + y)) continue;
        bool next = (x > 0 && rgba_set(image, cx + x - 1, cy + y)) ||
                    rgba_set(image, cx + x + 1, cy + y) ||
                    (y > 0 && rgba_set(image, cx + x, cy + y - 1)) ||
                    (y < 7 && rgba_set(image, cx + x, cy + y + 1));
        if (next) set_rgba(image, cx + x, cy + y, 8);
      }
    }
  }
}

int32_t OpenGLRainbows::cut_glyphs(int32_t f, const RgbaImage& image) {
  if (!font_in_range(f)) return 0;
  FontSlot& font = fonts[f];
  reset_glyphs(font);
  int32_t count, cell_w, cell_h;
  glyph_grid(image, count, cell_w, cell_h);
  font.glyph_count = count;
  if (cell_w <= 0 || cell_h <= 0) return 1;  // nothing to cut; the glyphs stay empty
  for (int32_t k = 0; k < count; ++k) {
    int32_t left = (k % 16) * cell_w;
    int32_t top = (k / 16) * cell_h;
    // Glyphs are keyed on black: transparent pixels are stored as 0 and skipped when drawn.
    surface_from_image(font.glyphs[k], image, 0, left, left + cell_w - 1, top, top + cell_h - 1);
  }
  font.char_width = static_cast<int16_t>(cell_w);
  font.char_height = static_cast<int16_t>(cell_h);
  return 1;
}

int32_t OpenGLRainbows::load_font_file(int32_t f, const char* path, int32_t key) {
  if (!font_in_range(f)) return 0;
  reset_glyphs(fonts[f]);
  RgbaImage image;
  if (read_picture(image, path, key) == 0) return 0;
  // A picture smaller than the grid would give cells of 0 pixels: refuse it here, so the slot
  // gets the built-in font instead of 128 empty glyphs.
  int32_t count, cell_w, cell_h;
  glyph_grid(image, count, cell_w, cell_h);
  if (cell_w <= 0 || cell_h <= 0) return 0;
  return cut_glyphs(f, image);
}

void OpenGLRainbows::draw_text(int32_t f, const char* text, int32_t x, int32_t y) {
  if (!font_in_range(f) || text == nullptr) return;
  const FontSlot& font = fonts[f];
  int32_t count = font.glyph_count > 0 && font.glyph_count <= kGlyphsMax ? font.glyph_count : 128;
  int64_t pos = x;
  Gp2xVideo& v = gp2x_video();
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    if (pos >= v.clip_width) break;  // everything further right is clipped away
    if (pos > -static_cast<int64_t>(kPictureMaxSide))
      draw_surface(font.glyphs[*p % count], static_cast<int32_t>(pos), y);
    pos += font.char_width;
  }
}

// ---------------------------------------------------------------------------------------------
// Commands

void FONTLOAD(TextArg name, Number font_number) {
  OpenGLRainbows* r = renderer();
  int32_t f = clamp_font(font_number);
  g_current_font = f;
  if (r == nullptr) return;
  RtString path;
  if (media_open(lookup_archive(), name, path) && r->load_font_file(f, path.c_str(), r->font_key))
    return;
  RgbaImage image;
  make_builtin_font(image);
  r->cut_glyphs(f, image);
}

void CHOOSEFONT(Number font_number) {
  g_current_font = clamp_font(font_number);
}

void FONTDIMENSIONS(Number& width, Number& height) {
  OpenGLRainbows* r = renderer();
  if (r == nullptr) {
    width = height = 0.0;
    return;
  }
  width = r->fonts[g_current_font].char_width;
  height = r->fonts[g_current_font].char_height;
}

void PRINTTEXT(TextArg text, Number x, Number y, Number flag) {
  (void)flag;
  OpenGLRainbows* r = renderer();
  if (r == nullptr || text.length == 0) return;
  // The text ends at its first zero byte or its length, whichever comes first.
  const char* end = static_cast<const char*>(std::memchr(text.data, 0, text.length));
  uint32_t n = end != nullptr ? static_cast<uint32_t>(end - text.data) : text.length;
  std::string bytes(text.data, n);
  r->draw_text(g_current_font, bytes.c_str(), to_signed(static_cast<Number>(static_cast<float>(x))),
               to_signed(static_cast<Number>(static_cast<float>(y))));
}

void PRINTNUMBER(Number value, Number x, Number y) {
  char text[64];
  number_to_text(value, text, 10);
  PRINTTEXT(text, x, y);
}
