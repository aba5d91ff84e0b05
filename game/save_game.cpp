// The saved game "quorvex.sav": 284 bytes, one per field, no header. Saving goes through a
// temporary file that replaces the old save only once it is complete, so a full card or a
// power cut never costs the previous save. Loading reads the whole file and checks every
// field, and that the fields agree with each other, before anything is stored, so a short,
// damaged, contradictory or foreign file leaves the world as it was.
#include "game/game.h"

#include <iterator>
#include <vector>

#include "files/commands.h"

namespace {

constexpr const char* kSaveName = "quorvex.sav";

// What a field may hold when loaded; fields read by nothing (the record numbers, the pictures,
// the spares) may hold anything.
enum class Check { any, flag, text, object, room, room_or_nowhere };

template <class Record>
struct Field {
  Number Record::*member;
  Check check;
};

// The records' fields in file order, one byte each. In a room the opened text comes before the
// blocked text, the reverse of the record.
constexpr Field<RoomRecord> kRoomFields[] = {
    {&RoomRecord::number, Check::any},       {&RoomRecord::picture, Check::any},
    {&RoomRecord::open, Check::flag},        {&RoomRecord::key_object, Check::object},
    {&RoomRecord::opened_text, Check::text}, {&RoomRecord::blocked_text, Check::text},
    {&RoomRecord::look_text, Check::text},   {&RoomRecord::description, Check::text},
    {&RoomRecord::spare, Check::any},        {&RoomRecord::exit_north, Check::flag},
    {&RoomRecord::exit_east, Check::flag},   {&RoomRecord::exit_south, Check::flag},
    {&RoomRecord::exit_west, Check::flag}};
constexpr Field<ObjectRecord> kObjectFields[] = {{&ObjectRecord::number, Check::any},
                                                 {&ObjectRecord::room, Check::room_or_nowhere},
                                                 {&ObjectRecord::description, Check::text},
                                                 {&ObjectRecord::name, Check::text},
                                                 {&ObjectRecord::present, Check::flag}};
constexpr Field<CharacterRecord> kCharacterFields[] = {
    {&CharacterRecord::number, Check::any},     {&CharacterRecord::room, Check::any},
    {&CharacterRecord::gift_text, Check::text}, {&CharacterRecord::spare_1, Check::any},
    {&CharacterRecord::spare_2, Check::any},    {&CharacterRecord::gift_object, Check::object},
    {&CharacterRecord::talk_text, Check::text}};

// The parts of the file: 16 rooms, 7 objects, 5 characters, then the single values.
constexpr size_t kRooms = kRoomCount;
constexpr size_t kObjects = kObjectCount;
constexpr size_t kCharacters = kCharacterCount;
constexpr size_t kRoomsAt = 0;
constexpr size_t kObjectsAt = kRoomsAt + kRooms * std::size(kRoomFields);
constexpr size_t kCharactersAt = kObjectsAt + kObjects * std::size(kObjectFields);
constexpr size_t kDroppingAt = kCharactersAt + kCharacters * std::size(kCharacterFields);
constexpr size_t kRoomNoAt = kDroppingAt + 1;
constexpr size_t kCountAt = kRoomNoAt + 1;
constexpr size_t kSlotsAt = kCountAt + 1;
static_assert(kSlotsAt + kCarrySlots == kSaveSize);

// Every value of the game fits in a byte; the file keeps the low 8 bits.
uint8_t byte_of(Number value) {
  return static_cast<uint8_t>(to_unsigned(value) & 0xFF);
}

void show_error(Number line_count) {
  dialog_lines.redim(line_count);
  dialog_buttons.redim(1);
  if (line_count == 2) {
    dialog_lines(0) = texts(kTextSaveFailed);
    dialog_lines(1) = texts(kTextSaveFailedHint);
  } else {
    dialog_lines(0) = texts(kTextLoadFailed);
  }
  dialog_buttons(0) = texts(kTextErrorButton);
  wait_pointer_release();
  wait_no_keys();
  dialog(dialog_lines, dialog_buttons, texts(kTextErrorTitle), kAlertRed);
}

}  // namespace

namespace {

// The file's single values, in file order.
Number* const kSingles[] = {&dropping,  &room_no,   &carried_count,
                            &carried_1, &carried_2, &carried_3};

template <class Record, size_t N>
void store_records(uint8_t* out, const Field<Record> (&fields)[N], RtArray<Record>& records,
                   size_t count) {
  for (size_t r = 0; r < count; ++r) {
    const Record& record = records.at(int32_t(r));
    for (size_t f = 0; f < N; ++f) out[r * N + f] = byte_of(record.*fields[f].member);
  }
}

template <class Record, size_t N>
void load_records(const uint8_t* in, const Field<Record> (&fields)[N], RtArray<Record>& records,
                  size_t count) {
  for (size_t r = 0; r < count; ++r) {
    Record& record = records.at(int32_t(r));
    for (size_t f = 0; f < N; ++f) record.*fields[f].member = in[r * N + f];
  }
}

bool passes(uint8_t v, Check check) {
  switch (check) {
    case Check::any:
      return true;
    case Check::flag:
      return v <= 1;
    case Check::text:
      return v < kTextCount;
    case Check::object:
      return v < kObjectCount;
    case Check::room:
      return v < kRoomCount;
    case Check::room_or_nowhere:
      return v < kRoomCount || v == kCarriedRoom;
  }
  return false;
}

template <class Record, size_t N>
bool records_valid(const uint8_t* in, const Field<Record> (&fields)[N], size_t count) {
  for (size_t r = 0; r < count; ++r) {
    for (size_t f = 0; f < N; ++f) {
      if (!passes(in[r * N + f], fields[f].check)) return false;
    }
  }
  return true;
}

// Where a room's field lies in its record in the file.
constexpr size_t room_field(Number RoomRecord::*member) {
  for (size_t f = 0; f < std::size(kRoomFields); ++f) {
    if (kRoomFields[f].member == member) return f;
  }
  return std::size(kRoomFields);
}

// A move adds -4, +1, +4 or -1 to the room number, so an open exit on the edge of the grid
// would lead to a room that does not exist (or wrap into the next row).
bool exits_on_grid(const uint8_t* in) {
  constexpr size_t kExits[] = {
      room_field(&RoomRecord::exit_north), room_field(&RoomRecord::exit_east),
      room_field(&RoomRecord::exit_south), room_field(&RoomRecord::exit_west)};
  for (size_t r = 0; r < kRooms; ++r) {
    const uint8_t* p = in + r * std::size(kRoomFields);
    constexpr size_t w = kGridWidth;
    const bool off_grid[4] = {r < w, r % w == w - 1, r >= kRooms - w, r % w == 0};
    for (size_t d = 0; d < 4; ++d) {
      if (off_grid[d] && p[kExits[d]] != 0) return false;
    }
  }
  return true;
}

// The pockets and the objects tell the same story: each object in a slot is carried (not lying
// in a room, not used up) and in that slot only, and each carried object is in a slot. A used-up
// key keeps the carried place but is no longer present, and is in no slot.
bool carried_objects_agree(const uint8_t* in) {
  constexpr size_t kRoomField = 1, kPresentField = 4;
  static_assert(&ObjectRecord::room == kObjectFields[kRoomField].member);
  static_assert(&ObjectRecord::present == kObjectFields[kPresentField].member);
  const uint8_t count = in[kCountAt];
  int slots_of[kObjects] = {};
  for (uint8_t s = 0; s < count; ++s) ++slots_of[in[kSlotsAt + s]];
  for (size_t o = 0; o < kObjects; ++o) {
    const uint8_t* record = in + kObjectsAt + o * std::size(kObjectFields);
    const bool carried = record[kRoomField] == kCarriedRoom && record[kPresentField] == 1;
    if (slots_of[o] != (carried ? 1 : 0)) return false;
  }
  return true;
}

}  // namespace

void save_image(uint8_t out[kSaveSize]) {
  store_records(out + kRoomsAt, kRoomFields, rooms, kRooms);
  store_records(out + kObjectsAt, kObjectFields, objects, kObjects);
  store_records(out + kCharactersAt, kCharacterFields, characters, kCharacters);
  for (size_t i = 0; i < std::size(kSingles); ++i) out[kDroppingAt + i] = byte_of(*kSingles[i]);
}

// Checks what the game uses as an index or a truth value: the room number, the carry slots,
// object places, flags, text numbers and object numbers.
bool save_image_valid(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < kSaveSize) return false;
  if (!records_valid(bytes + kRoomsAt, kRoomFields, kRooms) ||
      !records_valid(bytes + kObjectsAt, kObjectFields, kObjects) ||
      !records_valid(bytes + kCharactersAt, kCharacterFields, kCharacters) ||
      !exits_on_grid(bytes + kRoomsAt))
    return false;
  if (!passes(bytes[kRoomNoAt], Check::room)) return false;
  const uint8_t count = bytes[kCountAt];
  if (count > kCarrySlots) return false;
  for (uint8_t s = 0; s < kCarrySlots; ++s) {
    const uint8_t v = bytes[kSlotsAt + s];
    if (s < count ? !passes(v, Check::object) : v != kEmptySlot) return false;
  }
  return carried_objects_agree(bytes);
}

void apply_save_image(const uint8_t in[kSaveSize]) {
  load_records(in + kRoomsAt, kRoomFields, rooms, kRooms);
  load_records(in + kObjectsAt, kObjectFields, objects, kObjects);
  load_records(in + kCharactersAt, kCharacterFields, characters, kCharacters);
  for (size_t i = 0; i < std::size(kSingles); ++i) *kSingles[i] = in[kDroppingAt + i];
}

// The save replaces the old one only once it is whole on the card (SAVEDATA): a full card, a
// write error or a refused rename keeps the old save, and the game goes on after the save-error
// dialog.
void save_game() {
  std::vector<uint8_t> image(kSaveSize);
  save_image(image.data());
  if (SAVEDATA(kSaveName, image) == 0) show_error(2);
}

// The first kSaveSize bytes are read; longer files are fine (the rest is ignored). A file that
// cannot be read (a folder, a FIFO, one that shrinks while it is read) is refused like a
// damaged one.
void load_game() {
  std::vector<uint8_t> image;
  if (LOADDATA(kSaveName, image, kSaveSize) == 0 || !save_image_valid(image.data(), image.size())) {
    show_error(1);
    return;
  }
  apply_save_image(image.data());
}
