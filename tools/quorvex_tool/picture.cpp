// The picture subcommand of quorvex-tool: reads a picture exactly as LOADSPRITE does (BMP first,
// then PNG, with the sprite key colour R 255, G 0, B 128 unless another is given) and says
// whether the engine would take it, its size and whether any pixel became transparent.
// Optionally writes the RGB565 result, as the engine would draw it, as a PNG or a 24-bit BMP.
// A refusal names its cause, found from the file's own header; the loaders' messages (the
// lookup's, libpng's) are kept off the terminal, since they speak of internals.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "files/files.h"
#include "render/png_writer.h"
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

uint32_t le16(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t le32(const uint8_t* p) {
  return le16(p) | le16(p + 2) << 16;
}
uint32_t be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Why the engine would refuse the file at `path`, from what its first bytes say. Used only after
// the engine's own reader refused it, so a header that looks right means a damaged body.
std::string refusal_reason(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return "cannot open " + path + ": " + std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return path + " is a folder, not a picture";
  if (!S_ISREG(st.st_mode)) return path + " is not a regular file";
  if (st.st_size == 0) return path + " is an empty file";
  // The largest file the engine could take: the most pixels at 4 bytes, and headers.
  std::string file, error;
  if (!read_whole_file(path, size_t(kPictureMaxPixels) * 4 + (1u << 20), file, error)) {
    return error.rfind("larger", 0) == 0 ? path + " is larger than any picture the engine takes"
                                         : "cannot read " + path + ": " + error;
  }
  const uint8_t* h = reinterpret_cast<const uint8_t*>(file.data());
  const size_t n = file.size();
  const std::string limit =
      std::to_string(kPictureMaxSide) + " x " + std::to_string(kPictureMaxSide);
  const std::string most_pixels = std::to_string(kPictureMaxPixels) + " pixels in all";
  auto over = [&](int64_t width, int64_t height) {
    return width > kPictureMaxSide || height > kPictureMaxSide ||
           width * height > kPictureMaxPixels;
  };

  static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n >= 8 && std::memcmp(h, kPngSignature, 8) == 0) {
    if (n < 26 || std::memcmp(h + 12, "IHDR", 4) != 0) return "damaged PNG: no image header";
    const uint32_t width = be32(h + 16), height = be32(h + 20);
    const int depth = h[24], colour = h[25];
    if (colour == 4) return "gray with alpha PNG (use gray, RGB or RGBA)";
    if (over(width, height)) {
      return "PNG of " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels, larger than " + limit + " or " + most_pixels;
    }
    if (depth == 16) return "16-bit-a-channel PNG (use 8 bits a channel)";
    // Deflate packs at most 1032 bytes into one: the engine refuses a header that claims more
    // pixel data than the file could hold.
    const int samples = colour == 2 ? 3 : colour == 6 ? 4 : 1;
    const uint64_t row_bytes = (uint64_t(width) * samples * depth + 7) / 8;
    if (row_bytes * height > 1032 * uint64_t(n)) {
      return "PNG claiming " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels, more than its " + std::to_string(n) + " bytes can hold";
    }
    return "damaged PNG (its data cannot be read to the end)";
  }
  if (n >= 2 && h[0] == 'B' && h[1] == 'M') {
    if (n < 54) return "damaged BMP: its header is cut short";
    const uint32_t offset = le32(h + 10);
    const uint32_t header = le32(h + 14);
    const uint32_t bits = le16(h + 28);
    const uint32_t compression = le32(h + 30);
    if (header < 40) return "BMP with an old " + std::to_string(header) + "-byte header";
    if (offset < 54 || offset > n) {
      return "damaged BMP: its pixel data offset " + std::to_string(offset) +
             " lies outside 54 .. the file's " + std::to_string(n) + " bytes";
    }
    if (header > offset - 14) {
      return "damaged BMP: its header size " + std::to_string(header) +
             " runs past its pixel data offset " + std::to_string(offset);
    }
    if (bits == 32 && compression == 3) {
      if (offset < 14 + 40 + 12 || le32(h + 54) != 0x00FF0000 || le32(h + 58) != 0x0000FF00 ||
          le32(h + 62) != 0x000000FF)
        return "32-bit BMP with channel masks other than red, green, blue in the usual order";
    } else if (compression != 0) {
      return "compressed BMP (compression " + std::to_string(compression) +
             "; use an uncompressed 8-, 24- or 32-bit BMP)";
    }
    if (bits == 16) return "16-bit BMP (use 8, 24 or 32 bits a pixel)";
    if (bits != 8 && bits != 24 && bits != 32) {
      return std::to_string(bits) + "-bit BMP (use 8, 24 or 32 bits a pixel)";
    }
    const int32_t width = int32_t(le32(h + 18)), height = int32_t(le32(h + 22));
    const int64_t rows = height > 0 ? height : -int64_t(height);
    if (width <= 0 || height == 0 || over(width, rows)) {
      return "BMP of " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels, outside 1 .. " + limit + " or more than " + most_pixels;
    }
    const uint64_t row_length = (uint64_t(width) * (bits / 8) + 3) & ~uint64_t(3);
    if (offset + row_length * uint64_t(rows) > n) {
      return "damaged BMP (its pixels run past the end of the file)";
    }
    if (bits == 8) {
      const uint32_t entries = (offset - 14 - header) / 4;
      for (int64_t y = 0; y < rows; ++y) {
        const uint8_t* row = h + offset + row_length * uint64_t(y);
        for (int32_t x = 0; x < width; ++x) {
          if (row[x] >= entries) {
            return "8-bit BMP with a pixel of colour " + std::to_string(row[x]) + " past its " +
                   std::to_string(entries) + "-colour palette";
          }
        }
      }
    }
    return "damaged BMP";
  }
  return "not a picture (neither a BMP nor a PNG)";
}

// The engine's loader, with its messages on either stream kept away from the terminal.
int read_quietly(RgbaImage& image, const std::string& file, int32_t key) {
  int ok = 0;
  run_quietly([&] { ok = read_picture(image, file.c_str(), key); });
  return ok;
}

bool ends_with(const std::string& text, const char* ending) {
  const size_t n = std::strlen(ending);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    const char c = text[text.size() - n + i];
    if ((c >= 'A' && c <= 'Z' ? char(c + 32) : c) != ending[i]) return false;
  }
  return true;
}

}  // namespace

extern const Subcommand picture_command = {
    "picture",
    "FILE [--key R,G,B] [--out FILE.png|FILE.bmp]",
    "check a picture as the engine's sprite loader reads it",
    "Reads FILE as LOADSPRITE does: as a BMP (uncompressed, 8, 24 or 32 bits a pixel) and,\n"
    "failing that, as a PNG (gray, RGB or RGBA at 8 bits a channel after expansion; no gray\n"
    "with alpha). Pixels of the key colour (default 255,0,128) in BMP and RGB PNG pictures, and\n"
    "pixels with alpha 0 in RGBA ones, become transparent.\n"
    "\n"
    "Prints 'WIDTHxHEIGHT transparent' or 'WIDTHxHEIGHT opaque' (whether any pixel became\n"
    "transparent) and exits with status 0. A picture the engine would refuse prints\n"
    "'refused: REASON' on standard error and exits with status 1; the reason names the cause\n"
    "(gray with alpha, a compressed or 16-bit BMP, not a picture, an empty file, a folder...).\n"
    "\n"
    "  --key R,G,B     the transparent colour, each part 0..255\n"
    "  --out FILE      also write the picture in the engine's 16-bit colours, as a PNG or a\n"
    "                  24-bit BMP by the name's ending (.png or .bmp); transparent pixels in\n"
    "                  the key colour\n",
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
        if (!ends_with(value, ".png") && !ends_with(value, ".bmp")) {
          return usage_error(picture_command, "--out wants a name ending in .png or .bmp");
        }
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

  RgbaImage image;
  if (read_quietly(image, file, key) == 0) {
    std::fflush(stdout);
    std::fprintf(stderr, "refused: %s\n", refusal_reason(file).c_str());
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
  if (!out.empty()) {
    std::string error;
    if (ends_with(out, ".png")) {
      if (!write_png_rgb565(out, pixels.data(), image.width, image.height, image.width, error)) {
        return fail("cannot write " + out + ": " + error);
      }
    } else if (write_bmp_pixels(pixels.data(), image.width, image.height, out.c_str()) == 0) {
      return fail("cannot write " + out);
    }
  }
  std::printf("%dx%d %s\n", image.width, image.height, transparent ? "transparent" : "opaque");
  return kExitOk;
}

}  // namespace
}  // namespace tool
