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
#include <fstream>
#include <string>

#include "media.h"

namespace fs = std::filesystem;
using namespace mediagen;

namespace {

// Writes through a temporary name and renames, so an interrupted build never leaves a
// truncated picture that a later build would take as up to date.
void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot create " + tmp.string());
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    f.close();  // the last of the bytes may go out only here
    if (!f) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, path);
}

void write_png(const fs::path& dir, const std::string& name, const Canvas& c) {
  write_file(dir / name, encode_png(c));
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

    write_png(pics, "n_schermo.png", title_screen());
    write_png(pics, "n_menu.png", menu_screen());
    write_png(pics, "n_desk.png", desk_picture());
    write_png(pics, "n_pulsanti.png", buttons_panel());
    write_png(pics, "n_azioni.png", actions_panel());
    write_png(pics, "n_oggetti.png", objects_panel());
    const char* arrows[4] = {"n_nord.png", "n_est.png", "n_sud.png", "n_ovest.png"};
    for (int d = 0; d < 4; ++d) write_png(pics, arrows[d], arrow_highlight(d));
    for (int r = 0; r < 16; ++r) {
      char name[16];
      std::snprintf(name, sizeof name, "n_%02d.png", r);
      write_png(pics, name, room_picture(r));
    }
    write_png(pics, "n_finale.png", ending_screen());
    write_png(pics, "n_slitta.png", sleigh_sprite());
    write_png(pics, "test.png", credits_sprite());

    write_file(out / "PFont.bpa", make_pixel_font());
    write_file(out / "smalfont.bmp", encode_bmp24(make_engine_font()));
    write_png(out, "quorvex.png", program_icon());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mediagen: %s\n", e.what());
    return 1;
  }
  return 0;
}
