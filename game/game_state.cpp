// The game's global state. The game language keeps all of its state global; it is created by
// the static initialiser before main runs: arrays empty, numbers 0, the capture slots 100 (the
// screen under a dialog) and 101 (the dialog drawn over it).
#include "game/game.h"

Number running = 0;
Number playing = 0;
Number menu_choice = 0;
Number room_no = 0;
Number selected_button = 0;
Number pointer_x = 0;
Number pointer_y = 0;
Number pointer_b1 = 0;
Number pointer_b2 = 0;
Number button_hit = 0;
Number carried_count = 0;
Number carried_1 = 0;
Number carried_2 = 0;
Number carried_3 = 0;
Number used_flag = 0;
Number dropping = 0;
Number story_page = 0;
Number loop_i = 0;
Number capture_slot = 100;
Number dialog_capture_slot = 101;
Number pointer_mode = 0;

Number key_confirm = 0;
Number key_left = 0;
Number key_right = 0;
Number key_up = 0;
Number key_down = 0;
Number key_start = 0;

RtArray<Number> key_held;
RtArray<Number> key_event;
RtArray<Number> bitmap_font;
RtArray<RtString> texts;
RtArray<CharacterRecord> characters;
RtArray<ObjectRecord> objects;
RtArray<RoomRecord> rooms;
RtArray<ButtonRecord> buttons;
RtArray<RtString> message;
RtArray<RtString> message_lines;
RtArray<RtString> dialog_lines;
RtArray<RtString> dialog_buttons;
RtArray<DialogButtonRecord> dialog_layout;

// The tables' fixed sizes; the dialog tables are sized by each dialog.
void dimension_tables() {
  key_held.dim(kKeyCodes);
  key_event.dim(kKeyCodes);
  bitmap_font.dim(128, 6, 8);
  texts.dim(kTextSlots);
  characters.dim(kCharacterCount);
  objects.dim(kObjectCount);
  rooms.dim(kRoomCount);
  buttons.dim(kButtonCount);
  message.dim(kMessageParts);
}

void clear_pointer_values() {
  pointer_x = 0;
  pointer_y = 0;
  pointer_b1 = 0;
  pointer_b2 = 0;
}
