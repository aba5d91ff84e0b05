// The input commands a program calls: the pointer (touch screen), the keys (PC scan codes
// mapped onto the GP2X controls), text entry on the screen and the joystick. All of them work on
// the one input device of the engine. The joystick commands decode the button word as the last
// device read left it; the key and pointer commands read the device themselves.
#pragma once

#include "runtime/core/number.h"
#include "runtime/core/rt_string.h"

// --- pointer ---
// Reads one touch sample, clamps the stored position to the screen in place and reports it;
// b1 and b2 are 1 or 0.
void POINTERREAD(Number& x, Number& y, Number& b1, Number& b2);
// 0: dx, 1: dy, 2: wheel, 3..5: buttons 1..3 (1 or 0) of a fresh sample; other indices 0.
Number POINTERVALUE(Number index);
void POINTERSHOW(Number flag);
// Sets the stored position to the whole-number parts, without clamping.
void POINTERMOVE(Number x, Number y);
// Waits for the stylus to be lifted (if it is down), then for the next touch.
void AWAITTOUCH();

// --- keys ---
// The console's controls by the PC scan codes KEYISDOWN and KEYPRESSED take for them. The stick's
// diagonals count as both of their directions; kKeyEscape is both volume buttons held together.
inline constexpr int kKeyUp = 200, kKeyDown = 208, kKeyLeft = 203, kKeyRight = 205;
inline constexpr int kKeyA = 30, kKeyB = 32, kKeyX = 29, kKeyY = 17;
inline constexpr int kKeyL = 42, kKeyR = 54, kKeyStart = 28, kKeySelect = 15;
inline constexpr int kKeyVolUp = 201, kKeyVolDown = 209, kKeyPush = 57, kKeyEscape = 1;

// 1 while the control mapped onto the scan code (modulo 256, negative counts as 0) is down.
Number KEYISDOWN(Number scan_code);
// 1 when the control is down now and was up when the last frame was shown (PRESENTFRAME): a
// press counts once however long it is held, and a loop that asks once a frame sees every press
// that lasts into a frame. Asked again in the same frame, it answers the same.
Number KEYPRESSED(Number scan_code);
// The character of a newly pressed key, or the empty text.
RtString KEYCHAR();
// Waits until a key gives a character, then until the key no longer gives one.
void AWAITKEY();
// While on (the default), both volume buttons held together end the program.
void ESCAPEENDS(Number flag);

// --- the console ---
inline constexpr int kModelF100 = 100, kModelF200 = 200;
// The model the program runs on: kModelF200 when the console has a touch screen, else
// kModelF100 (the emulated console as --model chose). 0 before the engine has started.
Number CONSOLEMODEL();

// --- text entry ---
// Edits `text` on the screen at x, y over a copy of the current frame, one character a frame,
// until START. A blinking "_" marks the end.
void LINEINPUT(RtString& text, Number x, Number y);
// LINEINPUT of "File:" at 0, 100; the prompt stays part of the result.
RtString ASKFILENAME();
// LINEINPUT of an empty text, converted to a Number.
Number NUMBERINPUT(Number x, Number y);

// --- joystick ---
Number JOYCOUNT();
RtString JOYNAME(Number joystick);
// The button byte (0..255) of button 0..31; 0 for any other button number.
Number JOYBUTTONDOWN(Number joystick, Number button);
// Axis field / 32767, limited to -1..1.
Number JOYAXISX(Number joystick);
Number JOYAXISY(Number joystick);
Number JOYAXISZ(Number joystick);
Number JOYAXISRX(Number joystick);
Number JOYAXISRY(Number joystick);
Number JOYAXISRZ(Number joystick);
// First hat word: 9000 gives 1, 27000 gives -1, else 0.
Number JOYHATX(Number joystick);
// First hat word: 0 gives -1, 18000 gives 1, else 0.
Number JOYHATY(Number joystick);
// Joystick 0: x and y as the whole-number parts of the axes / 30000; a and b buttons 0 and 1.
void JOYREAD(Number& x, Number& y, Number& a, Number& b);
// No rumble motor on this console.
void JOYRUMBLE(Number joystick, Number strength, Number duration, Number effect);
