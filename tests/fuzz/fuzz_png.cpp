// PNG files through libpng and the reader's own checks: read or refused, never a crash and
// never more memory than the picture cap allows.
#include "fuzz_support.h"
#include "render/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::write_input(data, size, "in.png");
  RgbaImage image;
  // libpng's default handlers report damaged files on standard error; that is no finding.
  if (read_png(image, path.c_str(), static_cast<int32_t>(size % 3 == 0 ? kNoKey : 0x00FF00)) == 1) {
    if (image.width <= 0 || image.height <= 0 ||
        static_cast<int64_t>(image.width) * image.height > kPictureMaxPixels)
      std::abort();
  }
  return 0;
}
