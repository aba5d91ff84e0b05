// Screenshots: the console's RGB565 frame written as an 8-bit RGB PNG. Each channel is widened
// by repeating its top bits, so white stays white and the frame converts back to RGB565 exactly.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Writes `width` x `height` RGB565 pixels (`stride` pixels a row) to `path`. The picture goes to
// a temporary file beside `path` first and replaces it only when complete, so a failed write
// never leaves half a picture. Returns false with the reason in `error`.
bool write_png_rgb565(const std::string& path, const uint16_t* pixels, int width, int height,
                      int stride, std::string& error);

// One RGB565 pixel widened to 8 bits a channel.
inline void rgb565_to_rgb888(uint16_t p, uint8_t rgb[3]) {
  const uint8_t r = uint8_t(p >> 11), g = uint8_t((p >> 5) & 63), b = uint8_t(p & 31);
  rgb[0] = uint8_t(r << 3 | r >> 2);
  rgb[1] = uint8_t(g << 2 | g >> 4);
  rgb[2] = uint8_t(b << 3 | b >> 2);
}

}  // namespace host
