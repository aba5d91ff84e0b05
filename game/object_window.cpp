// The object window: a dialog whose buttons are "esci" and the carried objects, so the chosen
// button's index is the carry slot (0 cancels).
#include "game/game.h"

void prepare_object_window() {
  dialog_lines.redim(1);
  dialog_buttons.redim(carried_count + 1);
  // The same line serves the use action as well as the drop action.
  dialog_lines(0) = "Selezionare l'oggetto che vuoi lasciare";
  dialog_buttons(0) = "esci";
  for (Number k = 1; k <= carried_count; k = k + 1) {
    dialog_buttons(k) = texts(objects(carried_object(k)).name);
  }
}

Number choose_carried_object() {
  prepare_object_window();
  wait_pointer_release();
  wait_no_keys();
  return dialog(dialog_lines, dialog_buttons, "Archivio Oggetti", kLightGrey);
}
