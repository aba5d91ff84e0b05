// The tour's loop: read the controls, turn the page on L, R or a touched arrow, draw the title
// bar, the page and the footer, present the frame. START leaves, which returns to the engine
// and so takes its END path like any program.
#include <cstdio>

#include "examples/tour/tour.h"
#include "input/commands.h"
#include "render/commands.h"

namespace tour {

namespace {

// The controls the loop reads: the scan codes of every GP2X control.
constexpr int kWatched[] = {kKeyUp,    kKeyDown,   kKeyLeft,  kKeyRight,   kKeyA,
                            kKeyB,     kKeyX,      kKeyY,     kKeyL,       kKeyR,
                            kKeyStart, kKeySelect, kKeyVolUp, kKeyVolDown, kKeyPush};

const Page kPages[] = {
    {"Welcome", "The engine's facilities, a page each", welcome_frame},
    {"Sprites", "Keys, blending, turning, zoom, clipping", sprites_frame},
    {"Fonts", "Picture fonts, PRINTTEXT, PRINTNUMBER", fonts_frame},
    {"Buttons and stylus", "KEYISDOWN and POINTERREAD, live", input_frame},
    {"Sound and music", "Press to play; SOUNDBUSY while it plays", sound_frame},
    {"Offscreen target", "A slot drawn into: sprite and texture", offscreen_frame},
    {"Polygons", "Smooth and textured fans via the GL", polygons_frame},
    {"Mesh", "A mesh object turned, lit, depth-tested", mesh_frame},
    {"Route", "FINDROUTE; touch cells (or stick + A)", route_frame},
    {"Ray test", "OBJECTRAYHIT: touch the house (or stick)", ray_frame},
    {"Files", "A settings file, FOLDERLIST, DATAREAD", files_frame},
    {"Network", "Two connections talk over loopback", net_frame},
};
constexpr int kPageCount = int(sizeof kPages / sizeof kPages[0]);

void read_controls(Controls& c) {
  for (int code : kWatched) {
    c.held[code] = KEYISDOWN(code) != 0;
    c.pressed[code] = KEYPRESSED(code) != 0;
  }
  Number b1 = 0, b2 = 0;
  POINTERREAD(c.x, c.y, b1, b2);
  c.touched = b1 != 0 && !c.touching;
  c.touching = b1 != 0;
}

void draw_title_bar(int index) {
  FILLBOX(0, 0, 320, 30, rgb(24, 32, 80));
  FILLBOX(0, 30, 320, 1, rgb(96, 136, 196));
  PRINTTEXT(kPages[index].title, 4, 4);
  RtString number = RtString(int32_t(index + 1)) + "/" + RtString(int32_t(kPageCount));
  PRINTTEXT(number, 316 - TEXTLENGTH(number) * 8, 4);
  PRINTTEXT(kPages[index].line, 4, 18);
}

void draw_footer(const Controls& c) {
  FILLBOX(0, kFooterTop - 2, 320, 1, rgb(96, 136, 196));
  draw_button(0, kFooterTop, 40, 20, "<", c.held[kKeyL]);
  draw_button(280, kFooterTop, 40, 20, ">", c.held[kKeyR]);
  print_centred("L/R page   START quits", 160, kFooterTop + 6);
}

void announce(int index) {
  std::printf("tour page %d: %s\n", index + 1, kPages[index].title);
  std::fflush(stdout);
}

}  // namespace

int page_count() {
  return kPageCount;
}

const Page& page(int index) {
  return kPages[index];
}

bool touched_in(const Controls& c, Number x, Number y, Number w, Number h) {
  return c.touched && c.x >= x && c.x < x + w && c.y >= y && c.y < y + h;
}

void draw_button(Number x, Number y, Number w, Number h, const char* caption, bool on) {
  FILLBOX(x, y, w, h, on ? rgb(232, 180, 48) : rgb(60, 58, 76));
  PLOTLINE(x, y, x + w - 1, y, rgb(170, 168, 190));
  PLOTLINE(x, y + h - 1, x + w - 1, y + h - 1, rgb(20, 20, 40));
  print_centred(caption, x + w / 2, y + (h - 8) / 2);
}

void print_centred(const RtString& text, Number centre_x, Number y) {
  PRINTTEXT(text, centre_x - TEXTLENGTH(text) * 4, y);
}

void welcome_frame(const Controls& c) {
  print_centred("QUORVEX ENGINE TOUR", 160, 40);
  for (int i = 1; i < kPageCount; ++i) {
    RtString line = RtString(int32_t(i + 1)) + "  " + kPages[i].title;
    PRINTTEXT(line, 64, 60 + (i - 1) * 14);
  }
  // A ball going round the list, so the first page already moves.
  const Number angle = c.frame * 3.0;
  PLACESPRITE(kBallSlot, 250 + COSDEG(angle) * 30 - 16, 120 + SINDEG(angle) * 30 - 16);
}

void tour_main() {
  // The tour reads the volume buttons as buttons; only START leaves.
  ESCAPEENDS(0);
  load_media();
  Controls controls;
  int current = 0;
  announce(current);
  while (true) {
    read_controls(controls);
    if (controls.pressed[kKeyStart]) break;
    int turn = 0;
    if (controls.pressed[kKeyR] || touched_in(controls, 280, kFooterTop, 40, 20)) turn = 1;
    if (controls.pressed[kKeyL] || touched_in(controls, 0, kFooterTop, 40, 20)) turn = -1;
    if (turn != 0) {
      leave_page(current);
      current = (current + turn + kPageCount) % kPageCount;
      announce(current);
      // The touch that turned the page is not also a touch on the new page.
      controls.touched = false;
    }
    FILLBOX(0, 0, 320, 240, rgb(14, 14, 42));
    draw_title_bar(current);
    kPages[current].frame(controls);
    draw_footer(controls);
    PRESENTFRAME();
    ++controls.frame;
  }
  leave_page(current);
  std::printf("tour ends\n");
  std::fflush(stdout);
}

}  // namespace tour
