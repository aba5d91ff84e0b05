// The tour's entry on the desktop: the same front-ends as the game (window, or headless with a
// script), running the tour's main routine instead of the game's.
#include "examples/tour/tour.h"
#include "host/entry.h"

int main(int argc, char** argv) {
  return host::host_main(argc, argv, {"tour", tour::tour_main, false});
}
