// The adventure: Santa's lost driving licence. This header is the game program's one public
// face: its global state (the game language keeps everything global), its record types and
// the routines of each screen. Everything here is written on the engine's commands.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/constants.h"
#include "runtime/commands.h"

// ---------------------------------------------------------------------------------------------
// Records

struct RoomRecord {
  Number number;
  Number picture;
  Number open;
  Number key_object;
  Number blocked_text;
  Number opened_text;
  Number look_text;
  Number description;
  Number spare;
  Number exit_north;
  Number exit_east;
  Number exit_south;
  Number exit_west;
};

struct ObjectRecord {
  Number number;
  Number room;
  Number description;
  Number name;
  Number present;
};

struct CharacterRecord {
  Number number;
  Number room;
  Number gift_text;
  Number spare_1;
  Number spare_2;
  Number gift_object;
  Number talk_text;
};

// Shape 1 is a box (fields 4 and 5 are width and height); shape 2 an arrow whose three
// corners are fields 4..9.
struct ButtonRecord {
  Number x;
  Number y;
  Number shape;
  Number width_or_x1;
  Number height_or_y1;
  Number x2;
  Number y2;
  Number x3;
  Number y3;
};

// One button of the current dialog: its caption and its horizontal extent.
struct DialogButtonRecord {
  RtString caption;
  Number left;
  Number right;
};

// ---------------------------------------------------------------------------------------------
// Global state

extern Number running;
extern Number playing;
extern Number menu_choice;
extern Number room_no;
extern Number selected_button;
extern Number pointer_x;
extern Number pointer_y;
extern Number pointer_b1;
extern Number pointer_b2;
extern Number button_hit;
extern Number carried_count;
extern Number carried_1;
extern Number carried_2;
extern Number carried_3;
extern Number used_flag;
extern Number dropping;
extern Number story_page;
extern Number loop_i;
extern Number capture_slot;
extern Number dialog_capture_slot;
extern Number pointer_mode;

extern Number key_confirm;
extern Number key_left;
extern Number key_right;
extern Number key_up;
extern Number key_down;
extern Number key_start;

extern RtArray<Number> key_held;
extern RtArray<Number> key_event;
extern RtArray<Number> bitmap_font;
extern RtArray<RtString> texts;
extern RtArray<CharacterRecord> characters;
extern RtArray<ObjectRecord> objects;
extern RtArray<RoomRecord> rooms;
extern RtArray<ButtonRecord> buttons;
extern RtArray<RtString> message;
extern RtArray<RtString> message_lines;
extern RtArray<RtString> dialog_lines;
extern RtArray<RtString> dialog_buttons;
extern RtArray<DialogButtonRecord> dialog_layout;

// ---------------------------------------------------------------------------------------------
// Main program (game_main.cpp)

// Gives the game's tables their fixed sizes (the tests start from it too).
void dimension_tables();
void game_main();

// ---------------------------------------------------------------------------------------------
// World (world.cpp)

void load_texts();
void world_reset();
void buttons_reset();

// ---------------------------------------------------------------------------------------------
// Actions (actions.cpp)

void run_action(Number button);
void action_move(Number title, Number step, Number exit_flag, Number refusal);
void action_take();
void action_use();
void action_drop();
void action_look();
void action_talk();
// The part of the use action after the object window: carry slot 1..3.
void use_carried_slot(Number slot);
// The part of the drop action after the object window: carry slot 1..3.
void drop_carried_slot(Number slot);
// Takes carry slot s out of the three slots; used_up 1 removes the object from the world,
// 0 lays it down in the current room.
void remove_carry_slot(Number slot, Number used_up);
// The object in carry slot 1..3 (99 for an empty slot).
Number carried_object(Number slot);

// ---------------------------------------------------------------------------------------------
// Menus, buttons and dialogs (menus.cpp, dialog.cpp)

void main_menu();
void draw_main_menu();
void draw_button_highlight();
void draw_message_window();
void draw_carried_list();
// Highlight moves of the game screen: the new button after a key press.
Number button_left_of(Number b);
Number button_right_of(Number b);
Number button_above(Number b);
Number button_below(Number b);
// The game loop's key and stylus handling for the fifteen buttons.
void game_buttons_keys();
void game_buttons_stylus();

// Where a dialog sits on the screen. Filling it also lays out `dialog_layout`.
struct DialogGeometry {
  Number left;
  Number top;
  Number right;
  Number bottom;
};
// A dialog button is as wide as its caption plus 10.
Number dialog_caption_width(const RtString& caption);
DialogGeometry layout_dialog(RtArray<RtString>& lines, RtArray<RtString>& captions);
Number dialog(RtArray<RtString>& lines, RtArray<RtString>& captions, const RtString& title,
              Number colour);
void draw_window(Number x1, Number y1, Number x2, Number y2, const RtString& title, Number colour);
void draw_push_button(Number x, Number y, Number style, const RtString& caption);

// ---------------------------------------------------------------------------------------------
// Object window and screens (object_window.cpp, screens.cpp)

Number choose_carried_object();
// Fills dialog_lines and dialog_buttons for the object window (split out for the tests).
void prepare_object_window();
void show_help(Number page);
void show_story(Number page);
void show_ending();
void fill_help_page();
void fill_story_page();
// The light colours of the ending screen, by index 0..10.
Number light_colour(Number index);

// ---------------------------------------------------------------------------------------------
// Saved game (save_game.cpp)

constexpr size_t kSaveSize = 284;
void save_game();
void load_game();
// The 284 bytes of the saved game for the current world.
void save_image(uint8_t out[kSaveSize]);
// True when the bytes form a saved game this program can load without leaving its tables.
bool save_image_valid(const uint8_t* bytes, size_t size);
// Stores a checked image into the world.
void apply_save_image(const uint8_t in[kSaveSize]);

// ---------------------------------------------------------------------------------------------
// Game library (library.cpp)

void library_start(Number flag);
void load_pixel_font();
void update_key_events();
// One code's step of update_key_events, given whether the key is down now.
void update_key_event(Number code, Number down);
void wait_pointer_release();
void wait_no_keys();
void capture_screen();
void restore_screen();
Number point_in_box(Number px, Number py, Number x, Number y, Number w, Number h);
RtString centre_text(const RtString& text, Number n);
void draw_box_outline(Number x1, Number y1, Number x2, Number y2, Number colour);
void draw_triangle_outline(Number xa, Number ya, Number xb, Number yb, Number xc, Number yc,
                           Number colour);
void draw_bevel_box(Number x1, Number y1, Number x2, Number y2, Number light, Number dark,
                    Number face);
void draw_corner_frame(Number x1, Number y1, Number x2, Number y2, Number colour1, Number colour2);
void print_pixel_text(const RtString& text, Number x, Number y, Number w, Number h, Number shadow,
                      Number italic, Number underline, Number colour);
void draw_pixel_char(const RtString& c, Number x, Number y, Number w, Number h, Number italic,
                     Number underline, Number colour);
// Resets the pointer values the game keeps between frames.
void clear_pointer_values();
