// The saved game "quorvex.sav": 284 bytes, one per field, no header. Saving goes through a
// temporary file that replaces the old save only once it is complete, so a full card or a
// power cut never costs the previous save. Loading reads the whole file and checks every
// field before anything is stored, so a short, damaged or foreign file leaves the world as it
// was.
#include "game/game.h"

#include <cstdio>
#include <string>

#include "files/commands.h"
// The durable replacement (commit_file) is a routine of the file layer, not a command; the save
// folder is the board's.
#include "files/files.h"
#include "hw/board.h"

namespace {

constexpr const char* kSaveName = "quorvex.sav";
constexpr const char* kSaveTemp = "quorvex.sav.tmp";

// The board names the save folder: none on the console (the working directory, which is the
// program folder), a per-user or given folder on the desktop. The temporary file lies beside
// the save, so the rename that replaces it stays on one file system.
std::string in_save_folder(const char* name) {
  std::string folder = hw::board().save_folder();
  if (folder.empty()) return name;
  if (folder.back() != '/') folder += '/';
  return folder + name;
}

// Offsets of the parts of the file.
constexpr size_t kRoomsAt = 0;
constexpr size_t kRoomFields = 13;
constexpr size_t kObjectsAt = 208;
constexpr size_t kObjectFields = 5;
constexpr size_t kCharactersAt = 243;
constexpr size_t kCharacterFields = 7;
constexpr size_t kDroppingAt = 278;
constexpr size_t kRoomNoAt = 279;
constexpr size_t kCountAt = 280;
constexpr size_t kSlotsAt = 281;

// Every value of the game fits in a byte; the file keeps the low 8 bits.
uint8_t byte_of(Number value) {
  return static_cast<uint8_t>(to_unsigned(value) & 0xFF);
}

void show_error(Number line_count) {
  dialog_lines.redim(line_count);
  dialog_buttons.redim(1);
  if (line_count == 2) {
    dialog_lines(0) = texts(110);
    dialog_lines(1) = texts(111);
  } else {
    dialog_lines(0) = texts(112);
  }
  dialog_buttons(0) = texts(109);
  wait_pointer_release();
  wait_no_keys();
  dialog(dialog_lines, dialog_buttons, texts(108), 200);
}

}  // namespace

// In a room the opened text comes before the blocked text, the reverse of the record.
void save_image(uint8_t out[kSaveSize]) {
  for (int32_t r = 0; r < 16; ++r) {
    const RoomRecord& room = rooms.at(r);
    uint8_t* p = out + kRoomsAt + r * kRoomFields;
    const Number fields[kRoomFields] = {
        room.number,       room.picture,    room.open,        room.key_object, room.opened_text,
        room.blocked_text, room.look_text,  room.description, room.spare,      room.exit_north,
        room.exit_east,    room.exit_south, room.exit_west};
    for (size_t f = 0; f < kRoomFields; ++f) p[f] = byte_of(fields[f]);
  }
  for (int32_t o = 0; o < 7; ++o) {
    const ObjectRecord& object = objects.at(o);
    uint8_t* p = out + kObjectsAt + o * kObjectFields;
    const Number fields[kObjectFields] = {object.number, object.room, object.description,
                                          object.name, object.present};
    for (size_t f = 0; f < kObjectFields; ++f) p[f] = byte_of(fields[f]);
  }
  for (int32_t c = 0; c < 5; ++c) {
    const CharacterRecord& ch = characters.at(c);
    uint8_t* p = out + kCharactersAt + c * kCharacterFields;
    const Number fields[kCharacterFields] = {ch.number,  ch.room,        ch.gift_text, ch.spare_1,
                                             ch.spare_2, ch.gift_object, ch.talk_text};
    for (size_t f = 0; f < kCharacterFields; ++f) p[f] = byte_of(fields[f]);
  }
  out[kDroppingAt] = byte_of(dropping);
  out[kRoomNoAt] = byte_of(room_no);
  out[kCountAt] = byte_of(carried_count);
  out[kSlotsAt] = byte_of(carried_1);
  out[kSlotsAt + 1] = byte_of(carried_2);
  out[kSlotsAt + 2] = byte_of(carried_3);
}

namespace {

bool is_flag(uint8_t v) {
  return v <= 1;
}
bool is_text(uint8_t v) {
  return v < kTextCount;
}
bool is_object(uint8_t v) {
  return v <= 6;
}
bool is_room(uint8_t v) {
  return v <= 15;
}

}  // namespace

// Checks what the game uses as an index or a truth value: the room number, the carry slots,
// object places, flags, text numbers and object numbers. Fields read by nothing (the record
// numbers, the pictures, the spares) may hold anything, as before.
bool save_image_valid(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < kSaveSize) return false;
  for (size_t r = 0; r < 16; ++r) {
    const uint8_t* p = bytes + kRoomsAt + r * kRoomFields;
    if (!is_flag(p[2]) || !is_object(p[3])) return false;
    for (size_t f = 4; f <= 7; ++f) {
      if (!is_text(p[f])) return false;
    }
    for (size_t f = 9; f <= 12; ++f) {
      if (!is_flag(p[f])) return false;
    }
    // A move adds -4, +1, +4 or -1 to the room number, so an open exit on the edge of the
    // 4 x 4 grid would lead to a room that does not exist (or wrap into the next row).
    const bool off_grid[4] = {r < 4, r % 4 == 3, r >= 12, r % 4 == 0};
    for (size_t d = 0; d < 4; ++d) {
      if (off_grid[d] && p[9 + d] != 0) return false;
    }
  }
  for (size_t o = 0; o < 7; ++o) {
    const uint8_t* p = bytes + kObjectsAt + o * kObjectFields;
    if (!is_room(p[1]) && p[1] != 255) return false;
    if (!is_text(p[2]) || !is_text(p[3]) || !is_flag(p[4])) return false;
  }
  for (size_t c = 0; c < 5; ++c) {
    const uint8_t* p = bytes + kCharactersAt + c * kCharacterFields;
    if (!is_text(p[2]) || !is_object(p[5]) || !is_text(p[6])) return false;
  }
  if (!is_room(bytes[kRoomNoAt])) return false;
  const uint8_t count = bytes[kCountAt];
  if (count > 3) return false;
  for (uint8_t s = 0; s < 3; ++s) {
    const uint8_t v = bytes[kSlotsAt + s];
    if (s < count ? !is_object(v) : v != kEmptySlot) return false;
  }
  return true;
}

void apply_save_image(const uint8_t in[kSaveSize]) {
  for (int32_t r = 0; r < 16; ++r) {
    RoomRecord& room = rooms.at(r);
    const uint8_t* p = in + kRoomsAt + r * kRoomFields;
    room.number = p[0];
    room.picture = p[1];
    room.open = p[2];
    room.key_object = p[3];
    room.opened_text = p[4];
    room.blocked_text = p[5];
    room.look_text = p[6];
    room.description = p[7];
    room.spare = p[8];
    room.exit_north = p[9];
    room.exit_east = p[10];
    room.exit_south = p[11];
    room.exit_west = p[12];
  }
  for (int32_t o = 0; o < 7; ++o) {
    ObjectRecord& object = objects.at(o);
    const uint8_t* p = in + kObjectsAt + o * kObjectFields;
    object.number = p[0];
    object.room = p[1];
    object.description = p[2];
    object.name = p[3];
    object.present = p[4];
  }
  for (int32_t c = 0; c < 5; ++c) {
    CharacterRecord& ch = characters.at(c);
    const uint8_t* p = in + kCharactersAt + c * kCharacterFields;
    ch.number = p[0];
    ch.room = p[1];
    ch.gift_text = p[2];
    ch.spare_1 = p[3];
    ch.spare_2 = p[4];
    ch.gift_object = p[5];
    ch.talk_text = p[6];
  }
  dropping = in[kDroppingAt];
  room_no = in[kRoomNoAt];
  carried_count = in[kCountAt];
  carried_1 = in[kSlotsAt];
  carried_2 = in[kSlotsAt + 1];
  carried_3 = in[kSlotsAt + 2];
}

// The bytes go to a temporary file beside the save; its size proves the write, and only then
// does it replace the old save: flushed to the card, renamed, the folder flushed, so that a
// power cut at any moment leaves the old save or the new one whole. A save that cannot be
// flushed is a failed save.
void save_game() {
  uint8_t image[kSaveSize];
  save_image(image);
  const std::string temp = in_save_folder(kSaveTemp);
  const std::string name = in_save_folder(kSaveName);
  if (CHANNELOPEN(1, temp.c_str(), 0) == 0) {
    show_error(2);
    return;
  }
  for (size_t i = 0; i < kSaveSize; ++i) CHANNELPUTBYTE(1, image[i]);
  CHANNELCLOSE(1);
  if (FILESIZE(temp.c_str()) != kSaveSize) {
    std::remove(temp.c_str());
    show_error(2);
    return;
  }
  if (!commit_file(temp.c_str(), name.c_str())) show_error(2);
}

// The whole file is read first; longer files are fine (the extra bytes are ignored).
void load_game() {
  if (CHANNELOPEN(1, in_save_folder(kSaveName).c_str(), 1) == 0) {
    show_error(1);
    return;
  }
  uint8_t image[kSaveSize];
  size_t count = 0;
  Number v = 0;
  while (count < kSaveSize && CHANNELATEND(1) == 0) {
    CHANNELGETBYTE(1, v);
    image[count] = byte_of(v);
    count = count + 1;
  }
  CHANNELCLOSE(1);
  if (!save_image_valid(image, count)) {
    show_error(1);
    return;
  }
  apply_save_image(image);
}
