// The tour's entry on the console: the runtime's entry over the real board.
#include "examples/tour/tour.h"
#include "hw/board.h"
#include "runtime/engine.h"

int main(int argc, char** argv) {
  hw::install_board(hw::make_default_board());
  return runtime_main(argc, argv, tour::tour_main);
}
