// The runtime's commands a program calls: random numbers, the elapsed-time reading, angle and
// power functions, the rectangle overlap test, and handing control to other programs; with the
// value types every command takes (Number, RtString with its text commands, RtArray). Angles are
// in degrees throughout.
#pragma once

#include "runtime/core/number.h"
#include "runtime/core/rt_array.h"
#include "runtime/core/rt_string.h"

// An integer from 0 to n inclusive (n by the unsigned rule; n at or above 4294967295 gives the
// full 32-bit range). Each draw runs one full generation step and takes its first word.
Number RANDOMINT(Number n);
// Starts RANDOMINT's sequence afresh from `seed` (its whole-number part by the signed rule): the
// same seed, the same sequence. Without it every run draws the engine start's one sequence.
void RANDOMSEED(Number seed);
// Milliseconds of the renderer clock since the engine finished starting, with a fraction.
Number MILLISECONDS();
// 1.0 when the two rectangles overlap or touch (closed extents, negative sizes allowed).
Number BOXOVERLAP(Number x1, Number y1, Number w1, Number h1, Number x2, Number y2, Number w2,
                  Number h2);

Number SINDEG(Number angle);
Number COSDEG(Number angle);
Number TANDEG(Number angle);
// atan2(y, x) in degrees, -180..180.
Number ATANDEG(Number y, Number x);
// Arguments outside -1..1 clamp to the end of the range instead of giving NaN.
Number ASINDEG(Number v);
Number ACOSDEG(Number v);
Number POWER(Number a, Number b);
Number SQUAREROOT(Number v);

// Runs the command text through /bin/sh. With wait 0 the shell starts it in the background and
// returns at once. `result` receives the value of system() (the shell's wait status, -1 when no
// shell could be started). Returns 1.0.
Number RUNCOMMANDLINE(TextArg command, Number wait, Number& result);
// Shuts the engine down and replaces the process by the program at `path`. If that fails it
// prints "failed to call: <path>" and takes the END path; it never returns.
[[noreturn]] void REPLACEPROGRAM(TextArg path);
// Remainder of the signed integer parts with the sign of a; 0 when the integer part of b is 0.
Number INTREMAINDER(Number a, Number b);
