// mediagen: paints the game's pictures and writes its font files into a program folder.
//   mediagen OUTPUT_FOLDER
//   mediagen --preview FOLDER   (full game screens composed from the pictures, for review)
//   mediagen --tour FOLDER MODEL.obj   (the engine tour's media, and its house model)
// writes OUTPUT_FOLDER/grafica/*.png, OUTPUT_FOLDER/PFont.bpa, OUTPUT_FOLDER/smalfont.bmp and
// the program's icon OUTPUT_FOLDER/quorvex.png.
// The output depends on nothing but this source: same bytes on every run.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "files/files.h"
#include "game/pictures.h"
#include "media.h"

namespace fs = std::filesystem;
using namespace mediagen;

namespace {

// Written by the file layer's replace_file: whole or not at all, so an interrupted build never
// leaves a truncated picture that a later build would take as up to date.
void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (!replace_file(path.string(), bytes.data(), bytes.size(), error)) {
    throw std::runtime_error(error);
  }
}

void write_png(const fs::path& dir, const std::string& name, const Canvas& c) {
  write_file(dir / name, encode_png(c));
}

// The painting of each picture of the game's table, by its name.
Canvas paint(const std::string& name) {
  if (name == "n_schermo") return title_screen();
  if (name == "n_menu") return menu_screen();
  if (name == "n_desk") return desk_picture();
  if (name == "n_pulsanti") return buttons_panel();
  if (name == "n_azioni") return actions_panel();
  if (name == "n_oggetti") return objects_panel();
  const char* arrows[4] = {"n_nord", "n_est", "n_sud", "n_ovest"};
  for (int d = 0; d < 4; ++d) {
    if (name == arrows[d]) return arrow_highlight(d);
  }
  for (int r = 0; r < 16; ++r) {
    char room[16];
    std::snprintf(room, sizeof room, "n_%02d", r);
    if (name == room) return room_picture(r);
  }
  if (name == "n_finale") return ending_screen();
  if (name == "n_slitta") return sleigh_sprite();
  if (name == "test") return credits_sprite();
  throw std::runtime_error("no painting for the picture " + name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--preview") {
    try {
      write_previews(argv[2]);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "mediagen: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  if (argc == 4 && std::string(argv[1]) == "--tour") {
    try {
      const fs::path out = argv[2];
      fs::create_directories(out);
      write_png(out, "gem.png", tour_gem());
      write_png(out, "ball.png", tour_ball());
      write_png(out, "tile.png", tour_tile());
      write_png(out, "bigfont.png", tour_big_font());
      write_file(out / "chime.wav", tour_chime());
      write_file(out / "blip.wav", tour_blip());
      write_file(out / "whoosh.wav", tour_whoosh());
      write_file(out / "loop.wav", tour_music());
      const std::string obj = tour_house_obj();
      write_file(argv[3], std::vector<uint8_t>(obj.begin(), obj.end()));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "mediagen: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: mediagen OUTPUT_FOLDER\n       mediagen --preview FOLDER\n"
                 "       mediagen --tour FOLDER MODEL.obj\n");
    return 2;
  }
  try {
    const fs::path out = argv[1];
    const fs::path pics = out / "grafica";
    fs::create_directories(pics);

    for (const PictureEntry& picture : kPictures)
      write_png(pics, std::string(picture.name) + ".png", paint(picture.name));

    write_file(out / "PFont.bpa", make_pixel_font());
    write_file(out / "smalfont.bmp", encode_bmp24(make_engine_font()));
    write_png(out, "quorvex.png", program_icon());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mediagen: %s\n", e.what());
    return 1;
  }
  return 0;
}
