// Moving the highlight between the fifteen game buttons with the stick.
#include "game/game.h"

// The buttons form three columns and five rows; left and right run through them in number
// order, up and down wrap between the top and bottom rows.
namespace {

constexpr Number kLast = kButtonCount - 1;
// From the top row to the bottom row: four rows down.
constexpr Number kTopToBottom = kButtonCount - kButtonColumns;

}  // namespace

Number button_left_of(Number b) {
  return b - 1 < 0 ? kLast : b - 1;
}
Number button_right_of(Number b) {
  return b + 1 > kLast ? 0 : b + 1;
}
Number button_above(Number b) {
  return b < kButtonColumns ? b + kTopToBottom : b - kButtonColumns;
}
Number button_below(Number b) {
  return b >= kTopToBottom ? b - kTopToBottom : b + kButtonColumns;
}
