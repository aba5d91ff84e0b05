// Offscreen targets, emulated in the top-left corner of the back buffer: the GL has no
// framebuffer objects, so a target borrows the screen while it is current and hands it back
// when it ends.
#include "render/offscreen.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

bool slot_in_store(int32_t slot) {
  return slot >= 0 && slot < kSpriteSlots;
}

// The smallest power of two that is at least v and at least 2: sizes of 0 or less give 2.
int64_t power_of_two_for(int32_t v) {
  int64_t p = 2;
  while (p < v) p <<= 1;
  return p;
}

// Copies run plainly whatever blend level the program left on, and leave that level as it was.
class PlainCopies {
 public:
  PlainCopies() : level_(gp2x_video().blend_level) { set_blend(0); }
  ~PlainCopies() { set_blend(level_); }
  PlainCopies(const PlainCopies&) = delete;
  PlainCopies& operator=(const PlainCopies&) = delete;

 private:
  int32_t level_;
};

void capture(int32_t slot, int32_t w, int32_t h) {
  CAPTURESPRITE(slot, 0, 0, w, h);
}

}  // namespace

void end_offscreen(OpenGLRainbows& r) {
  const int32_t n = r.current_offscreen;
  if (n >= 0 && n < kOffscreenTargets && r.offscreen[n].fb_width == 0) {
    const int32_t slot = r.offscreen[n].slot;
    if (slot_in_store(slot)) {
      const int32_t sw = r.source_width[slot], sh = r.source_height[slot];
      PlainCopies plain;
      capture(slot, sw, sh);
      FILLBOX(0, 0, sw, sh, 0);
      draw_surface(r.sprite_surfaces[kOffscreenSaveSlot], 0, 0);
    }
  }
  r.set_viewport(0, 0, 0, 0);
  r.current_offscreen = -1;
}

void MAKEOFFSCREEN(Number target, Number slot_value, Number width, Number height) {
  OpenGLRainbows* r = renderer();
  const int32_t n = to_signed(target);
  const int32_t slot = to_signed(slot_value);
  const int32_t w = to_signed(width), h = to_signed(height);
  if (r == nullptr || n < 0 || n >= kOffscreenTargets) return;
  // Until its picture is made the target draws nowhere: a DRAWINTO of a target whose preparation
  // failed must not draw into the slot it had before.
  OffscreenTarget& t = r->offscreen[n];
  t.slot = -1;
  if (!slot_in_store(slot)) return;
  const int64_t pw = power_of_two_for(w), ph = power_of_two_for(h);

  r->reset_slot(slot);
  RgbaImage zeros;
  if (!zeros.resize(static_cast<int32_t>(std::min<int64_t>(pw, INT32_MAX)),
                    static_cast<int32_t>(std::min<int64_t>(ph, INT32_MAX)))) {
    std::printf(
        "MAKEOFFSCREEN: target %d of %d x %d pixels needs a picture of %lld x %lld, larger than a "
        "picture may be (%d pixels a side, %lld in all)\n",
        n, w, h, static_cast<long long>(pw), static_cast<long long>(ph), kPictureMaxSide,
        static_cast<long long>(kPictureMaxPixels));
    return;
  }
  surface_from_image(r->sprite_surfaces[slot], zeros, r->sprite_key);
  // Out of upper memory (reported by the surface's allocation): no picture, no target.
  if (r->sprite_surfaces[slot].pixels == nullptr) return;
  r->sprite_width[slot] = static_cast<int32_t>(pw);
  r->sprite_height[slot] = static_cast<int32_t>(ph);
  r->source_width[slot] = w;
  r->source_height[slot] = h;
  // No framebuffer objects in our GL: the target is always emulated.
  t.framebuffer = 0;
  t.renderbuffer = 0;
  t.fb_width = 0;
  t.fb_height = 0;
  t.slot = slot;
}

void DRAWINTO(Number target) {
  OpenGLRainbows* r = renderer();
  if (r == nullptr) return;
  const int32_t n = to_signed(target);
  if (n < 0) {
    end_offscreen(*r);
    return;
  }
  if (n >= kOffscreenTargets) return;
  if (r->current_offscreen >= 0) end_offscreen(*r);
  // A target MAKEOFFSCREEN never prepared has no slot: drawing stays on the screen rather
  // than overwriting whatever picture some slot holds.
  const int32_t slot = r->offscreen[n].slot;
  if (!slot_in_store(slot)) return;
  r->current_offscreen = n;
  const int32_t sw = r->source_width[slot], sh = r->source_height[slot];
  r->set_viewport(0, 0, sw, sh);
  PlainCopies plain;
  capture(kOffscreenSaveSlot, sw, sh);
  FILLBOX(0, 0, sw, sh, static_cast<uint32_t>(r->sprite_key));
  draw_surface(r->sprite_surfaces[slot], 0, 0);
}
