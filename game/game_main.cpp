// The game program: the tables, the pictures in their sprite slots, then the title screen,
// the main menu and the game loop, one frame per pass, until the menu's quit choice.
#include "game/game.h"

#include "files/commands.h"
#include "game/pictures.h"
#include "input/commands.h"
#include "render/commands.h"

namespace {

void load_pictures() {
  for (const PictureEntry& picture : kPictures) {
    RtString name = RtString("grafica/") + picture.name + ".png";
    LOADSPRITE(name, picture.slot);
  }
}

void title_screen() {
  while (true) {
    POINTERREAD(pointer_x, pointer_y, pointer_b1, pointer_b2);
    update_key_events();
    PLACESPRITE(0, 0, 0);
    PRESENTFRAME();
    if (key_event(key_confirm) == 2) return;
    if (pointer_b1 == 1 && point_in_box(pointer_x, pointer_y, 1, 1, 319, 239) == 1) return;
  }
}

void draw_game_screen() {
  PLACESPRITE(10 + room_no, 0, 0);
  PLACESPRITE(3, 210, 0);
  PLACESPRITE(4, 0, 180);
  PLACESPRITE(5, 210, 180);
  draw_button_highlight();
  draw_message_window();
  draw_carried_list();
  print_pixel_text(message(kButtonCaptionPart), 215, 165, 6, 9, 0, 0, 0, kMessageGreen);
}

// What draw_game_screen shows depends on: while it stays the same, so does the screen.
struct GameScreenState {
  Number room = -1;
  Number button = -1;
  Number slots[kCarrySlots] = {-1, -1, -1};
  RtString lines[kMessageParts];

  bool shows_now() const {
    if (room != room_no || button != selected_button) return false;
    for (int32_t k = 0; k < kCarrySlots; ++k) {
      if (slots[k] != carried_object(k + 1)) return false;
    }
    for (int32_t k = 0; k < kMessageParts; ++k) {
      if (text_compare(lines[k], message(k)) != 0) return false;
    }
    return true;
  }
  void take_now() {
    room = room_no;
    button = selected_button;
    for (int32_t k = 0; k < kCarrySlots; ++k) slots[k] = carried_object(k + 1);
    for (int32_t k = 0; k < kMessageParts; ++k) lines[k] = message(k);
  }
};

void game_loop() {
  // The finished frame is captured whenever it changes: it is what the dialogs draw over, and
  // the frames in between place it again instead of drawing it anew.
  bool captured = false;
  GameScreenState shown;
  while (playing == 1) {
    POINTERREAD(pointer_x, pointer_y, pointer_b1, pointer_b2);
    update_key_events();
    if (captured && shown.shows_now()) {
      restore_screen();
    } else {
      draw_game_screen();
      capture_screen();
      shown.take_now();
      captured = true;
    }
    PRESENTFRAME();
    game_buttons_keys();
    game_buttons_stylus();
    if (key_event(key_confirm) == 2 || (pointer_b1 == 1 && button_hit == 1)) {
      run_action(selected_button);
      button_hit = 0;
      wait_pointer_release();
    }
  }
}

}  // namespace

void game_main() {
  dimension_tables();
  running = 1;
  playing = 1;
  SETMEDIAARCHIVE("gp2x_quorvex.sbx", "");
  load_pictures();
  library_start(1);
  // The volume buttons are game controls here, not the way out.
  ESCAPEENDS(0);

  while (running == 1) {
    CLEARFRAME();
    capture_screen();
    story_page = 0;
    load_texts();
    wait_pointer_release();
    wait_no_keys();
    clear_pointer_values();

    title_screen();

    wait_pointer_release();
    wait_no_keys();
    clear_pointer_values();
    menu_choice = 1;
    main_menu();

    room_no = kSantasStudy;
    world_reset();
    // START leaves the menu with the flags cleared but still acts on the highlighted choice;
    // both ways out of a game set running again, so START ends up like B.
    if (menu_choice == 1) {
      show_story(story_page);
      playing = 1;
    } else if (menu_choice == 2) {
      load_game();
      playing = 1;
    } else {
      playing = 0;
      running = 0;
    }

    wait_pointer_release();
    wait_no_keys();
    clear_pointer_values();
    selected_button = 0;
    button_hit = 0;
    for (loop_i = 0; loop_i <= 3; loop_i = loop_i + 1) message(loop_i) = "";
    buttons_reset();
    message(1) = texts(rooms(room_no).description);

    game_loop();
  }
}
