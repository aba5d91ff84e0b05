// PNG encoding of a canvas through the renderer's PNG writer.
#include <stdexcept>

#include "media.h"
#include "render/png_writer.h"

namespace mediagen {

std::vector<uint8_t> encode_png(const Canvas& c) {
  bool opaque = true;
  for (const Rgba& p : c.pixels())
    if (p.a != 255) opaque = false;
  const int channels = opaque ? 3 : 4;

  std::vector<uint8_t> rows(size_t(c.width()) * c.height() * channels);
  size_t k = 0;
  for (const Rgba& p : c.pixels()) {
    // Fully transparent pixels are stored as 0,0,0,0 so stray colours never hide in them.
    bool clear = p.a == 0;
    rows[k++] = clear ? 0 : p.r;
    rows[k++] = clear ? 0 : p.g;
    rows[k++] = clear ? 0 : p.b;
    if (channels == 4) rows[k++] = p.a;
  }

  std::vector<uint8_t> out;
  std::string error;
  if (!::encode_png(rows.data(), c.width(), c.height(), channels, out, error)) {
    throw std::runtime_error("cannot encode a PNG: " + error);
  }
  return out;
}

}  // namespace mediagen
