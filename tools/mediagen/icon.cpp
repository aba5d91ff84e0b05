// The program's icon for desktops: the sleigh crossing a night sky over snow, 64 x 64.
#include "canvas.h"
#include "media.h"

namespace mediagen {

Canvas program_icon() {
  constexpr int kSize = 64;
  Canvas icon(kSize, kSize);
  const Ramp night{pal::sky0, pal::sky1, pal::sky2, pal::sky3};
  // A square with cut corners, so it reads as a tile on light and dark panels alike.
  icon.rect(0, 0, kSize, kSize, vgrad(night, 0, kSize * 0.8));
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4 - i; ++j) {
      icon.clear_pixel(i, j);
      icon.clear_pixel(kSize - 1 - i, j);
      icon.clear_pixel(i, kSize - 1 - j);
      icon.clear_pixel(kSize - 1 - i, kSize - 1 - j);
    }
  }
  icon.disc(48, 14, 7, pal::gold4);
  icon.disc(45, 12, 6, pal::sky1);
  Rng rng(64);
  for (int n = 0; n < 14; ++n) icon.set(rng.range(6, 57), rng.range(5, 36), pal::snow4);
  icon.ellipse(20, 70, 44, 18, vgrad(ramps::snow, 52, 64));
  icon.ellipse(54, 74, 30, 18, vgrad(ramps::snow_hi, 56, 64));
  // The sleigh at a third of its size: every third pixel, kept where it is opaque.
  const Canvas sleigh = sleigh_sprite();
  for (int y = 0; y < sleigh.height() / 3; ++y) {
    for (int x = 0; x < sleigh.width() / 3; ++x)
      icon.set(1 + x, 22 + y, sleigh.get(x * 3 + 1, y * 3 + 1));
  }
  return icon;
}

}  // namespace mediagen
