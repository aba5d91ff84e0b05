// The text of the help and story pages and the ending's light colours.
#include "game/game.h"

#include <iterator>

// Sizes dialog_lines to 16 and dialog_buttons to one before filling them, because every index from
// 0 to 15 is written. The line count sets the box height in layout_dialog: h = 10 * 16 + 60 = 220,
// so top = (240 - 220) * 0.5 = 10.
void fill_help_page() {
  dialog_lines.redim(16);
  dialog_buttons.redim(1);
  // The leading blanks are part of the text and TEXTLENGTH counts them, so they add to the width
  // layout_dialog measures.
  dialog_lines(0) = "            -----===[GP2X F100]===-----";
  dialog_lines(1) = "Usa il JOY per muovere il cursore (quadrato rosso)";
  dialog_lines(2) = "tra le opzioni e usa il tasto (B) per confermare la";
  dialog_lines(3) = "scelta.Anche all'interno delle finestre di selezione";
  dialog_lines(4) = "usa il JOY (sx e dx) per muoverti tra le opzioni e";
  dialog_lines(5) = "il tasto (B) per scegliere.";
  dialog_lines(6) = "            -----===[GP2X F200]===-----";
  dialog_lines(7) = "Usa semplicemente lo STILO sopra al pulsante che ";
  dialog_lines(8) = "vuoi premere.";
  dialog_lines(9) = "            -----===[Avvertenze]===-----";
  dialog_lines(10) = "Puoi portare fino a 3 oggetti.";
  dialog_lines(11) = "Non puoi lasciare un'oggetto dove c'e'ne gia'uno.";
  // An empty line still counts in the dialog's line total, so it adds 10 pixels of height as a
  // blank gap.
  dialog_lines(12) = "";
  // A neutral notice in place of an author's contact details.
  dialog_lines(13) = "  Per domande e suggerimenti leggi il file README";
  dialog_lines(14) = "Per vedere gli altri programmi che ho scritto per";
  dialog_lines(15) = "  la GP2X consulta il file README.";
  dialog_buttons(0) = "OK";
}

// The '-' at the end of two lines is the story's own hyphenation: the dialog does not split.
void fill_story_page() {
  // Seventeen lines give h = 10 * 17 + 60 = 230, so the box runs from top 5 to bottom 235.
  dialog_lines.redim(17);
  dialog_buttons.redim(1);
  dialog_lines(0) = "Anche nel regno del grande nord, da qualche anno a";
  dialog_lines(1) = "questa parte vige la patente a punti. Babbo Natale,";
  dialog_lines(2) = "persona retta ed equilibrata, quando sale sulla sua";
  dialog_lines(3) = "potente slitta diventa spericolato come un pilota di";
  dialog_lines(4) = "formula Indy. In questi ultimi anni ha perso diversi";
  dialog_lines(5) = "punti e gliene rimangono solo due. Purtroppo i guai";
  dialog_lines(6) = "arrivano sempre nel momento piu' inopportuno ed il";
  dialog_lines(7) = "nostro buon barbuto non trova la sua patente di gui-";
  dialog_lines(8) = "da, se qualcuno dovesse fermarlo sarebbero guai seri";
  dialog_lines(9) = "Al polo nord non avere la patente con se, costa 5";
  dialog_lines(10) = "punti e Babbo Natale rischierebbe di andare in neg-";
  dialog_lines(11) = "ativo con il conseguente ritiro della patente.";
  dialog_lines(12) = "Siccome non si puo'permettere di farsi ritirare la";
  dialog_lines(13) = "patente, TU lo devi aiutare a ritrovarla, andando";
  dialog_lines(14) = "a cercarla per il polo e consegnargliela in tempo.";
  dialog_lines(15) = "Ma alla svelta perche'.....Natale e' alle porte.";
  dialog_lines(16) = "Buona ricerca.";
  dialog_buttons(0) = "OK";
}

// Maps index 0..10 to the fixed table. Index 4 gives rgb(255, 255, 0). Index 11 or -1 gives
// kBlack.
Number light_colour(Number index) {
  static constexpr Number colours[11] = {kWhite,           rgb(255, 0, 0),   rgb(0, 255, 0),
                                         rgb(0, 0, 255),   rgb(255, 255, 0), rgb(0, 255, 255),
                                         rgb(255, 0, 255), rgb(150, 0, 0),   rgb(0, 150, 0),
                                         rgb(0, 0, 150),   rgb(150, 0, 150)};
  // The index is converted first and tested against the table's bounds before it is read, so no
  // index outside 0..10 reaches the array.
  const int32_t i = to_signed(index);
  return i >= 0 && i < int32_t(std::size(colours)) ? colours[i] : kBlack;
}
