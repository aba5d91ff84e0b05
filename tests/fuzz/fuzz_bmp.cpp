// BMP files: any bytes are read or refused, never read out of bounds.
#include "fuzz_support.h"
#include "render/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::write_input(data, size, "in.bmp");
  RgbaImage image;
  if (read_bmp(image, path.c_str(), static_cast<int32_t>(size % 3 == 0 ? kNoKey : 0xFF00FF)) == 1) {
    if (image.width <= 0 || image.height <= 0 || image.bytes == nullptr) std::abort();
  }
  return 0;
}
