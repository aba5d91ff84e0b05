// The saved game: any 284 bytes (and more) either fail the load check or give a world the game
// can play in. After a load the harness plays the actions that need no dialog (the four moves,
// the map, take, look, talk), in the order the bytes after the save give; a runtime error there
// (an index off a table) aborts and is a finding.
#include "fuzz_support.h"
#include "game/game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool tables_ready = [] {
    dimension_tables();
    load_texts();
    return true;
  }();
  (void)tables_ready;
  room_no = 8;
  world_reset();
  if (!save_image_valid(data, size)) return 0;
  apply_save_image(data);
  static const int kActions[] = {1, 3, 5, 7, 4, 9, 12, 13};
  for (size_t i = kSaveSize; i < size && i < kSaveSize + 64; ++i) {
    run_action(kActions[data[i] % 8]);
  }
  // Every direction from wherever the game now is, as a player would try.
  for (int move : {1, 3, 5, 7}) run_action(move);
  return 0;
}
