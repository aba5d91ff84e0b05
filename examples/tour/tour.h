// The engine tour: a second program on the engine, one page for each facility, turned with L
// and R or by touching the arrows at the bottom. It is written on the public command headers
// only (and the mesh reader, which has no commands), the way any game on the engine would be.
//
// Every page draws the whole screen each frame between the title bar and the footer; the loop in
// tour_main.cpp reads the controls once a frame and ends it with PRESENTFRAME.
#pragma once

#include <cstdint>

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
constexpr int kBigFont = 1;          // the tour's large font (font 0 is the engine's)

// Sound slots.
constexpr int kChimeSound = 1;
constexpr int kBlipSound = 2;
constexpr int kWhooshSound = 3;

// Scan codes of the GP2X controls (KEYISDOWN).
constexpr int kKeyUp = 200, kKeyDown = 208, kKeyLeft = 203, kKeyRight = 205;
constexpr int kKeyA = 30, kKeyB = 32, kKeyX = 29, kKeyY = 17;
constexpr int kKeyL = 42, kKeyR = 54, kKeyStart = 28, kKeySelect = 15;
constexpr int kKeyVolUp = 201, kKeyVolDown = 209, kKeyPush = 57;

// Colour value of R, G, B (0..255 each) as the drawing commands take it.
constexpr Number rgb(int r, int g, int b) {
  return Number(r) + Number(g) * 256.0 + Number(b) * 65536.0;
}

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
void net_frame(const Controls& c);

void load_sounds();
void stop_sounds();
bool load_house_mesh();

// The tour's main routine, run by the engine between its start and the END path.
void tour_main();

}  // namespace tour
