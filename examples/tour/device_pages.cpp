// The device pages: the buttons and the stylus read live, and sound effects and music.
#include <cstdio>

#include "examples/tour/tour.h"
#include "input/commands.h"
#include "render/commands.h"
#include "sound/commands.h"

namespace tour {

namespace {

// One control on the input page: code indexes the Controls held array for its lamp, x and y are
// its top-left corner and w its width; input_frame gives every button the same height of 16.
struct PadButton {
  const char* name;
  int code;
  int x, y, w;
};

// The controls laid out roughly as on the console: stick on the left, face buttons on the right.
const PadButton kPad[] = {
    {"UP", kKeyUp, 40, 44, 40},          {"LEFT", kKeyLeft, 4, 64, 40},
    {"PUSH", kKeyPush, 46, 64, 34},      {"RIGHT", kKeyRight, 82, 64, 48},
    {"DOWN", kKeyDown, 40, 84, 40},      {"L", kKeyL, 4, 106, 30},
    {"R", kKeyR, 100, 106, 30},          {"Y", kKeyY, 214, 44, 30},
    {"X", kKeyX, 182, 64, 30},           {"B", kKeyB, 246, 64, 30},
    {"A", kKeyA, 214, 84, 30},           {"START", kKeyStart, 140, 44, 44},
    {"SELECT", kKeySelect, 134, 84, 52}, {"VOL-", kKeyVolDown, 250, 106, 36},
    {"VOL+", kKeyVolUp, 208, 106, 36},
};

// One sound effect: file is loaded into slot by load_sounds, key plays it, and handle keeps the
// last SOUNDPLAY result (-1 until the first play), which SOUNDBUSY is asked about each frame.
struct Effect {
  const char* caption;
  const char* file;
  int slot;
  int key;
  Number handle = -1;
};

Effect g_effects[3] = {
    {"A: chime", "chime.wav", kChimeSound, kKeyA},
    {"B: blip", "blip.wav", kBlipSound, kKeyB},
    {"X: whoosh", "whoosh.wav", kWhooshSound, kKeyX},
};
// True only while this page has music started, so stop_sounds calls MUSICSTOP only then.
bool g_music = false;
// Stepped by 0.25 with UP and DOWN, and kept between 0 and 1 by the checks in sound_frame.
Number g_music_level = 1.0;

constexpr const char* kMusicFile = "tourmedia/loop.wav";

}  // namespace

void input_frame(const Controls& c) {
  for (const PadButton& b : kPad) draw_button(b.x, b.y, b.w, 16, b.name, c.held[b.code]);
  // The stylus: a live read-out, and a cross-hair where it touches.
  FILLBOX(4, 130, 312, 84, rgb(22, 30, 60));
  PRINTTEXT(RtString("Stylus x ") + c.x + "  y " + c.y, 12, 138);
  PRINTTEXT(RtString("Touching: ") + (c.touching ? "yes" : "no"), 12, 152);
  PRINTTEXT("Touch this box (F200) to draw.", 12, 166);
  PRINTTEXT(RtString("Joystick: ") + JOYNAME(0) + "  axis x " + JOYAXISX(0) * 32767, 12, 186);
  if (c.touching) {
    PLOTLINE(c.x - 8, c.y, c.x + 8, c.y, rgb(255, 255, 0));
    PLOTLINE(c.x, c.y - 8, c.x, c.y + 8, rgb(255, 255, 0));
  }
}

void load_sounds() {
  for (Effect& e : g_effects) SOUNDLOAD(RtString(kMediaFolder) + e.file, e.slot, 1);
}

void stop_sounds() {
  // Effects stop first; the flag is cleared after, whether or not music played.
  SOUNDSTOPALL();
  if (g_music) MUSICSTOP();
  g_music = false;
}

void sound_frame(const Controls& c) {
  for (int i = 0; i < 3; ++i) {
    Effect& e = g_effects[i];
    const Number y = 40 + i * 34;
    // A key press or a touch on the button both replay the effect, and the new handle replaces the
    // old, so the lamp follows the latest play.
    if (c.pressed[e.key] || touched_in(c, 8, y, 112, 26)) e.handle = SOUNDPLAY(e.slot, 0, 1);
    const bool busy = SOUNDBUSY(e.handle) != 0;
    draw_button(8, y, 112, 26, e.caption, busy);
    // The lamp: green while SOUNDBUSY says the sound plays.
    FILLBOX(132, y + 4, 18, 18, busy ? rgb(60, 220, 80) : rgb(50, 50, 60));
    PRINTTEXT(RtString("SOUNDBUSY ") + SOUNDBUSY(e.handle), 160, y + 4);
    PRINTTEXT(RtString("handle ") + e.handle, 160, y + 16);
  }
  // Below the three effect rows at y 40, 74 and 108, each 26 high.
  const Number y = 146;
  if (c.pressed[kKeyY] || touched_in(c, 8, y, 112, 26)) {
    if (g_music) {
      MUSICSTOP();
    } else {
      // The kept level is applied right after each start, so a restart uses the level last chosen.
      PLAYMUSIC(kMusicFile);
      MUSICLEVEL(g_music_level);
    }
    g_music = !g_music;
  }
  if (c.pressed[kKeyUp] && g_music_level < 1) g_music_level += 0.25;
  if (c.pressed[kKeyDown] && g_music_level > 0) g_music_level -= 0.25;
  // Sent on any UP or DOWN press, even at a limit where the level did not change.
  if (c.pressed[kKeyUp] || c.pressed[kKeyDown]) MUSICLEVEL(g_music_level);
  draw_button(8, y, 112, 26, g_music ? "Y: music off" : "Y: music on", g_music);
  PRINTTEXT(RtString("music ") + (g_music ? "playing" : "stopped"), 160, y + 4);
  PRINTTEXT(RtString("level ") + g_music_level + " (UP/DOWN)", 160, y + 16);
  if (c.pressed[kKeySelect]) SOUNDSTOPALL();
  PRINTTEXT("SELECT stops every sound", 8, 190);
}

}  // namespace tour
