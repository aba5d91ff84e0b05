// The table of the game's pictures (game/pictures.def) as C++ data. Plain data on purpose: the
// media generator and the tests read it without linking the engine.
#pragma once

#include <cstdint>

struct PictureEntry {
  const char* name;  // grafica/NAME.png
  int32_t slot;
  int32_t width;  // 0: any
  int32_t height;
  bool solid;
};

inline constexpr PictureEntry kPictures[] = {
#define PICTURE(name, slot, width, height, solid) {#name, slot, width, height, solid != 0},
#include "game/pictures.def"
#undef PICTURE
};
