// The files page: the tour keeps its settings in a settings file (how often the page was opened,
// the colour A picks), lists its media folder, reads a data table and says what it runs on.
#include <cstdio>

#include "examples/tour/tour.h"
#include "files/commands.h"
#include "render/commands.h"

namespace tour {

namespace {

constexpr const char* kSettings = "tour.ini";

// The colours A steps through, kept in the settings file by name.
const DataEntry kColours[] = {"gold", 232, 180, 48, "teal", 40, 200, 190, "rose", 230, 90, 140};
constexpr int kColourCount = 3;

struct FilesPage {
  int last_frame = -2;  // the frame the page last drew, to tell when it is opened again
  Number visits = 0;
  int colour = 0;  // which of kColours
  RtString colour_name;
  Number r = 0, g = 0, b = 0;
  RtArray<RtString> names;
  Number count = 0;
  RtString board, model, system, free_space;
};

FilesPage& state() {
  static FilesPage page;
  return page;
}

// The colour's name and parts, read from the data table.
void read_colour(FilesPage& p) {
  DATATABLE(kColours);
  DATARESTORE(p.colour * 4);
  DATAREAD(p.colour_name);
  DATAREAD(p.r);
  DATAREAD(p.g);
  DATAREAD(p.b);
}

void open_page(FilesPage& p) {
  p.visits = text_to_number(SETTINGREAD(kSettings, "files page", "visits", "0").c_str()) + 1;
  SETTINGWRITE(kSettings, "files page", "visits", RtString(p.visits));
  const RtString saved = SETTINGREAD(kSettings, "files page", "colour", "gold");
  for (p.colour = kColourCount - 1; p.colour > 0; --p.colour) {
    read_colour(p);
    if (p.colour_name == saved) break;
  }
  read_colour(p);
  p.count = FOLDERLIST(kMediaFolder, "*", p.names);
  p.board = PLATFORMINFO("board");
  p.model = PLATFORMINFO("model");
  p.system = PLATFORMINFO("system");
  p.free_space = NUMBERFORMAT(0, 1, text_to_number(PLATFORMINFO("freespace").c_str()) / 1048576.0);
  std::printf("files page: visit %d, colour %s, %d media files\n", int(p.visits),
              p.colour_name.c_str(), int(p.count));
  std::fflush(stdout);
}

}  // namespace

void files_frame(const Controls& c) {
  FilesPage& p = state();
  if (c.frame != p.last_frame + 1) open_page(p);
  p.last_frame = c.frame;
  if (c.pressed[kKeyA] || touched_in(c, 8, 40, 96, 20)) {
    p.colour = (p.colour + 1) % kColourCount;
    read_colour(p);
    SETTINGWRITE(kSettings, "files page", "colour", p.colour_name);
  }

  draw_button(8, 40, 96, 20, "A: colour", c.held[kKeyA]);
  const Number colour = rgb(int(p.r), int(p.g), int(p.b));
  FILLBOX(112, 40, 20, 20, colour);
  PRINTTEXT("visit " + RtString(p.visits) + ", " + p.colour_name, 140, 46);

  PRINTTEXT(RtString("FOLDERLIST ") + kMediaFolder + ": " + RtString(p.count), 8, 70);
  for (int i = 0; i < int(p.count) && i < 12; ++i)
    PRINTTEXT(p.names(i), 16 + (i % 3) * 100, 84 + (i / 3) * 12);

  PRINTTEXT(p.board + " " + p.model + ", " + p.system, 8, 142);
  PRINTTEXT("free where it writes: " + p.free_space + " MiB", 8, 156);
  FILLBOX(8, 176, 304, 1, colour);
  PRINTTEXT("Settings kept in the data folder", 8, 186);
}

}  // namespace tour
