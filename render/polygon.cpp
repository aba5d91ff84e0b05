// GL polygons: a process-wide list of corners, kept in the GL's own integers from the moment
// POLYPOINT takes them (subpixel positions, 16-bit colour channels), so that each Number is
// converted once and POLYEND hands them on without a float round trip; drawn as one triangle
// fan. And the textures made from sprite slots for them.
#include <cstdlib>
#include <cstring>

#include "gl/gl.h"
#include "render/offscreen.h"

namespace {

// The corner list lives for the whole process; only POLYBEGIN empties it, so a second POLYEND
// draws the same polygon again.
struct CornerList {
  gl::ProjectedCorner* corners = nullptr;
  size_t count = 0;
  size_t capacity = 0;
  int32_t slot = -1;  // texture slot, -1 = untextured

  ~CornerList() { std::free(corners); }

  // Room for `needed` corners; false (list unchanged) past the limit or when memory is short.
  bool reserve(size_t needed) {
    if (needed <= capacity) return true;
    const size_t grown = polygon_capacity_for(capacity, needed);
    if (grown == 0) return false;
    auto* bigger =
        static_cast<gl::ProjectedCorner*>(std::malloc(grown * sizeof(gl::ProjectedCorner)));
    if (bigger == nullptr) return false;
    if (count > 0) std::memcpy(bigger, corners, count * sizeof(gl::ProjectedCorner));
    std::free(corners);
    corners = bigger;
    capacity = grown;
    return true;
  }
};

CornerList g_polygon;

// Pixels beyond this from the origin are past the GL's guard band (their triangles are dropped);
// held here so that the subpixel position stays within 32 bits.
constexpr int32_t kFarPixel = int32_t(1) << 22;
// Depth halfway, where two coordinates put a corner (unused: polygons are not depth-tested).
constexpr int32_t kMiddleDepth = 8388480;

int32_t subpixel(Number v) {
  int32_t p = to_signed(v);
  p = p < -kFarPixel ? -kFarPixel : (p > kFarPixel ? kFarPixel : p);
  return p * 256;
}

// A colour channel 0..255 at a level (0 .. 2^24 for 0 .. 256) as the GL's 0 .. 65536.
int32_t channel_at(uint32_t channel, uint32_t level) {
  const uint32_t v = ((channel & 255u) * level + 127u) / 255u;
  return static_cast<int32_t>(v < 65536u ? v : 65536u);
}

bool slot_in_store(int32_t slot) {
  return slot >= 0 && slot < kSpriteSlots;
}

}  // namespace

size_t polygon_capacity_for(size_t capacity, size_t needed) {
  if (needed <= capacity) return capacity;
  if (needed > kPolygonMaxCorners) return 0;
  if (needed <= 512) return 512;
  return (needed / 128) * 128 + 128;
}

const gl::ProjectedCorner* polygon_corners() {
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
  // The level as 16.16, up to 256 (a brighter level only saturates sooner). It changes once a
  // frame at most, and the conversion is three library calls on the console: kept.
  static float converted_level = 0.0f;
  static uint32_t level16 = 0;
  const float level = r->colour_level;
  if (!(level == converted_level)) {
    level16 = !(level > 0.0f)  ? 0u
              : level < 256.0f ? static_cast<uint32_t>(level * 65536.0f + 0.5f)
                               : 1u << 24;
    converted_level = level;
  }
  gl::ProjectedCorner& c = g_polygon.corners[g_polygon.count];
  c.x = subpixel(x);
  c.y = subpixel(y);
  c.r = channel_at(colour, level16);
  c.g = channel_at(colour >> 8, level16);
  c.b = channel_at(colour >> 16, level16);
  c.z = kMiddleDepth;
  c.s = u;
  c.t = v;
  c.q = 1.0f;
  ++g_polygon.count;
}

void POLYEND() {
  OpenGLRainbows* r = renderer();
  const float level = r != nullptr ? r->colour_level : 1.0f;
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_DITHER);
  glShadeModel(GL_SMOOTH);
  if (g_polygon.corners != nullptr)
    gl::draw_projected(GL_TRIANGLE_FAN, g_polygon.corners, static_cast<int>(g_polygon.count),
                       false);
  glShadeModel(GL_FLAT);
  glEnable(GL_TEXTURE_2D);
  glColor4f(level, level, level, level);
  glDisable(GL_DITHER);
  glDisable(GL_COLOR_MATERIAL);
}
