// The renderer: the OpenGLRainbows object with its sprite slots, extra surfaces, fonts and frame
// pacing; the picture readers and writer; the 2D drawing commands and text output. Everything
// draws RGB565 pixels into the back buffer of the video output (render/gp2x_video.h), through the
// blitter for plain copies and fills and through the current pixel function for the rest.
//
// Limits: 65,536 sprite slots, 16 extra surfaces (0 is the backdrop), 32 fonts. Pictures from
// outside are refused beyond kPictureMaxSide pixels a side or kPictureMaxPixels in all. Slot
// numbers outside the tables make a command do nothing.
#pragma once

#include <array>
#include <cstdint>

#include "render/gp2x_video.h"
#include "render/slot_table.h"
#include "runtime/core/number.h"
#include "runtime/core/rt_string.h"

// ---------------------------------------------------------------------------------------------
// Fixed numbers of the renderer.

// Pictures from outside are refused beyond these, before anything is allocated. Reading one
// takes 8 bytes a pixel of the console's ordinary memory at its peak (the decoded rows and the
// RGBA picture made of them), and the console has 64 MB in all, half of it upper memory: 2 Mi
// pixels (16 MiB while read, a 4 MiB RGB565 surface in upper memory) is the most that fits
// beside the program.
constexpr int32_t kPictureMaxSide = 4096;
constexpr int64_t kPictureMaxPixels = 2048 * 1024;
constexpr int32_t kSpriteSlots = 65536;
constexpr int32_t kExtraSurfaces = 16;
constexpr int32_t kFontSlots = 32;
constexpr int32_t kOffscreenTargets = 32;
constexpr int32_t kGlyphsMax = 256;
constexpr int32_t kDefaultSpriteKey = 0x8000FF;  // R 255, G 0, B 128
constexpr uint16_t kSurfaceKeyInitial = 0xF810;  // RGB565 of the default sprite key
constexpr int32_t kNoKey = -1;                   // key colour that matches no pixel

// ---------------------------------------------------------------------------------------------
// Pictures in memory.

// A picture of 4-byte R, G, B, A pixels, rows from the top: the readers' output. Alpha 0 is
// transparent, every other value opaque. The buffer is reused while it is large enough, so a
// series of pictures of equal or shrinking size allocates once.
struct RgbaImage {
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* bytes = nullptr;
  int32_t capacity = 0;

  RgbaImage() = default;
  RgbaImage(const RgbaImage&) = delete;
  RgbaImage& operator=(const RgbaImage&) = delete;
  ~RgbaImage() { release(); }

  // Makes the image w x h, reusing the buffer when its capacity suffices, and clears it to
  // transparent black. False (image emptied) when the size is out of range or memory is short.
  // A reader that writes every byte itself passes cleared = false and skips the clearing pass
  // (the bytes are then whatever the buffer held).
  bool resize(int32_t w, int32_t h, bool cleared = true);
  // Frees the bytes; width, height and capacity 0.
  void release();
};

// One RGB565 picture in upper memory, ready to be copied into a framebuffer: every sprite, glyph
// and backdrop is one. A surface may have a size while it has no pixels (a capture wholly off
// screen); drawing it draws nothing.
struct BlitSurface {
  uint32_t id = 0;  // GL texture made from it by the polygon path; 0 = none
  int32_t width = 0;
  int32_t height = 0;
  uint16_t* pixels = nullptr;    // width * height values, in upper memory
  uint8_t* row_flags = nullptr;  // one byte a row: 1 if the row holds a transparent pixel
  bool has_key = false;          // any pixel transparent: selects the keyed blit
  uint16_t key = kSurfaceKeyInitial;

  BlitSurface() = default;
  BlitSurface(const BlitSurface&) = delete;
  BlitSurface& operator=(const BlitSurface&) = delete;
  ~BlitSurface() { reset(); }

  // Size 0, pixels and row flags back to upper memory, id and has key cleared; key stays.
  void reset();
  uint16_t at(int32_t x, int32_t y) const { return pixels[y * width + x]; }
};

// The RGB565 value a surface stores for an RGBA pixel: its colour, or the key where alpha is 0.
inline uint16_t rgb565_of_rgba(const uint8_t* p, uint16_t key) {
  if (p[3] == 0) return key;
  return static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
}

// ---------------------------------------------------------------------------------------------
// Picture files.

// Reads an uncompressed 8-, 24- or 32-bit BMP (opened case-insensitively). Pixels whose
// R + G * 256 + B * 65536 equals `key` become transparent black; key -1 matches nothing.
// 1 with the image filled, else 0 with the image emptied.
int read_bmp(RgbaImage& image, const char* path, int32_t key);
// Reads a PNG with 8 bits a channel after expansion: gray, RGB or RGBA. The key applies to RGB
// pictures only. 1 with the image filled, else 0.
int read_png(RgbaImage& image, const char* path, int32_t key);
// Writes the surface as a 24-bit BMP. 1, or 0 with a message when the file cannot be made.
int write_bmp(const BlitSurface& surface, const char* path);
// The same for width x height RGB565 pixels in rows from the top, wherever they live.
int write_bmp_pixels(const uint16_t* pixels, int32_t width, int32_t height, const char* path);
// read_bmp, then read_png: the order every picture loader uses. 1 with a non-empty image.
int read_picture(RgbaImage& image, const char* path, int32_t key);

// ---------------------------------------------------------------------------------------------
// The renderer object.

// A font: a picture cut into a grid of equal cells, one surface a character.
struct FontSlot {
  int16_t char_width = 0;  // also the advance from one character to the next
  int16_t char_height = 0;
  BlitSurface glyphs[kGlyphsMax];
  int32_t glyph_count = 128;  // 128 or 256; bytes wrap modulo the count
};

// Drawing into a sprite slot instead of the screen (emulated in the back buffer's corner).
struct OffscreenTarget {
  uint32_t framebuffer = 0;
  uint32_t renderbuffer = 0;
  int32_t fb_width = 0;
  int32_t fb_height = 0;
  int32_t slot = -1;  // -1 until MAKEOFFSCREEN gives the target a slot
};

class OpenGLRainbows {
 public:
  OpenGLRainbows();
  virtual ~OpenGLRainbows();
  OpenGLRainbows(const OpenGLRainbows&) = delete;
  OpenGLRainbows& operator=(const OpenGLRainbows&) = delete;

  // Opens the video output and starts the frame clock; returns 1. `zero` and `option` are kept
  // and have no effect; the mode is set afterwards through set_mode_flag / clear_mode_flag.
  int32_t renderer_setup(int32_t screen_width, int32_t screen_height, int32_t zero, int32_t fps,
                         int32_t option, bool mode);
  int32_t set_mode_flag();
  int32_t clear_mode_flag();
  // Shows the back buffer, prepares the next one and holds the loop to the frame rate. Returns
  // the milliseconds spent waiting plus 1.
  Number present_frame();
  void set_frame_rate(int32_t fps);
  // Milliseconds of the board's time of day.
  Number renderer_clock() const;

  // --- sprite store ---
  // Empties a slot (texture names, sizes -1, -1, 0, 0, surface reset). Out-of-range: nothing.
  void reset_slot(int32_t slot);
  // 1 if the slot now holds the picture at `path`, else 0 with the slot empty.
  int32_t load_picture(int32_t slot, const char* path, int32_t key);
  // Reads a picture into extra surface n with no key colour; 1, or 0 leaving it as it was.
  int32_t load_extra(int32_t n, const char* path);
  // Surface of a slot / extra surface; null when the number is out of range.
  BlitSurface* sprite(int32_t slot);
  BlitSurface* extra(int32_t n);

  // --- drawing state ---
  void set_viewport(int32_t x, int32_t y, int32_t w, int32_t h);
  // Draws extra surface n at the viewport origin, clipped to the viewport size.
  void draw_extra(int32_t n);

  // --- fonts ---
  int32_t load_font_file(int32_t font, const char* path, int32_t key);
  int32_t cut_glyphs(int32_t font, const RgbaImage& image);
  void draw_text(int32_t font, const char* text, int32_t x, int32_t y);

  // Fields, in the order of the renderer's record.
  int32_t spare_list[5] = {0, 0, 0, 128, 512};
  int32_t texture_binding[3] = {0, -1, 0};
  // The per-slot tables hold only the pages of slots in use (render/slot_table.h).
  SlotTable<std::array<uint32_t, 2>, kSpriteSlots> texture_names;
  SlotTable<int32_t, kSpriteSlots> sprite_width{-1};
  SlotTable<int32_t, kSpriteSlots> sprite_height{-1};
  SlotTable<int32_t, kSpriteSlots> source_width;
  SlotTable<int32_t, kSpriteSlots> source_height;
  float colour_level = 0.0f;
  OffscreenTarget offscreen[kOffscreenTargets];
  int32_t current_offscreen = -1;
  SlotTable<BlitSurface, kSpriteSlots> sprite_surfaces;
  BlitSurface extra_surfaces[kExtraSurfaces];
  FontSlot fonts[kFontSlots];
  int32_t width = 0;
  int32_t height = 0;
  int32_t setup_zero = 0;
  bool mode_flag = false;
  int32_t setup_option = 0;
  int32_t viewport_x = 0;
  int32_t viewport_y = 0;
  int32_t viewport_width = 0;
  int32_t viewport_height = 0;
  int32_t sprite_key = kDefaultSpriteKey;
  int32_t font_key = 0;
  bool initialised = false;
  Number next_frame_time = 0.0;
  Number frame_period = 0.0;
  int32_t clock_base_seconds = 0;
  int32_t clock_base_microseconds = 0;
};

// The process-wide renderer: made by the engine start, deleted by the shutdown; null outside.
OpenGLRainbows* renderer();
void set_renderer(OpenGLRainbows* r);

// Milliseconds of the renderer clock at the last two frames and at the start of the run:
// PRESENTFRAME moves the frame marks, FRAMEDURATION and MILLISECONDS read them.
struct FrameTimer {
  Number current_frame = 0.0;
  Number previous_frame = 0.0;
  Number start = 0.0;
};
FrameTimer& frame_timer();
// All three marks at once (the engine start, so the loading does not count as a frame).
void set_all_timer_marks(Number ms);

// Called by PRESENTFRAME before the frame is shown: the input device reads its buttons there
// (and may take the END path), without the renderer knowing about input. Null: nothing.
using FrameStartHook = void (*)();
void set_frame_start_hook(FrameStartHook hook);

// ---------------------------------------------------------------------------------------------
// Software drawing routines (viewport coordinates, clipped here, then plain loops).

// Clamps to -255..255 and selects the pixel function: 0 plain, negative translucent, positive
// additive.
void set_blend(int32_t level);
void draw_surface(const BlitSurface& surface, int32_t x, int32_t y);
void stretch_surface(const BlitSurface& surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// A new square surface (side = 1.42 x the longer side) holding the picture turned by `angle`
// degrees, anticlockwise on the screen; empty when upper memory is short.
void turn_surface(BlitSurface& out, const BlitSurface& surface, float angle);
// The sine approximation of the turn, angle in degrees.
float turn_sine(float degrees);
void fill_rect(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour);
// Fills a surface from the image, or from the inclusive rectangle left..right, top..bottom of it.
void surface_from_image(BlitSurface& surface, const RgbaImage& image, int32_t key);
void surface_from_image(BlitSurface& surface, const RgbaImage& image, int32_t key, int32_t left,
                        int32_t right, int32_t top, int32_t bottom);
// Fills a surface from a rectangle of the back buffer in viewport coordinates; the parts off
// the viewport become the key colour.
void surface_from_screen(BlitSurface& surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                         int32_t key);
// Fills the image with the built-in 8 x 8 font picture (128 x 64).
void make_builtin_font(RgbaImage& image);

// The current font number (0..31).
int32_t current_font();

// The drawing commands. The offscreen targets' and polygons' internals are render/offscreen.h,
// which builds on this header.
#include "render/commands.h"
