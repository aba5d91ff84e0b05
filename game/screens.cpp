// The help and story pages (dialogs with one "OK" button) and the animated ending screen.
#include "game/game.h"

#include "input/commands.h"
#include "render/commands.h"

// The page argument is part of the screen's interface but has no effect on the help.
void show_help(Number page) {
  fill_help_page();
  wait_pointer_release();
  wait_no_keys();
  dialog(dialog_lines, dialog_buttons, "Help", kLightGrey);
}

// The story shows only while page is 0: once a confirmation dialog has been opened the story
// button stays silent until the title screen has been passed again.
void show_story(Number page) {
  if (page != 0) return;
  fill_story_page();
  wait_pointer_release();
  wait_no_keys();
  dialog(dialog_lines, dialog_buttons, "Story", kLightGrey);
}

// Twinkling lights on the picture, the sleigh, and the credits scrolling up about one pixel
// every five frames, until B or a touch anywhere.
void show_ending() {
  Number y = 0;
  while (true) {
    POINTERREAD(pointer_x, pointer_y, pointer_b1, pointer_b2);
    update_key_events();
    PLACESPRITE(26, 0, 0);
    PLACESPRITE(27, 120, 30);
    for (Number i = 1; i <= 16; i = i + 1) {
      Number a = RANDOMINT(8);
      Number b = RANDOMINT(18);
      Number c = RANDOMINT(10);
      Number colour = light_colour(c);
      PLOTPOINT(a + 25, b + 174, colour);
      PLOTPOINT(a + 274, b + 198, colour);
      if (b < 12) PLOTPOINT(a + 136, b + 176, colour);
    }
    PLACESPRITE(28, 9, y);
    PRESENTFRAME();
    y = y - 0.2;
    if (y < -500) y = 0;
    if (key_event(key_confirm) == 2) break;
    if (pointer_b1 == 1 && point_in_box(pointer_x, pointer_y, 1, 1, 319, 239) == 1) break;
  }
  playing = 0;
  running = 1;
}
