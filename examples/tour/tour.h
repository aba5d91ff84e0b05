// The engine tour: a second program on the engine, one page for each facility, turned with L
// and R or by touching the arrows at the bottom. It is written on the public command headers
// only, the way any game on the engine would be.
//
// Every page draws the whole screen each frame between the title bar and the footer; the loop in
// tour_main.cpp reads the controls once a frame and ends it with PRESENTFRAME.
#pragma once

#include <cstdint>

#include "input/commands.h"
#include "render/commands.h"
#include "runtime/commands.h"

namespace tour {

// The content area every page draws into (the title bar is above, the footer below).
constexpr int kContentTop = 32;
constexpr int kContentBottom = 216;
constexpr int kFooterTop = 220;

// Media made by the build (mediagen and quorvex-tool) beside the program.
constexpr const char* kMediaFolder = "tourmedia/";

// Sprite slots of the tour's pictures.
constexpr int kGemSlot = 10;         // gem on the key colour, loaded with the key
constexpr int kGemNoKeySlot = 11;    // the same picture loaded with a key it does not contain
constexpr int kBallSlot = 12;        // a ball with transparent corners (PNG alpha)
constexpr int kTileSlot = 13;        // a tile picture used as a polygon texture
constexpr int kOffscreenSlot = 400;  // the offscreen target's picture
constexpr int kBigFont = 1;
constexpr int kHouseObject = 1;  // the house mesh, object 1 of the 3D commands
constexpr int kSmallHouseObject =
    2;  // a smaller copy crossing it          // the tour's large font (font 0 is the engine's)

// Sound slots.
constexpr int kChimeSound = 1;
constexpr int kBlipSound = 2;
constexpr int kWhooshSound = 3;

// What the loop read this frame.
struct Controls {
  bool held[256] = {};
  bool pressed[256] = {};  // went down this frame
  Number x = 0, y = 0;     // stylus position
  bool touching = false;
  bool touched = false;  // the stylus came down this frame
  int frame = 0;         // frames since the tour started
};

// True when the stylus came down inside the box this frame.
bool touched_in(const Controls& c, Number x, Number y, Number w, Number h);
// A framed button with a caption centred in it, lit while `on`.
void draw_button(Number x, Number y, Number w, Number h, const char* caption, bool on);
// Text in the engine's font, centred on x.
void print_centred(const RtString& text, Number centre_x, Number y);

// One page: its title, the line that says what it shows, and its frame.
struct Page {
  const char* title;
  const char* line;
  void (*frame)(const Controls& controls);
};

// Loads every picture, font, sound and the mesh; prints what could not be had.
void load_media();
// The pages, in the order they are turned.
int page_count();
const Page& page(int index);
// Called when the tour leaves a page (stops what it started).
void leave_page(int index);

// The pages' frames.
void welcome_frame(const Controls& c);
void sprites_frame(const Controls& c);
void fonts_frame(const Controls& c);
void input_frame(const Controls& c);
void sound_frame(const Controls& c);
void offscreen_frame(const Controls& c);
void polygons_frame(const Controls& c);
void mesh_frame(const Controls& c);
void route_frame(const Controls& c);
void ray_frame(const Controls& c);
void files_frame(const Controls& c);
void net_frame(const Controls& c);

void load_sounds();
void stop_sounds();
bool load_house_mesh();

// The tour's main routine, run by the engine between its start and the END path.
void tour_main();

}  // namespace tour
