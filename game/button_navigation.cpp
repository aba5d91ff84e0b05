// Moving the highlight between the fifteen game buttons with the stick.
#include "game/game.h"

// The buttons form three columns and five rows; left and right run through them in number
// order, up and down wrap between the top and bottom rows.
Number button_left_of(Number b) {
  return b - 1 < 0 ? 14 : b - 1;
}
Number button_right_of(Number b) {
  return b + 1 > 14 ? 0 : b + 1;
}
Number button_above(Number b) {
  return b < 3 ? b + 12 : b - 3;
}
Number button_below(Number b) {
  return b > 11 ? b - 12 : b + 3;
}
