// The engine's one PNG writer, for everything that writes a PNG: the front-ends' screenshots,
// quorvex-tool's previews and the media generator's pictures. Nothing but the pixels goes into
// the file (no time chunk, fixed compression settings), so the same picture always gives the same
// bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encodes `width` x `height` pixels of `channels` bytes each (3: R, G, B; 4: R, G, B, A), rows
// from the top with no padding, as an 8-bit PNG into `out`. False with the reason in `error`.
bool encode_png(const uint8_t* pixels, int width, int height, int channels,
                std::vector<uint8_t>& out, std::string& error);

// Writes `width` x `height` RGB565 pixels (`stride` pixels a row) to `path` as an 8-bit RGB PNG.
// The picture goes to a temporary file beside `path` first and replaces it only when complete, so
// a failed write never leaves half a picture. False with the reason (without the path) in
// `error`.
bool write_png_rgb565(const std::string& path, const uint16_t* pixels, int width, int height,
                      int stride, std::string& error);

// One RGB565 pixel widened to 8 bits a channel by repeating each channel's top bits, so white
// stays white and the picture converts back to the same RGB565 values.
inline void rgb565_to_rgb888(uint16_t p, uint8_t rgb[3]) {
  const uint8_t r = uint8_t(p >> 11), g = uint8_t((p >> 5) & 63), b = uint8_t(p & 31);
  rgb[0] = uint8_t(r << 3 | r >> 2);
  rgb[1] = uint8_t(g << 2 | g >> 4);
  rgb[2] = uint8_t(b << 3 | b >> 2);
}
