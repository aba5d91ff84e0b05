// The pictures and font files of the game, each made by one function, and the encoders that
// turn them into file bytes. main.cpp decides the file names and writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace mediagen {

// Encoders. PNGs carry no time stamp or other varying chunk, so the bytes only depend on the
// pixels. Opaque pictures are written as RGB, the others as RGBA.
std::vector<uint8_t> encode_png(const Canvas& c);
std::vector<uint8_t> encode_bmp24(const Canvas& c);

// Little-endian fields, as BMP and WAV headers store them.
inline void put_le16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
inline void put_le32(std::vector<uint8_t>& v, uint32_t x) {
  put_le16(v, x & 0xffff);
  put_le16(v, x >> 16);
}

// Fonts.
std::vector<uint8_t> make_pixel_font();  // "PFont.bpa", 6,144 bytes
Canvas make_engine_font();               // "smalfont.bmp", 128 x 64

// Rooms 0..15, 210 x 180 each.
Canvas room_picture(int room);

// Full screens and sprites.
Canvas title_screen();    // 320 x 240
Canvas menu_screen();     // 320 x 240
Canvas desk_picture();    // loaded by the game, never drawn
Canvas ending_screen();   // 320 x 240
Canvas sleigh_sprite();   // drawn at (120, 30), transparent around
Canvas credits_sprite();  // scrolls up over the ending, transparent around
Canvas program_icon();    // 64 x 64, for desktop menus and the window

// Panels around the room picture.
Canvas buttons_panel();           // 110 x 180 at (210, 0)
Canvas actions_panel();           // 210 x 60 at (0, 180)
Canvas objects_panel();           // 110 x 60 at (210, 180)
Canvas arrow_highlight(int dir);  // 0 north, 1 east, 2 south, 3 west

// The engine tour's media (tour_media.cpp).
Canvas tour_gem();                   // 32 x 32, opaque on the sprite key colour
Canvas tour_ball();                  // 32 x 32, transparent corners
Canvas tour_tile();                  // 64 x 64 polygon texture
Canvas tour_big_font();              // 192 x 128: 16 x 8 cells of 12 x 16
std::vector<uint8_t> tour_chime();   // WAV, about 1.5 s
std::vector<uint8_t> tour_blip();    // WAV, 1/6 s
std::vector<uint8_t> tour_whoosh();  // WAV, 0.7 s
std::vector<uint8_t> tour_music();   // WAV, a 4 s loop
std::string tour_house_obj();        // OBJ model text

// Full game screens composed as the game draws them, for judging the pictures together.
void write_previews(const std::string& folder);

}  // namespace mediagen
