// The game program: the tables, the pictures in their sprite slots, then the title screen,
// the main menu and the game loop, one frame per pass, until the menu's quit choice.
#include "game/game.h"

#include "files/commands.h"
#include "input/commands.h"
#include "render/commands.h"

namespace {

void load_pictures() {
  static const char* const named[10] = {"grafica/n_schermo.png", "grafica/n_menu.png",
                                        "grafica/n_desk.png",    "grafica/n_pulsanti.png",
                                        "grafica/n_azioni.png",  "grafica/n_oggetti.png",
                                        "grafica/n_nord.png",    "grafica/n_est.png",
                                        "grafica/n_sud.png",     "grafica/n_ovest.png"};
  for (int32_t slot = 0; slot < 10; ++slot) {
    RtString name = named[slot];
    LOADSPRITE(name, slot);
  }
  for (int32_t room = 0; room < 16; ++room) {
    char digits[3] = {static_cast<char>('0' + room / 10), static_cast<char>('0' + room % 10), 0};
    RtString name = RtString("grafica/n_") + digits + ".png";
    LOADSPRITE(name, 10 + room);
  }
  RtString finale = "grafica/n_finale.png";
  LOADSPRITE(finale, 26);
  RtString sleigh = "grafica/n_slitta.png";
  LOADSPRITE(sleigh, 27);
  RtString credits = "grafica/test.png";
  LOADSPRITE(credits, 28);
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
  print_pixel_text(message(4), 215, 165, 6, 9, 0, 0, 0, 51200);
}

void game_loop() {
  while (playing == 1) {
    POINTERREAD(pointer_x, pointer_y, pointer_b1, pointer_b2);
    update_key_events();
    draw_game_screen();
    // The finished frame is what the dialogs draw over.
    capture_screen();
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

    room_no = 8;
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
