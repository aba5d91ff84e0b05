// The numbers the game's code refers to by meaning: the sizes of its tables, the fifteen buttons
// of the game screen, the texts shown by number and the colours. The world's own data (which
// text describes which room, which key opens which door) stays in the world tables.
#pragma once

#include <cstdint>

#include "render/commands.h"
#include "runtime/core/number.h"

// ---------------------------------------------------------------------------------------------
// Tables

// The rooms lie on a 4 x 4 grid numbered row by row from the north-west corner, so a move north
// is -4 and a move east +1.
constexpr int32_t kGridWidth = 4;
constexpr int32_t kRoomCount = kGridWidth * kGridWidth;
constexpr int32_t kObjectCount = 7;
constexpr int32_t kCharacterCount = 5;
constexpr int32_t kButtonCount = 15;
constexpr int32_t kCarrySlots = 3;
// The text table has room for more texts than the game has.
constexpr int32_t kTextSlots = 200;
constexpr Number kTextCount = 130;
// message(0) is the title, 1..3 the body, 4 the caption of the highlighted button.
constexpr int32_t kMessageParts = 5;
constexpr int32_t kButtonCaptionPart = 4;
// Key states are kept for every scan code.
constexpr int32_t kKeyCodes = 256;

// Santa's study: every game starts there, and the licence ends the game when used there.
constexpr Number kSantasStudy = 8;
constexpr Number kLicence = 3;

// Empty carry slot marker, and an object's room while it is carried.
constexpr Number kEmptySlot = 99;
constexpr Number kCarriedRoom = 255;

// ---------------------------------------------------------------------------------------------
// The buttons of the game screen: three columns, five rows, numbered row by row.

constexpr int32_t kButtonStory = 0;
constexpr int32_t kButtonNorth = 1;
constexpr int32_t kButtonLeave = 2;
constexpr int32_t kButtonWest = 3;
constexpr int32_t kButtonMap = 4;
constexpr int32_t kButtonEast = 5;
constexpr int32_t kButtonSave = 6;
constexpr int32_t kButtonSouth = 7;
constexpr int32_t kButtonLoad = 8;
constexpr int32_t kButtonTake = 9;
constexpr int32_t kButtonUse = 10;
constexpr int32_t kButtonDrop = 11;
constexpr int32_t kButtonLook = 12;
constexpr int32_t kButtonTalk = 13;
constexpr int32_t kButtonHelp = 14;
constexpr int32_t kButtonColumns = 3;
static_assert(kButtonHelp + 1 == kButtonCount);

// ---------------------------------------------------------------------------------------------
// Texts the code shows by number

constexpr int32_t kTextPlay = 0;  // the three choices of the main menu
constexpr int32_t kTextContinue = 1;
constexpr int32_t kTextQuit = 2;
constexpr int32_t kTextLeaveQuestion = 3;
constexpr int32_t kTextYes = 4;
constexpr int32_t kTextNo = 5;
constexpr int32_t kTextButtonNames = 6;  // 6 + button number: what the highlighted button does
constexpr int32_t kTextConfirmTitle = 8;
constexpr int32_t kTextGoNorth = 23;
constexpr int32_t kTextGoEast = 24;
constexpr int32_t kTextGoSouth = 25;
constexpr int32_t kTextGoWest = 26;
constexpr int32_t kTextTake = 27;
constexpr int32_t kTextUse = 28;
constexpr int32_t kTextDrop = 29;
constexpr int32_t kTextLook = 30;
constexpr int32_t kTextTalk = 31;
constexpr int32_t kTextNoWayNorth = 32;
constexpr int32_t kTextNoWayEast = 33;
constexpr int32_t kTextNoWaySouth = 34;
constexpr int32_t kTextNoWayWest = 35;
constexpr int32_t kTextPocketsFull = 75;
constexpr int32_t kTextNothingToTake = 76;
constexpr int32_t kTextNothingToDrop = 77;
constexpr int32_t kTextCannotDropHere = 78;
constexpr int32_t kTextNothingToUse = 79;
constexpr int32_t kTextCannotUseHere = 94;
constexpr int32_t kTextDropped = 95;
constexpr int32_t kTextNobodyHere = 103;
constexpr int32_t kTextSaveQuestion = 104;
constexpr int32_t kTextLoadQuestion = 105;
constexpr int32_t kTextErrorTitle = 108;
constexpr int32_t kTextErrorButton = 109;
constexpr int32_t kTextSaveFailed = 110;
constexpr int32_t kTextSaveFailedHint = 111;
constexpr int32_t kTextLoadFailed = 112;
constexpr int32_t kTextMapTitle = 114;
constexpr int32_t kTextMapBody = 115;

// ---------------------------------------------------------------------------------------------
// Colours (rgb() of the drawing commands)

constexpr Number kBlack = rgb(0, 0, 0);
constexpr Number kWhite = rgb(255, 255, 255);
// The highlight of the game screen's buttons.
constexpr Number kHighlightRed = rgb(255, 0, 0);
// The frame round the main menu's choice.
constexpr Number kMenuChoiceYellow = rgb(255, 255, 0);
// The message window's title, the button caption and the bullets of the carried objects.
constexpr Number kMessageGreen = rgb(0, 200, 0);
// The message window's body, and the background of the object, help and story windows.
constexpr Number kLightGrey = rgb(200, 200, 200);
// The background of the confirmations and error messages.
constexpr Number kAlertRed = rgb(200, 0, 0);
// Dialog windows: the title, the bevels and title bar, the push buttons.
constexpr Number kDialogTitleBlue = rgb(0, 0, 255);
constexpr Number kBevelLight = rgb(255, 202, 0);
constexpr Number kBevelDark = rgb(231, 182, 2);
constexpr Number kButtonFace = rgb(204, 204, 204);
constexpr Number kButtonShadeOuter = rgb(153, 153, 153);
constexpr Number kButtonLightInner = rgb(229, 229, 229);
constexpr Number kButtonShadeInner = rgb(178, 178, 178);
constexpr Number kFocusDots = rgb(80, 60, 40);
