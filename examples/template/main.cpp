// Catch the stars: move the basket with the stick, catch what falls. The best score is kept in
// hiscore.txt, which the engine keeps in the program's own data folder.
#include "files/commands.h"
#include "input/commands.h"
#include "render/commands.h"
#include "runtime/commands.h"

void program_main() {
  RtString greeting = "Catch!";
  if (CHANNELOPEN(0, "media/greeting.txt", 1) != 0) {  // shipped in the program folder
    CHANNELGETLINE(0, greeting);
    CHANNELCLOSE(0);
  }
  Number best = 0;
  if (CHANNELOPEN(0, "hiscore.txt", 1) != 0) {  // written by an earlier run, if any
    CHANNELGETLINENUMBER(0, best);
    CHANNELCLOSE(0);
  }
  RANDOMSEED(7);  // the same stars every run
  Number basket = 140, star_x = RANDOMINT(300), star_y = 30, score = 0;
  const RtString model = CONSOLEMODEL() == kModelF200 ? "F200" : "F100";
  while (KEYPRESSED(kKeyStart) == 0) {
    if (KEYISDOWN(kKeyLeft) != 0 && basket > 0) basket = basket - 4;
    if (KEYISDOWN(kKeyRight) != 0 && basket < 280) basket = basket + 4;
    if (KEYPRESSED(kKeyA) != 0) score = 0;  // start again
    star_y = star_y + 3;
    if (star_y > 216) {
      if (star_x + 16 > basket && star_x < basket + 40) score = score + 1;
      star_x = RANDOMINT(300);
      star_y = 30;
    }
    CLEARFRAME();
    FILLBOX(0, 0, 320, 240, rgb(10, 10, 40));
    PRINTTEXT(greeting, 4, 4);
    PRINTTEXT(RtString("score ") + RtString(int32_t(score)) + "  best " + RtString(int32_t(best)) +
                  "  " + model,
              4, 16);
    FILLBOX(star_x, star_y, 16, 16, rgb(255, 220, 0));
    FILLBOX(basket, 220, 40, 12, rgb(0, 160, 255));
    PRESENTFRAME();
  }
  if (score > best) best = score;
  if (CHANNELOPEN(0, "hiscore.txt", 0) != 0) {
    CHANNELPUTLINE(0, RtString(int32_t(best)));
    CHANNELCLOSE(0);
  }
}
