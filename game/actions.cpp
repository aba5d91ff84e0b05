// What the fifteen game buttons do: moving, taking, using, dropping, looking, talking, the map,
// story and help pages, and the confirmed leave, save and load. Each action leaves its result
// in the message window: message(0) the title, message(1..3) the body.
#include "game/game.h"

namespace {

// The description of the room the player is in.
RtString room_description() {
  return texts(rooms(room_no).description);
}

void set_message(Number title, Number body) {
  message(0) = texts(title);
  message(1) = texts(body);
}

// Leave, save and load all ask through the same two-button dialog titled "Uscita".
Number confirm(Number question) {
  dialog_lines.redim(1);
  dialog_buttons.redim(2);
  dialog_lines(0) = texts(question);
  dialog_buttons(0) = texts(kTextYes);
  dialog_buttons(1) = texts(kTextNo);
  wait_pointer_release();
  wait_no_keys();
  clear_pointer_values();
  story_page = 1;
  return dialog(dialog_lines, dialog_buttons, texts(kTextConfirmTitle), kAlertRed);
}

void action_leave() {
  if (confirm(kTextLeaveQuestion) == 0) {
    playing = 0;
    running = 1;
  } else {
    message(1) = room_description();
  }
}

void action_save() {
  if (confirm(kTextSaveQuestion) == 0) save_game();
  message(1) = room_description();
}

void action_load() {
  if (confirm(kTextLoadQuestion) == 0) load_game();
  message(1) = room_description();
}

void action_page(Number help) {
  wait_pointer_release();
  wait_no_keys();
  clear_pointer_values();
  if (help == 1) {
    show_help(story_page);
  } else {
    show_story(story_page);
  }
  message(1) = room_description();
}

}  // namespace

void run_action(Number button) {
  for (loop_i = 0; loop_i <= 3; loop_i = loop_i + 1) message(loop_i) = "";
  switch (to_signed(button)) {
    case kButtonStory:
      action_page(0);
      break;
    case kButtonNorth:
      action_move(kTextGoNorth, -kGridWidth, 1, kTextNoWayNorth);
      break;
    case kButtonLeave:
      action_leave();
      break;
    case kButtonWest:
      action_move(kTextGoWest, -1, 4, kTextNoWayWest);
      break;
    case kButtonMap:
      set_message(kTextMapTitle, kTextMapBody);
      break;
    case kButtonEast:
      action_move(kTextGoEast, 1, 2, kTextNoWayEast);
      break;
    case kButtonSave:
      action_save();
      break;
    case kButtonSouth:
      action_move(kTextGoSouth, kGridWidth, 3, kTextNoWaySouth);
      break;
    case kButtonLoad:
      action_load();
      break;
    case kButtonTake:
      action_take();
      break;
    case kButtonUse:
      action_use();
      break;
    case kButtonDrop:
      action_drop();
      break;
    case kButtonLook:
      action_look();
      break;
    case kButtonTalk:
      action_talk();
      break;
    case kButtonHelp:
      action_page(1);
      break;
    default:
      break;
  }
}

namespace {

// exit_flag: 1 north, 2 east, 3 south, 4 west.
Number room_exit(Number room, Number exit_flag) {
  const RoomRecord& r = rooms(room);
  switch (to_signed(exit_flag)) {
    case 1:
      return r.exit_north;
    case 2:
      return r.exit_east;
    case 3:
      return r.exit_south;
    default:
      return r.exit_west;
  }
}

}  // namespace

// A barrier belongs to the room behind it, so a closed neighbour refuses the move with its own
// blocked text; the room's description follows every refusal.
void action_move(Number title, Number step, Number exit_flag, Number refusal) {
  message(0) = texts(title);
  if (room_exit(room_no, exit_flag) != 1) {
    message(1) = texts(refusal);
    message(2) = room_description();
    return;
  }
  Number n = room_no + step;
  if (rooms(n).open == 0) {
    message(1) = texts(rooms(n).blocked_text);
    message(2) = room_description();
    return;
  }
  room_no = n;
  message(1) = room_description();
}

void action_take() {
  Number found = -1;
  for (loop_i = 0; loop_i <= kObjectCount - 1; loop_i = loop_i + 1) {
    if (objects(loop_i).room == room_no && objects(loop_i).present == 1) {
      found = loop_i;
      break;
    }
  }
  if (found < 0) {
    set_message(kTextTake, kTextNothingToTake);
    return;
  }
  if (carried_count >= kCarrySlots) {
    set_message(kTextTake, kTextPocketsFull);
    return;
  }
  message(0) = texts(kTextTake);
  message(1) = texts(objects(found).name);
  carried_count = carried_count + 1;
  if (carried_count == 1) carried_1 = found;
  if (carried_count == 2) carried_2 = found;
  if (carried_count == 3) carried_3 = found;
  objects(found).room = kCarriedRoom;
}

Number carried_object(Number slot) {
  if (slot == 1) return carried_1;
  if (slot == 2) return carried_2;
  if (slot == 3) return carried_3;
  return kEmptySlot;
}

void action_use() {
  if (carried_count == 0) {
    set_message(kTextUse, kTextNothingToUse);
    return;
  }
  Number slot = choose_carried_object();
  if (slot == 0) {
    message(1) = room_description();
    return;
  }
  use_carried_slot(slot);
}

// The neighbours are tried north, west, south, east. The object is used up by the first closed
// neighbour whose key it is; the world has only one such neighbour per key.
void use_carried_slot(Number slot) {
  Number o = carried_object(slot);
  used_flag = 0;
  const Number steps[4] = {-kGridWidth, -1, kGridWidth, 1};
  const Number flags[4] = {1, 4, 3, 2};
  for (int i = 0; i < 4; ++i) {
    if (room_exit(room_no, flags[i]) != 1) continue;
    RoomRecord& neighbour = rooms(room_no + steps[i]);
    if (neighbour.open == 0 && neighbour.key_object == o && used_flag == 0) {
      remove_carry_slot(slot, 1);
      neighbour.open = 1;
      message(0) = texts(kTextUse);
      message(1) = texts(neighbour.opened_text);
      used_flag = 1;
    }
  }
  if (used_flag != 0) return;
  if (o == kLicence && room_no == kSantasStudy) {
    show_ending();
    return;
  }
  message(0) = texts(kTextUse) + " " + texts(objects(o).name);
  message(1) = texts(kTextCannotUseHere);
}

void action_drop() {
  dropping = 1;
  if (carried_count == 0) {
    set_message(kTextDrop, kTextNothingToDrop);
  } else {
    Number occupied = 0;
    for (loop_i = 0; loop_i <= kObjectCount - 1; loop_i = loop_i + 1) {
      if (objects(loop_i).room == room_no) occupied = 1;
    }
    if (occupied == 1) {
      set_message(kTextDrop, kTextCannotDropHere);
    } else {
      Number slot = choose_carried_object();
      if (slot != 0) drop_carried_slot(slot);
    }
  }
  dropping = 0;
}

void drop_carried_slot(Number slot) {
  remove_carry_slot(slot, 0);
  message(0) = texts(kTextDropped);
}

// The carry slots stay filled from slot 1 upwards.
void remove_carry_slot(Number slot, Number used_up) {
  Number o = carried_object(slot);
  if (used_up == 1) {
    objects(o).present = 0;
  } else {
    objects(o).room = room_no;
  }
  if (carried_count == 1) {
    carried_1 = kEmptySlot;
    carried_count = 0;
  } else if (carried_count == 2) {
    if (slot == 1) carried_1 = carried_2;
    carried_2 = kEmptySlot;
    carried_count = 1;
  } else if (carried_count == 3) {
    if (slot == 1) {
      carried_1 = carried_2;
      carried_2 = carried_3;
    } else if (slot == 2) {
      carried_2 = carried_3;
    }
    carried_3 = kEmptySlot;
    carried_count = 2;
  }
}

void action_look() {
  message(0) = texts(kTextLook);
  for (loop_i = 0; loop_i <= kObjectCount - 1; loop_i = loop_i + 1) {
    if (objects(loop_i).room == room_no && objects(loop_i).present == 1) {
      message(1) = texts(objects(loop_i).description);
      return;
    }
  }
  message(1) = texts(rooms(room_no).look_text);
}

// A character with a gift hands it over once: the gift comes into existence where it lies.
void action_talk() {
  message(0) = texts(kTextTalk);
  for (loop_i = 0; loop_i <= kCharacterCount - 1; loop_i = loop_i + 1) {
    CharacterRecord& c = characters(loop_i);
    if (c.room != room_no) continue;
    if (c.gift_object == 0) {
      message(1) = texts(c.talk_text);
    } else {
      objects(c.gift_object).present = 1;
      message(1) = texts(c.gift_text);
      c.gift_object = 0;
    }
    return;
  }
  message(1) = texts(kTextNobodyHere);
}
