// The game's desktop entry: the shared front-ends running the adventure.
#include "game/game.h"
#include "host/entry.h"

int main(int argc, char** argv) {
  return host::host_main(argc, argv,
                         {.name = "quorvex",
                          .title = "La Patente di Babbo Natale",
                          .main = game_main,
                          .needs_game_files = true});
}
