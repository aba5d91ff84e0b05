// The parts of the game library that need no device: the key-event step, the pointer hit test
// and the centring of captions.
#include "game/game.h"

// 2 in the one frame a key goes down, 1 while it stays down, -1 in the frame it comes up.
void update_key_event(Number code, Number down) {
  if (down == 1) {
    if (key_held(code) != 0) {
      key_event(code) = 1;
    } else {
      key_held(code) = 1;
      key_event(code) = 2;
    }
  } else if (key_held(code) != 0) {
    key_held(code) = 0;
    key_event(code) = -1;
  } else {
    key_event(code) = 0;
  }
}

// The pointer is a 2 x 2 box and the extents are closed, so a pointer one pixel left of or
// above a box still hits it.
Number point_in_box(Number px, Number py, Number x, Number y, Number w, Number h) {
  return BOXOVERLAP(px, py, 2, 2, x, y, w, h) == 1 ? 1 : 0;
}

// Pads a text with the same number of blanks on both sides; a text as long as n or longer
// still gets one blank each side.
RtString centre_text(const RtString& text, Number n) {
  Number length = TEXTLENGTH(text);
  Number p = 1;
  if (length < n) p = static_cast<Number>(to_signed((n - length) * 0.5));
  RtString pad;
  for (Number i = 1; i <= p; i = i + 1) pad += " ";
  return pad + text + pad;
}
