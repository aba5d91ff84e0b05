// Console entry: on the GP2X the program's main() is the runtime's entry over the real board.
// Only the console build compiles this file; on the desktop host/ owns main().
#include "game/game.h"
#include "runtime/engine.h"

int main(int argc, char** argv) {
  return console_main(argc, argv, game_main);
}
