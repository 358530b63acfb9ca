// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the settings dialog accepts in its editable choice lists.

#include <string>

namespace quib {

// The text contains "as source" in any case.
bool IsAsSourceText(const std::string& text);
// A whole number, optionally signed.
bool IsWholeNumberText(const std::string& text);
// A whole or decimal number.
bool IsDecimalText(const std::string& text);

// Whether a typed key goes into the frame size box that holds text: with an
// "x" in it only backspace and digits, otherwise also "x"; an empty box
// takes any key.
bool FrameSizeKeyAccepted(const std::string& text, char key);
// Backspace and digits.
bool NumberKeyAccepted(char key);

enum TFrameSizeCheck { fsAccepted, fsInvalid, fsCorrected };

struct TFrameSizeResult {
  TFrameSizeCheck Check;
  std::string Corrected;  // fsCorrected: both sides made even toward zero, 0 becoming 2
};

// A typed frame size when its box is left: "as source", width "x" height
// (split at the last "x") with even numbers, or something to correct or refuse.
TFrameSizeResult CheckFrameSize(const std::string& text);

// The message that shows the corrected frame size.
std::string FrameSizeCorrectionText(const std::string& corrected);

}  // namespace quib
