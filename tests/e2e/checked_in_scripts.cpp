// The scenarios of the checked-in scripts: the whole adventure on either model (one of them with
// the demo's screenshots), and a game saved halfway and finished after CONTINUA.
#include "checked_in_scripts.h"

#include "game_e2e.h"

namespace game_e2e {

namespace {

// Every script opens with the same two say lines: the title, then a note that the file is
// generated by this builder. `stylus` goes straight to the Script constructor.
Script titled(bool stylus, const std::string& title) {
  Script s(stylus);
  s.say(title);
  s.say("Written by tests/e2e/checked_in_scripts.cpp; edit the builder, not this file.");
  return s;
}

// A page of `lines` lines closed with its OK button.
void ok_page(Script& s, int lines) {
  // The page text is `lines` empty strings and the answer is index 0, the only caption. For
  // example, ok_page(s, 17) passes seventeen empty lines and chooses "OK".
  s.dialog_choose({"OK"}, 0, std::vector<std::string>(size_t(lines)));
}

// Passes a single empty line as the dialog text, for dialogs where only the captions and the
// chosen index matter.
void choose(Script& s, const std::vector<std::string>& captions, int index) {
  s.dialog_choose(captions, index, {""});
}

// Presses the use button, then picks index 1 of a two-entry list whose entry 0 is "esci". Only
// `carried`, the one named item, is ever chosen.
void use(Script& s, const std::string& carried) {
  s.button(kUse);
  choose(s, {"esci", carried}, 1);
}

// Presses button `b` and answers index 0, "Si". Both saving and leaving to the title go through
// this.
void confirm_yes(Script& s, int b) {
  s.button(b);
  choose(s, {"Si", "No"}, 0);
}

// With `shots`, screenshots are added between the steps; the waits and button steps are the same
// either way.
void opening(Script& s, bool shots) {
  s.wait(60);
  if (shots) s.shot("01_title.png");
  s.title_to_menu();
  s.wait(10);
  if (shots) s.shot("02_menu.png");
  s.menu(1);
  s.wait(10);
  if (shots) s.shot("03_story.png");
  ok_page(s, 17);
  s.wait(10);
  if (shots) s.shot("04_study.png");
}

// Room 8 to the opened smokehouse with the crowbar used up; ends in room 11.
void first_half(Script& s, bool shots) {
  s.say("to the elf: study, courtyard, pines, snowmen, clearing");
  s.walk("SEEE");
  s.button(kTalk);
  if (shots) s.shot("05_elf_talks.png");
  s.button(kTake);
  s.say("to the pond and open the shed with the key");
  s.walk("NNWWN");
  // The screenshot branch splits use() so the object window can be shot before choosing. It passes
  // the same captions and index as use(), so both branches play the same steps.
  if (shots) {
    s.button(kUse);
    s.shot("06_object_window.png");
    choose(s, {"esci", "Chiave"}, 1);
  } else {
    use(s, "Chiave");
  }
  s.walk("W");
  s.button(kTake);
  if (shots) s.shot("07_shed.png");
  s.say("to the smokehouse and open it with the crowbar");
  s.walk("ESEES");
  use(s, "Piede di Porco");
  s.walk("W");
  s.button(kTake);
  s.walk("E");
}

// From room 11 with the herring to the ending and back to the title.
void second_half(Script& s, bool shots) {
  s.say("feed the bear, fetch the licence");
  s.walk("N");
  use(s, "Aringa");
  if (shots) s.shot("09_bear_eats.png");
  s.walk("NW");
  s.button(kTake);
  if (shots) {
    s.button(kLook);
    s.shot("10_den.png");
  }
  s.say("back to Santa");
  s.walk("ESWWWS");
  use(s, "Patente");
  s.wait(30);
  // The final screenshots are taken in every script; only their file names depend on `shots`.
  s.shot(shots ? "11_ending.png" : "ending.png");
  s.title_to_menu();
  s.wait(30);
  s.shot(shots ? "12_title_again.png" : "title_after_ending.png");
}

std::string playthrough(bool stylus, const std::string& title, bool shots) {
  Script s = titled(stylus, title);
  opening(s, shots);
  first_half(s, shots);
  // Only the demo answers the exit question with No (index 1) and opens the 16-line help page.
  // Both happen between the two halves.
  if (shots) {
    s.say("a dialog: the exit question, answered No");
    s.button(kExit);
    s.shot("08_exit_dialog.png");
    choose(s, {"Si", "No"}, 1);
    s.button(kHelp);
    s.shot("08_help.png");
    ok_page(s, 16);
  }
  second_half(s, shots);
  s.wait(10);
  return s.text();
}

// Stops right after first_half, saves with Si, then leaves to the title with Si.
std::string save_then_leave() {
  Script s = titled(false, "Save in the middle of the game, then leave to the title");
  opening(s, false);
  first_half(s, false);
  confirm_yes(s, kSave);
  s.wait(5);
  s.shot("saved_room.png");
  confirm_yes(s, kExit);
  s.wait(20);
  s.shot("title_after_exit.png");
  s.wait(10);
  return s.text();
}

// Chooses menu entry 2 instead of opening's entry 1 and skips the story page. second_half starts
// where first_half ends, so the loaded save must hold that point, as the one from save_then_leave
// does.
std::string continue_and_finish() {
  Script s = titled(false, "CONTINUA the saved game, save again unchanged, finish the game");
  s.wait(60);
  s.title_to_menu();
  s.menu(2);
  s.wait(10);
  s.shot("loaded_room.png");
  confirm_yes(s, kSave);
  s.wait(5);
  second_half(s, false);
  s.wait(10);
  return s.text();
}

}  // namespace

// Pairs of file name and text. All five scripts are built anew on each call.
std::vector<std::pair<std::string, std::string>> checked_in_scripts() {
  return {
      {"demo.txt",
       playthrough(false, "The whole adventure on the F100 (stick and B), with screenshots", true)},
      {"playthrough_f100.txt",
       playthrough(false, "The whole adventure on the F100 with the stick and B", false)},
      {"playthrough_f200.txt",
       playthrough(true, "The whole adventure on the F200 with the stylus only", false)},
      {"save_then_leave.txt", save_then_leave()},
      {"continue_and_finish.txt", continue_and_finish()},
  };
}

}  // namespace game_e2e
