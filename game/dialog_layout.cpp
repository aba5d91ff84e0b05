// Where a dialog sits: the centred row of push buttons and the window around the lines.
#include "game/game.h"

Number dialog_caption_width(const RtString& caption) {
  return 10 + 6 * TEXTLENGTH(caption);
}

// The button row is centred on its own; the box is as wide as the longest line (capped at the
// screen), so a row of wide buttons may stick out of a narrow box.
DialogGeometry layout_dialog(RtArray<RtString>& lines, RtArray<RtString>& captions) {
  Number n = captions.size_query(0);
  Number m = lines.size_query(0);
  dialog_layout.redim(n);
  Number total = 0;
  for (Number i = 0; i <= n - 1; i = i + 1) total = total + dialog_caption_width(captions(i));
  Number left = (319 - (n - 1) * 5 - total) * 0.5;
  for (Number i = 0; i <= n - 1; i = i + 1) {
    DialogButtonRecord& button = dialog_layout(i);
    button.caption = captions(i);
    button.left = left;
    button.right = left + dialog_caption_width(captions(i));
    left = button.right + 5;
  }

  Number longest = 0;
  for (Number j = 0; j <= m - 1; j = j + 1) {
    if (TEXTLENGTH(lines(j)) > longest) longest = TEXTLENGTH(lines(j));
  }
  Number w = m > 0 ? 6 * longest + 10 : 10;
  DialogGeometry g{};
  if (w > 319) {
    w = 319;
    g.left = 0;
  } else {
    g.left = (319 - w) * 0.5;
  }
  g.right = g.left + w;
  Number h = 10 * m + 60;
  g.top = (240 - h) * 0.5;
  g.bottom = g.top + h;
  return g;
}
