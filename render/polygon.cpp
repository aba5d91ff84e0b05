// GL polygons: a process-wide list of corners, laid out as GL reads them (x, y, u, v, red,
// green, blue, alpha: 32 bytes a corner), drawn as one triangle fan; and the textures made from
// sprite slots for them.
#include <cstdlib>
#include <cstring>

#include "gl/gl.h"
#include "render/offscreen.h"

namespace {

constexpr size_t kFloatsPerCorner = 8;

// The corner list lives for the whole process; only POLYBEGIN empties it, so a second POLYEND
// draws the same polygon again.
struct CornerList {
  float* corners = nullptr;
  size_t count = 0;
  size_t capacity = 0;
  int32_t slot = -1;  // texture slot, -1 = untextured

  ~CornerList() { std::free(corners); }

  // Room for `needed` corners; false (list unchanged) past the limit or when memory is short.
  bool reserve(size_t needed) {
    if (needed <= capacity) return true;
    const size_t grown = polygon_capacity_for(capacity, needed);
    if (grown == 0) return false;
    auto* bigger = static_cast<float*>(std::malloc(grown * kFloatsPerCorner * sizeof(float)));
    if (bigger == nullptr) return false;
    if (count > 0) std::memcpy(bigger, corners, count * kFloatsPerCorner * sizeof(float));
    std::free(corners);
    corners = bigger;
    capacity = grown;
    return true;
  }
};

CornerList g_polygon;

bool slot_in_store(int32_t slot) {
  return slot >= 0 && slot < kSpriteSlots;
}

float unit_of(uint32_t channel, float level) {
  return static_cast<float>(channel & 255u) / 255.0f * level;
}

}  // namespace

size_t polygon_capacity_for(size_t capacity, size_t needed) {
  if (needed <= capacity) return capacity;
  if (needed > kPolygonMaxCorners) return 0;
  if (needed <= 512) return 512;
  return (needed / 128) * 128 + 128;
}

const float* polygon_corners() {
  return g_polygon.corners;
}

size_t polygon_corner_count() {
  return g_polygon.count;
}

uint32_t make_texture(BlitSurface& s) {
  if (s.id != 0) {
    glDeleteTextures(1, &s.id);
    s.id = 0;
  }
  // A surface with a size but no pixels (a capture wholly off the screen) has nothing to sample.
  if (s.width <= 0 || s.height <= 0 || s.pixels == nullptr) return s.id;
  glGenTextures(1, &s.id);
  glBindTexture(GL_TEXTURE_2D, s.id);
  uint16_t* texels = gl::texture_image_rgb565(256, 256);
  if (texels == nullptr) return s.id;  // no room: the texture samples as untextured
  const int64_t w = s.width, h = s.height;
  for (int64_t row = 0; row < 256; ++row) {
    const uint16_t* src = s.pixels + (h - 1 - row * h / 256) * w;
    uint16_t* dst = texels + row * 256;
    for (int64_t col = 0; col < 256; ++col) dst[col] = src[col * w / 256];
  }
  return s.id;
}

uint32_t slot_texture(OpenGLRainbows& r, int32_t slot) {
  if (!slot_in_store(slot)) return 0;
  BlitSurface& s = r.sprite_surfaces[slot];
  if (s.pixels != nullptr && s.id == 0) {
    // A picture replaced since its last texture (a capture, a target's end) leaves the old
    // name behind in the slot: give it back, or each new picture would hold another 128 KB.
    if (r.texture_names[slot][0] != 0) glDeleteTextures(1, &r.texture_names[slot][0]);
    r.texture_names[slot][0] = make_texture(s);
  }
  return r.texture_names[slot][0];
}

void POLYBEGIN(Number slot_value) {
  OpenGLRainbows* r = renderer();
  int32_t slot = to_signed(slot_value);
  // A slot past the store draws untextured instead of reading beyond the slot tables.
  if (!slot_in_store(slot)) slot = -1;
  g_polygon.slot = slot;
  if (slot >= 0 && r != nullptr) {
    glBindTexture(GL_TEXTURE_2D, slot_texture(*r, slot));
    glEnable(GL_TEXTURE_2D);
  } else {
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_COLOR_MATERIAL);
  }
  g_polygon.reserve(9);
  g_polygon.count = 0;
}

void POLYPOINT(Number x, Number y, Number texture_x, Number texture_y, Number colour_value) {
  OpenGLRainbows* r = renderer();
  if (r == nullptr || !g_polygon.reserve(g_polygon.count + 1)) return;
  float u = 0.0f, v = 0.0f;
  const int32_t slot = g_polygon.slot;
  if (slot_in_store(slot)) {
    // A picture 0 wide or high has no texture coordinates to speak of: 0 instead of a division
    // by zero.
    const Number sw = r->sprite_width[slot], sh = r->sprite_height[slot];
    if (sw != 0) u = static_cast<float>(texture_x / sw);
    if (sh != 0) v = static_cast<float>((r->source_height[slot] - texture_y) / sh);
  }
  const uint32_t colour = to_unsigned(colour_value);
  const float level = r->colour_level;
  float* c = g_polygon.corners + g_polygon.count * kFloatsPerCorner;
  c[0] = static_cast<float>(to_signed(x));
  c[1] = static_cast<float>(to_signed(y));
  c[2] = u;
  c[3] = v;
  c[4] = unit_of(colour, level);
  c[5] = unit_of(colour >> 8, level);
  c[6] = unit_of(colour >> 16, level);
  c[7] = colour == static_cast<uint32_t>(r->sprite_key) ? 0.0f : 1.0f;
  ++g_polygon.count;
}

void POLYEND() {
  OpenGLRainbows* r = renderer();
  const float level = r != nullptr ? r->colour_level : 1.0f;
  const GLsizei stride = static_cast<GLsizei>(kFloatsPerCorner * sizeof(float));
  const float* list = g_polygon.corners;
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_DITHER);
  glShadeModel(GL_SMOOTH);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, stride, list);
  if (g_polygon.slot >= 0) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, list != nullptr ? list + 2 : nullptr);
  }
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(4, GL_FLOAT, stride, list != nullptr ? list + 4 : nullptr);
  glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(g_polygon.count));
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glShadeModel(GL_FLAT);
  glEnable(GL_TEXTURE_2D);
  glColor4f(level, level, level, level);
  glDisable(GL_DITHER);
  glDisable(GL_COLOR_MATERIAL);
}
