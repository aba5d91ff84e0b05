// The picture subcommand of quorvex-tool: reads a picture exactly as LOADSPRITE does (BMP first,
// then PNG, with the sprite key colour R 255, G 0, B 128 unless another is given) and says
// whether the engine would take it, its size and whether any pixel became transparent.
// Optionally writes the RGB565 result, as the engine would draw it, as a 24-bit BMP.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands.h"
#include "files/files.h"
#include "render/render.h"

namespace tool {
namespace {

// "R,G,B" with each part 0..255 into a colour integer R + G * 256 + B * 65536.
bool parse_key(const std::string& text, int32_t& key) {
  int32_t parts[3];
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    size_t end = i < 2 ? text.find(',', start) : text.size();
    if (end == std::string::npos || end == start || end - start > 3) return false;
    int32_t value = 0;
    for (size_t k = start; k < end; ++k) {
      if (text[k] < '0' || text[k] > '9') return false;
      value = value * 10 + (text[k] - '0');
    }
    if (value > 255) return false;
    parts[i] = value;
    start = end + 1;
  }
  key = parts[0] + parts[1] * 256 + parts[2] * 65536;
  return true;
}

int run_picture(const std::vector<std::string>& args);

}  // namespace

extern const Subcommand picture_command = {
    "picture",
    "FILE [--key R,G,B] [--out FILE.bmp]",
    "check a picture as the engine's sprite loader reads it",
    "Reads FILE as LOADSPRITE does: as a BMP (uncompressed, 8, 24 or 32 bits a pixel) and,\n"
    "failing that, as a PNG (gray, RGB or RGBA at 8 bits a channel after expansion; no gray\n"
    "with alpha). Pixels of the key colour (default 255,0,128) in BMP and RGB PNG pictures, and\n"
    "pixels with alpha 0 in RGBA ones, become transparent.\n"
    "\n"
    "Prints 'WIDTHxHEIGHT transparent' or 'WIDTHxHEIGHT opaque' (whether any pixel became\n"
    "transparent) and exits with status 0. A picture the engine would refuse prints\n"
    "'refused: REASON' on standard error and exits with status 1.\n"
    "\n"
    "  --key R,G,B     the transparent colour, each part 0..255\n"
    "  --out FILE.bmp  also write the picture in the engine's 16-bit colours as a 24-bit BMP\n"
    "                  (transparent pixels in the key colour)\n",
    run_picture,
};

namespace {

int run_picture(const std::vector<std::string>& args) {
  std::string file, out;
  int32_t key = kDefaultSpriteKey;
  bool have_file = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--key" || arg == "--out") {
      if (i + 1 >= args.size()) return usage_error(picture_command, arg + " needs a value");
      const std::string& value = args[++i];
      if (arg == "--out") {
        out = value;
      } else if (!parse_key(value, key)) {
        return usage_error(picture_command, "--key wants R,G,B with each part 0..255");
      }
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
      return usage_error(picture_command, "unknown option '" + arg + "'");
    } else if (arg != "--") {
      if (have_file) return usage_error(picture_command, "one picture at a time");
      file = arg;
      have_file = true;
    }
  }
  if (!have_file) return usage_error(picture_command, "no picture given");

  FILE* probe = fopen_case(file.c_str(), "rb");
  if (probe == nullptr) {
    std::fflush(stdout);
    std::fprintf(stderr, "refused: cannot open %s\n", file.c_str());
    return kExitFailure;
  }
  std::fclose(probe);

  RgbaImage image;
  if (read_picture(image, file.c_str(), key) == 0) {
    std::fflush(stdout);
    std::fprintf(stderr,
                 "refused: neither an uncompressed 8-, 24- or 32-bit BMP nor a gray, RGB or RGBA "
                 "PNG of at most %d x %d pixels (or the file is damaged)\n",
                 kPictureMaxSide, kPictureMaxSide);
    return kExitFailure;
  }

  // The surface conversion of the sprite store, into ordinary memory.
  const uint16_t key565 = rgb565_from_colour(static_cast<uint32_t>(key));
  std::vector<uint16_t> pixels(static_cast<size_t>(image.width) * image.height);
  bool transparent = false;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint8_t* p = image.bytes + i * 4;
    if (p[3] == 0) transparent = true;
    pixels[i] = rgb565_of_rgba(p, key565);
  }
  if (!out.empty() &&
      write_bmp_pixels(pixels.data(), image.width, image.height, out.c_str()) == 0) {
    return fail("cannot write " + out);
  }
  std::printf("%dx%d %s\n", image.width, image.height, transparent ? "transparent" : "opaque");
  return kExitOk;
}

}  // namespace
}  // namespace tool
