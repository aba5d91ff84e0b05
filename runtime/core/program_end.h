// Ending the program the ordinary way (the END path) from below the engine start: the escape
// buttons are read in input/, yet the shutdown that must follow knows every subsystem. A leaf
// header like runtime/core/error.h, so a subsystem asks for the END path without reaching the
// engine.
#pragma once

// What ends the program: shut down, return to the console menu, exit with status 0. Installed
// by the engine start; until then a request aborts, since nothing could end the program cleanly.
using ProgramEndHandler = void (*)();
void set_program_end_handler(ProgramEndHandler handler);

// Takes the END path through the installed handler; never returns.
[[noreturn]] void end_program();
