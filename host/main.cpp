// Desktop entry: installs the emulated board, then hands the command line to the runtime.
#include "hw/board.h"
#include "runtime/engine.h"

int main(int argc, char** argv) {
  hw::install_board(hw::make_default_board());
  return runtime_main(argc, argv);
}
