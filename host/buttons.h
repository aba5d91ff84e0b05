// The console's button word as the desktop front-ends build it: the bit of each control, the
// names the headless script uses for them, and the PC keys the window maps onto them. A key
// gives the control that reads its scan code on the console, so a program written for a PC
// keyboard sees the key it expects.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hw/emulated_board.h"

namespace host {

constexpr uint32_t kStickBits = 0xFFu;

// The bit a script button name stands for (case ignored); 0 for an unknown name.
uint32_t button_bit_from_name(std::string_view name);
// The script name of one bit ("UP", "VOLDOWN", ...); null for a bit no control has.
const char* button_name(uint32_t bit);
// Every script button name, blank-separated ("UP DOWN LEFT ... PUSH"), for help and errors.
const std::string& button_names();

// One PC key and what it does on the console.
struct KeyBinding {
  SDL_Scancode key;
  uint32_t bits;
  const char* key_name;  // for the help table
  const char* control;   // for the help table
};
// Every key the window maps, in the order the help table lists them.
const std::vector<KeyBinding>& key_bindings();

// The button word for a set of held keys. The four arrows act as a stick: two adjacent arrows
// give that diagonal's bit alone (with the straight bits too the straight direction would win on
// the console), opposite arrows cancel each other.
uint32_t buttons_from_keys(const std::vector<SDL_Scancode>& held);

// The same folding for a word gathered from several sources (keys, controllers): a diagonal bit
// counts as its two straight directions first.
uint32_t fold_stick(uint32_t word);

}  // namespace host
