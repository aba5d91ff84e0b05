// The game's desktop entry: the shared front-ends running the adventure.
#include "game/game.h"
#include "host/entry.h"

int main(int argc, char** argv) {
  return host::host_main(argc, argv, {"quorvex", game_main, true});
}
