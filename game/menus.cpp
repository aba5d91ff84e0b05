// The main menu and the game screen's furniture: the fifteen buttons with their red highlight
// and caption, the message window and the list of carried objects.
#include "game/game.h"

#include "input/commands.h"
#include "render/commands.h"

void draw_main_menu() {
  PLACESPRITE(1, 0, 0);
  print_pixel_text(centre_text(texts(kTextPlay), 9), 62, 143, 6, 9, 1, 0, 0, kBlack);
  print_pixel_text(centre_text(texts(kTextContinue), 9), 131, 143, 6, 9, 1, 0, 0, kBlack);
  print_pixel_text(centre_text(texts(kTextQuit), 9), 200, 143, 6, 9, 1, 0, 0, kBlack);
  const Number left[3] = {56, 125, 194};
  const Number right[3] = {122, 191, 260};
  Number c = menu_choice - 1;
  if (c >= 0 && c <= 2) {
    const int32_t k = to_signed(c);
    for (Number i = 0; i <= 2; i = i + 1) {
      draw_box_outline(left[k] + i, 132 + i, right[k] - i, 161 - i, kMenuChoiceYellow);
    }
  }
}

// One frame per pass: a touch on a choice takes it at once, B takes the highlighted one,
// START leaves with the flags cleared (the main program then acts on the highlighted choice).
// Only the highlight changes while the menu shows: the finished frame is kept and placed again
// until the choice moves, instead of plotting the captions' pixels every frame.
void main_menu() {
  Number drawn_choice = -1;
  while (true) {
    POINTERREAD(pointer_x, pointer_y, pointer_b1, pointer_b2);
    update_key_events();
    if (menu_choice != drawn_choice) {
      draw_main_menu();
      CAPTURESPRITE(dialog_capture_slot, 0, 0, 320, 240);
      drawn_choice = menu_choice;
    } else {
      PLACESPRITE(dialog_capture_slot, 0, 0);
    }
    PRESENTFRAME();
    if (pointer_b1 == 1) {
      if (point_in_box(pointer_x, pointer_y, 56, 132, 66, 29) == 1) {
        menu_choice = 1;
        return;
      }
      if (point_in_box(pointer_x, pointer_y, 127, 132, 63, 29) == 1) {
        menu_choice = 2;
        return;
      }
      if (point_in_box(pointer_x, pointer_y, 197, 132, 63, 29) == 1) {
        menu_choice = 3;
        return;
      }
    }
    if (key_event(key_confirm) == 2) return;
    if (key_event(key_left) == 2) {
      menu_choice = menu_choice - 1;
      if (menu_choice < 1) menu_choice = 3;
    }
    if (key_event(key_right) == 2) {
      menu_choice = menu_choice + 1;
      if (menu_choice > 3) menu_choice = 1;
    }
    if (key_event(key_start) == 2) {
      running = 0;
      playing = 0;
      return;
    }
  }
}

void game_buttons_keys() {
  if (key_event(key_left) == 2) {
    selected_button = button_left_of(selected_button);
    message(kButtonCaptionPart) = texts(kTextButtonNames + selected_button);
  }
  if (key_event(key_right) == 2) {
    selected_button = button_right_of(selected_button);
    message(kButtonCaptionPart) = texts(kTextButtonNames + selected_button);
  }
  if (key_event(key_up) == 2) {
    selected_button = button_above(selected_button);
    message(kButtonCaptionPart) = texts(kTextButtonNames + selected_button);
  }
  if (key_event(key_down) == 2) {
    selected_button = button_below(selected_button);
    message(kButtonCaptionPart) = texts(kTextButtonNames + selected_button);
  }
}

// Every button answers to the same 32 x 28 box at its corner, whatever its shape; the last
// hit wins.
void game_buttons_stylus() {
  if (pointer_b1 != 1) return;
  button_hit = 0;
  for (Number b = 0; b <= kButtonCount - 1; b = b + 1) {
    if (point_in_box(pointer_x, pointer_y, buttons(b).x, buttons(b).y, 32, 28) == 1) {
      button_hit = 1;
      selected_button = b;
      message(kButtonCaptionPart) = texts(kTextButtonNames + b);
    }
  }
}

void draw_button_highlight() {
  const ButtonRecord& b = buttons(selected_button);
  if (b.shape == 1) {
    for (Number i = 0; i <= 2; i = i + 1) {
      draw_box_outline(b.x + i, b.y + i, b.x + b.width_or_x1 - 1 - i, b.y + b.height_or_y1 - 1 - i,
                       kHighlightRed);
    }
    return;
  }
  Number sprite = 0;
  if (selected_button == kButtonNorth) sprite = 6;
  if (selected_button == kButtonWest) sprite = 9;
  if (selected_button == kButtonEast) sprite = 7;
  if (selected_button == kButtonSouth) sprite = 8;
  PLACESPRITE(sprite, b.x, b.y);
  draw_triangle_outline(b.width_or_x1, b.height_or_y1, b.x2, b.y2, b.x3, b.y3, kHighlightRed);
}

// The body is split at every '-'; lines that do not fit fall off the bottom of the screen.
void draw_message_window() {
  RtString body = message(1) + message(2) + message(3);
  print_pixel_text(message(0), 5, 185, 6, 9, 0, 0, 0, kMessageGreen);
  Number count = TEXTSPLIT(body, message_lines, "-");
  for (Number k = 0; k <= count - 1; k = k + 1) {
    print_pixel_text(message_lines(k), 5, 195 + 10 * k, 6, 9, 0, 0, 0, kLightGrey);
  }
}

void draw_carried_list() {
  Number k = 0;
  for (Number slot = 1; slot <= kCarrySlots; slot = slot + 1) {
    Number o = carried_object(slot);
    if (o == kEmptySlot) continue;
    print_pixel_text(texts(objects(o).name), 234, 204 + 10 * k, 6, 9, 0, 0, 0, kBlack);
    FILLBOX(215, 205 + 10 * k, 6, 6, kMessageGreen);
    k = k + 1;
  }
}
