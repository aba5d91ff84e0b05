// One renderer per test process, on the emulated board with its virtual clock; every test starts
// from a black back buffer, the whole screen as viewport, no blending and default keys.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hw/emulated_board.h"
#include "render/render.h"
#include "runtime/engine.h"

namespace render_test {

inline hw::EmulatedBoard& test_board() {
  static hw::EmulatedBoard* board = [] {
    hw::EmulatedOptions options;
    options.clock = hw::ClockMode::Virtual;
    auto owned = std::make_unique<hw::EmulatedBoard>(options);
    hw::EmulatedBoard* raw = owned.get();
    hw::install_board(std::move(owned));
    return raw;
  }();
  return *board;
}

inline OpenGLRainbows& test_renderer() {
  static OpenGLRainbows* r = [] {
    test_board();
    auto* made = new OpenGLRainbows();
    set_renderer(made);
    made->renderer_setup(320, 240, 0, 60, 0, true);
    return made;
  }();
  return *r;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    r = &test_renderer();
    set_renderer(r);
    BLENDLEVEL(0.0);
    CLIPAREA(0, 0, 0, 0);
    CLEARFRAME();
    r->sprite_key = kDefaultSpriteKey;
    r->font_key = 0;
  }
  void TearDown() override {
    BLENDLEVEL(0.0);
    CLIPAREA(0, 0, 0, 0);
  }

  static uint16_t pixel(int x, int y) { return gp2x_video().back_virtual[y * 320 + x]; }
  static void set_pixel(int x, int y, uint16_t p) { gp2x_video().back_virtual[y * 320 + x] = p; }
  static void fill_screen(uint16_t p) {
    for (int i = 0; i < 320 * 240; ++i) gp2x_video().back_virtual[i] = p;
  }
  // Count of back-buffer pixels that are not `background`.
  static int count_not(uint16_t background) {
    int n = 0;
    for (int i = 0; i < 320 * 240; ++i) n += gp2x_video().back_virtual[i] != background;
    return n;
  }

  // Puts a w x h picture into a slot: pixel (x, y) = values[y * w + x]; `transparent` marks the
  // pixels that become the key.
  void make_sprite(int slot, int w, int h, const std::vector<uint16_t>& values,
                   const std::vector<bool>& transparent = {}) {
    RgbaImage image;
    ASSERT_TRUE(image.resize(w, h));
    for (int i = 0; i < w * h; ++i) {
      uint16_t p = values[static_cast<size_t>(i)];
      uint8_t* q = image.bytes + i * 4;
      // Exact RGB565 round trip: the low bits are dropped again on conversion.
      q[0] = static_cast<uint8_t>((p >> 11) << 3);
      q[1] = static_cast<uint8_t>(((p >> 5) & 63) << 2);
      q[2] = static_cast<uint8_t>((p & 31) << 3);
      q[3] = !transparent.empty() && transparent[static_cast<size_t>(i)] ? 0 : 255;
    }
    r->reset_slot(slot);
    surface_from_image(r->sprite_surfaces[slot], image, r->sprite_key);
    r->sprite_width[slot] = r->source_width[slot] = w;
    r->sprite_height[slot] = r->source_height[slot] = h;
  }

  OpenGLRainbows* r = nullptr;
};

}  // namespace render_test
