// The sprite store: loading pictures into sprite slots and extra surfaces, screen captures, the
// key colours, the backdrop and saving the screen or a sprite as a BMP file. Files are found
// through media_open, so a picture may come loose from the disk or out of the media archive.
#include <cstdio>
#include <string>

#include "files/files.h"
#include "gl/gl.h"
#include "render/render.h"

namespace {

int32_t slot_number(Number n) {
  return to_signed(n);
}

bool slot_in_range(int32_t slot) {
  return slot >= 0 && slot < kSpriteSlots;
}

// The name as a NUL-terminated text (a TextArg need not end at its length).
std::string name_text(TextArg name) {
  return std::string(name.data, name.length);
}

// Asks the media lookup for `name`; true with the path to open.
bool find_media(TextArg name, RtString& path) {
  return media_open(lookup_archive(), name, path);
}

}  // namespace

BlitSurface* OpenGLRainbows::sprite(int32_t slot) {
  return slot_in_range(slot) ? &sprite_surfaces[slot] : nullptr;
}

BlitSurface* OpenGLRainbows::extra(int32_t n) {
  return n >= 0 && n < kExtraSurfaces ? &extra_surfaces[n] : nullptr;
}

void OpenGLRainbows::reset_slot(int32_t slot) {
  if (!slot_in_range(slot)) return;
  if (initialised) {
    glDeleteTextures(1, &texture_names[slot][0]);
    glDeleteTextures(1, &texture_names[slot][1]);
    texture_names[slot][0] = 0;
    texture_names[slot][1] = 0;
  }
  sprite_width[slot] = -1;
  sprite_height[slot] = -1;
  source_width[slot] = 0;
  source_height[slot] = 0;
  sprite_surfaces[slot].reset();
}

int32_t OpenGLRainbows::load_picture(int32_t slot, const char* path, int32_t key) {
  if (!slot_in_range(slot)) return 0;
  reset_slot(slot);
  RgbaImage image;
  if (read_picture(image, path, key) == 0) return 0;
  surface_from_image(sprite_surfaces[slot], image, key);
  sprite_width[slot] = source_width[slot] = image.width;
  sprite_height[slot] = source_height[slot] = image.height;
  return 1;
}

int32_t OpenGLRainbows::load_extra(int32_t n, const char* path) {
  BlitSurface* surface = extra(n);
  if (surface == nullptr) return 0;
  RgbaImage image;
  if (read_picture(image, path, kNoKey) == 0) return 0;
  surface_from_image(*surface, image, kNoKey);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Commands

void LOADSPRITE(TextArg name, Number slot_value) {
  OpenGLRainbows* r = renderer();
  int32_t slot = slot_number(slot_value);
  if (r == nullptr || !slot_in_range(slot)) return;
  r->reset_slot(slot);
  RtString path;
  if (!find_media(name, path)) {
    std::printf("LOADSPRITE: failed to open file: %s\n", name_text(name).c_str());
    return;
  }
  r->load_picture(slot, path.c_str(), r->sprite_key);
}

Number TRYLOADSPRITE(TextArg name, Number slot_value) {
  OpenGLRainbows* r = renderer();
  int32_t slot = slot_number(slot_value);
  if (r == nullptr || !slot_in_range(slot)) return 0.0;
  r->reset_slot(slot);
  RtString path;
  if (!find_media(name, path)) return 0.0;
  return r->load_picture(slot, path.c_str(), kDefaultSpriteKey);
}

void CAPTURESPRITE(Number slot_value, Number x_value, Number y_value, Number w_value,
                   Number h_value) {
  OpenGLRainbows* r = renderer();
  int32_t slot = slot_number(slot_value);
  if (r == nullptr || !slot_in_range(slot)) return;
  int32_t x = to_signed(x_value), y = to_signed(y_value);
  int32_t w = to_signed(w_value), h = to_signed(h_value);
  // The far corner saturates like any other coordinate.
  int32_t x1 = to_signed(static_cast<Number>(x) + w);
  int32_t y1 = to_signed(static_cast<Number>(y) + h);
  surface_from_screen(r->sprite_surfaces[slot], x, y, x1, y1, r->sprite_key);
  r->sprite_width[slot] = r->source_width[slot] = w;
  r->sprite_height[slot] = r->source_height[slot] = h;
}

void KEYCOLOUR(Number colour) {
  OpenGLRainbows* r = renderer();
  if (r == nullptr) return;
  int32_t key = static_cast<int32_t>(to_unsigned(colour));
  r->sprite_key = key;
  r->font_key = key;
}

void SPRITEDIMENSIONS(Number slot_value, Number& width, Number& height) {
  OpenGLRainbows* r = renderer();
  int32_t slot = slot_number(slot_value);
  if (r == nullptr || !slot_in_range(slot)) return;
  width = r->sprite_surfaces[slot].width;
  height = r->sprite_surfaces[slot].height;
}

void LOADBACKDROP(TextArg name) {
  OpenGLRainbows* r = renderer();
  if (r == nullptr) return;
  RtString path;
  if (find_media(name, path) && r->load_extra(0, path.c_str())) {
    draw_surface(r->extra_surfaces[0], 0, 0);
    return;
  }
  r->extra_surfaces[0].reset();
  gp2x_video().clear_back_buffer();
}

void CAPTUREBACKDROP() {
  OpenGLRainbows* r = renderer();
  if (r == nullptr) return;
  surface_from_screen(r->extra_surfaces[0], 0, 0, r->width, r->height, r->sprite_key);
}

// Cross-fades from the frame drawn so far to the new backdrop in 1.5 seconds. Each loop frame
// starts black and adds both pictures, old x level + new x (1 - level).
void FADEBACKDROP(TextArg name) {
  OpenGLRainbows* r = renderer();
  if (r == nullptr) return;
  RtString path;
  if (!find_media(name, path)) return;
  surface_from_screen(r->extra_surfaces[2], 0, 0, r->width, r->height, r->sprite_key);
  r->load_extra(1, path.c_str());
  r->extra_surfaces[0].reset();
  gp2x_video().clear_back_buffer();

  Number end = r->renderer_clock() + 1500.0;
  float level = 0.9f;
  for (;;) {
    BLENDLEVEL(static_cast<Number>(level));
    r->draw_extra(2);
    BLENDLEVEL(static_cast<Number>(1.0f - level));
    r->draw_extra(1);
    PRESENTFRAME();
    level = static_cast<float>((end - r->renderer_clock()) / 1500.0);
    if (level >= 1.0f || !(level > 0.0f)) break;
  }

  r->extra_surfaces[1].reset();
  r->extra_surfaces[2].reset();
  r->load_extra(0, path.c_str());
  BLENDLEVEL(0.0);
  r->draw_extra(0);
  PRESENTFRAME();
}

void SAVESCREENBMP(TextArg name) {
  OpenGLRainbows* r = renderer();
  if (r == nullptr) return;
  BlitSurface screen;
  surface_from_screen(screen, 0, 0, r->width, r->height, r->sprite_key);
  write_bmp(screen, data_path_for_writing(name_text(name)).c_str());
}

void SAVESPRITEBMP(TextArg name, Number slot_value) {
  OpenGLRainbows* r = renderer();
  int32_t slot = slot_number(slot_value);
  if (r == nullptr || !slot_in_range(slot)) return;
  write_bmp(r->sprite_surfaces[slot], data_path_for_writing(name_text(name)).c_str());
}
