// The one dialog of the game: a window over the captured game screen with lines of text and a
// centred row of push buttons. It serves the confirmations, the object window, the help and
// story pages and the error messages, and runs its own frame loop until a button is chosen.
#include "game/game.h"

#include "input/commands.h"
#include "render/commands.h"

namespace {

Number caption_width(const RtString& caption) {
  return dialog_caption_width(caption);
}

void clear_key_tables() {
  for (Number k = 0; k <= kKeyCodes - 1; k = k + 1) {
    key_held(k) = 0;
    key_event(k) = 0;
  }
}

}  // namespace

// Returns the index of the chosen caption. A touch on a button chooses it without a key; B
// chooses the highlighted one. Neither a held key nor a held stylus reaches the caller.
Number dialog(RtArray<RtString>& lines, RtArray<RtString>& captions, const RtString& title,
              Number colour) {
  wait_no_keys();
  const DialogGeometry g = layout_dialog(lines, captions);
  const Number n = captions.size_query(0);
  const Number m = lines.size_query(0);
  clear_key_tables();
  Number highlight = 0;
  Number drawn_highlight = -1;
  Number result = -1;
  Number px = 0;
  Number py = 0;
  while (true) {
    update_key_events();
    if (pointer_mode == 1) {
      pointer_b1 = 0;
      POINTERREAD(px, py, pointer_b1, pointer_b2);
    }
    // Only the highlight changes while the dialog is open: the finished frame is kept and
    // placed again until the highlight moves.
    if (highlight != drawn_highlight) {
      restore_screen();
      draw_window(g.left, g.top, g.right, g.bottom, title, colour);
      for (Number i = 0; i <= n - 1; i = i + 1) {
        draw_push_button(dialog_layout(i).left, g.bottom - 25, i == highlight ? 1 : 0,
                         dialog_layout(i).caption);
      }
      for (Number j = 0; j <= m - 1; j = j + 1) {
        print_pixel_text(lines(j), g.left + 5, g.top + 20 + 10 * j, 6, 8, 0, 0, 0, kBlack);
      }
      CAPTURESPRITE(dialog_capture_slot, 0, 0, 320, 240);
      drawn_highlight = highlight;
    } else {
      PLACESPRITE(dialog_capture_slot, 0, 0);
    }
    PRESENTFRAME();
    if (pointer_mode == 1 && pointer_b1 == 1) {
      for (Number i = 0; i <= n - 1; i = i + 1) {
        const DialogButtonRecord& b = dialog_layout(i);
        if (BOXOVERLAP(px, py, 2, 2, b.left, g.bottom - 25, caption_width(b.caption), 18) == 1) {
          result = i;
        }
      }
    }
    if (key_event(key_left) == 2) {
      highlight = highlight - 1;
      if (highlight < 0) highlight = n - 1;
    }
    if (key_event(key_right) == 2) {
      highlight = highlight + 1;
      if (highlight >= n) highlight = 0;
    }
    if (key_event(key_confirm) == 2) {
      result = highlight;
      break;
    }
    if (result >= 0) break;
  }
  wait_no_keys();
  clear_key_tables();
  if (pointer_mode == 1) {
    do {
      POINTERREAD(px, py, pointer_b1, pointer_b2);
    } while (pointer_b1 != 0);
  }
  return result;
}

void draw_window(Number x1, Number y1, Number x2, Number y2, const RtString& title, Number colour) {
  FILLBOX(x1, y1, x2 - x1, y2 - y1, colour);
  draw_box_outline(x1, y1, x2, y2, kBlack);
  for (Number d = 1; d <= 2; d = d + 1) {
    draw_bevel_box(x1 + d, y1 + d, x2 - d, y2 - d, kBevelLight, kBevelDark, colour);
  }
  if (TEXTLENGTH(title) > 0) {
    for (Number y = y1 + 3; y <= y1 + 12; y = y + 1) PLOTLINE(x1 + 1, y, x2 - 3, y, kBevelLight);
    draw_box_outline(x1 + 3, y1 + 13, x2 - 3, y2 - 3, kBlack);
  } else {
    draw_box_outline(x1 + 3, y1 + 3, x2 - 3, y2 - 3, kBlack);
  }
  print_pixel_text(title, x1 + 3, y1 + 3, 6, 8, 1, 0, 0, kDialogTitleBlue);
}

void draw_push_button(Number x, Number y, Number style, const RtString& caption) {
  const Number x2 = x + caption_width(caption);
  const Number y2 = y + 18;
  const Number face = kButtonFace;
  FILLBOX(x + 3, y + 3, x2 - x - 4, y2 - y - 4, face);
  if (style == 0) {
    draw_bevel_box(x + 1, y + 1, x2 - 1, y2 - 1, kWhite, kButtonShadeOuter, face);
    draw_bevel_box(x + 2, y + 2, x2 - 2, y2 - 2, kButtonLightInner, kButtonShadeInner, face);
    draw_bevel_box(x + 3, y + 3, x2 - 3, y2 - 3, face, face, face);
    draw_corner_frame(x, y, x2, y2, kBlack, kBlack);
    print_pixel_text(caption, x + 5, y + 6, 6, 8, 0, 0, 0, kBlack);
    return;
  }
  draw_bevel_box(x + 1, y + 1, x2 - 1, y2 - 1, kBevelLight, kBevelDark, face);
  draw_bevel_box(x + 2, y + 2, x2 - 2, y2 - 2, kBevelLight, kBevelDark, face);
  draw_bevel_box(x + 3, y + 3, x2 - 3, y2 - 3, face, face, face);
  // The dotted focus line, every third pixel.
  for (Number px = x + 2; px <= x2 - 2; px = px + 3) {
    PLOTPOINT(px, y + 2, kFocusDots);
    PLOTPOINT(px, y2 - 2, kFocusDots);
  }
  for (Number py = y + 2; py <= y2 - 2; py = py + 3) {
    PLOTPOINT(x + 2, py, kFocusDots);
    PLOTPOINT(x2 - 2, py, kFocusDots);
  }
  draw_corner_frame(x, y, x2, y2, kBlack, kBlack);
  print_pixel_text(caption, x + 6, y + 7, 6, 8, 0, 0, 0, kBlack);
}
