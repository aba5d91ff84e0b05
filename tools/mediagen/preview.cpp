// `mediagen --preview FOLDER`: composes full game screens the way the game draws them (room,
// panels, highlight, message window, carried list, caption; menu with its choices; ending
// with the sleigh, lights and credits) so the pictures can be judged together. It is a
// tool for whoever paints the media; the build does not run it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media.h"

namespace mediagen {

namespace {

// Engine colour integers (R + G * 256 + B * 65536) as the game passes them.
Rgba engine_colour(uint32_t v) {
  return Rgba{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), 255};
}

// The game's text drawing: one point per lit font pixel, optional shadow in black.
void game_text(Canvas& c, int x, int y, const std::string& s, uint32_t colour, bool shadow) {
  if (shadow) c.text(x + 1, y + 1, s, engine_colour(0));
  c.text(x, y, s, engine_colour(colour));
}

void box_outline(Canvas& c, int x1, int y1, int x2, int y2, Rgba col) {
  c.frame(x1, y1, x2 - x1 + 1, y2 - y1 + 1, col);
}

const char* kDescriptions[16] = {
    "Sei all'interno del capanno per-gli attrezzi.",
    "Ad ovest c'e' il capanno degli   -attrezzi e di fianco un laghetto.",
    "Sono all'interno della grotta,   -stranamente c'e' abbastanza luce.",
    "L'ingresso di una grotta profonda",
    "Sono nel giardino fiorito della  -casa di Babbo Natale.",
    "Sono davanti al palo che indica  -il Polo Nord...brrr",
    "Sono in mezzo alla neve bianca,  -per fortuna che c'e'un sentiero!",
    "Sono di fianco ad una grotta che -costeggia il sentiero.",
    "Sei nello studio di Babbo Natale",
    "Sono in un'area desolata,fredda e-ghiacciata, che tristezza.",
    "Sono dentro l'affumicatoio,ad est-la porta d'ingresso.",
    "Nella radura,c'e'un affumicatoio -dal cui comignolo esce del fumo.",
    "Sei nel cortile,dietro alla casa -di Babbo Natale.",
    "Il sentiero fila dritto verso est",
    "Il sentiero imperterrito corre   -dritto dritto verso est.",
    "Sono in una radura,il sentiero va-ad est e fa una curva verso nord.",
};

void save(const std::filesystem::path& dir, const std::string& name, const Canvas& c) {
  std::vector<uint8_t> bytes = encode_png(c);
  std::ofstream f(dir / name, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

void write_previews(const std::string& folder) {
  namespace fs = std::filesystem;
  fs::path dir = folder;
  fs::create_directories(dir);
  const Canvas pulsanti = buttons_panel(), azioni = actions_panel(), oggetti = objects_panel();
  const Rgba red = engine_colour(255);
  for (int r = 0; r < 16; ++r) {
    Canvas s(320, 240, engine_colour(0));
    s.blit(room_picture(r), 0, 0);
    s.blit(pulsanti, 210, 0);
    s.blit(azioni, 0, 180);
    s.blit(oggetti, 210, 180);
    // Highlight: a box button for even rooms, an arrow for odd ones.
    if (r % 2 == 0) {
      const int bx[] = {215, 249, 283}, by[] = {95, 129};
      int x = bx[(r / 2) % 3], y = by[(r / 2) % 2];
      for (int i = 0; i < 3; ++i) box_outline(s, x + i, y + i, x + 31 - i, y + 31 - i, red);
    } else {
      const int ax[] = {249, 283, 249, 219}, ay[] = {5, 33, 65, 33};
      int d = (r / 2) % 4;
      s.blit(arrow_highlight(d), ax[d], ay[d]);
    }
    game_text(s, 5, 185, "Guardo", 51200, false);
    std::string body = kDescriptions[r];
    int k = 0;
    size_t start = 0;
    while (start <= body.size()) {
      size_t dash = body.find('-', start);
      std::string piece =
          body.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
      if (!piece.empty()) game_text(s, 5, 195 + 10 * k++, piece, 13158600, false);
      if (dash == std::string::npos) break;
      start = dash + 1;
    }
    const char* carried[] = {"Piede di Porco", "Aringa", "Chiave"};
    for (int i = 0; i < 1 + r % 3; ++i) {
      game_text(s, 234, 204 + 10 * i, carried[i], 0, false);
      s.rect(215, 205 + 10 * i, 6, 6, engine_colour(51200));
    }
    game_text(s, 215, 165, "Istruzioni/Storia", 51200, false);
    char name[32];
    std::snprintf(name, sizeof name, "screen_%02d.png", r);
    save(dir, name, s);
  }
  // Main menu with the first choice framed.
  Canvas m = menu_screen();
  const char* captions[] = {"  GIOCA ", "CONTINUA", "  ESCI "};
  const int cx[] = {62, 131, 200};
  for (int i = 0; i < 3; ++i) game_text(m, cx[i], 143, captions[i], 0, true);
  for (int i = 0; i < 3; ++i)
    box_outline(m, 56 + i, 132 + i, 122 - i, 161 - i, engine_colour(65535));
  save(dir, "menu.png", m);
  // Ending with the sleigh, the twinkling points and the credits part-way up.
  Canvas e = ending_screen();
  e.blit(sleigh_sprite(), 120, 30);
  Rng rng(5);
  const uint32_t lights[] = {16777215, 255, 65280, 16711680, 65535,  16776960,
                             16711935, 150, 38400, 9830400,  9830550};
  for (int i = 0; i < 16; ++i) {
    int a = rng.range(0, 8), b = rng.range(0, 18);
    Rgba col = engine_colour(lights[rng.range(0, 10)]);
    e.set(a + 25, b + 174, col);
    e.set(a + 274, b + 198, col);
    if (b < 12) e.set(a + 136, b + 176, col);
  }
  Canvas e2 = e;
  e.blit(credits_sprite(), 9, -60);
  save(dir, "ending.png", e);
  e2.blit(credits_sprite(), 9, -300);
  save(dir, "ending_later.png", e2);
  // The dialog over a game screen is drawn by the game; the title as it is.
  save(dir, "title.png", title_screen());
}

}  // namespace mediagen
