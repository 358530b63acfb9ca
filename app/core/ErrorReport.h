// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The application-wide report of an error that no window handled.

#include <exception>
#include <string>

#include "app/core/UserPrompts.h"

namespace quib {

// The message, with a full stop appended when its last character sorts after ".".
std::string ErrorReportText(const std::string& message);

// Shows the error captioned with the application's title: the engine's errors
// with the warning icon, any other with the error icon.
void ReportError(const std::exception& error, const std::string& caption, TUserPrompts& prompts);

}  // namespace quib
