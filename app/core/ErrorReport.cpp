// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/ErrorReport.h"

#include "engine/runtime/EngineError.h"

namespace quib {

std::string ErrorReportText(const std::string& message) {
  // Compares byte values. "Disk full" becomes "Disk full.", while "Failed!" stays as it is because
  // '!' sorts before '.'.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
  return message;
}

void ReportError(const std::exception& error, const std::string& caption, TUserPrompts& prompts) {
  // The icon is chosen by the exception's dynamic type.
  const bool fromEngine = dynamic_cast<const EEngineError*>(&error) != nullptr;
  prompts.ShowMessage(caption, ErrorReportText(error.what()), fromEngine ? miWarning : miError);
}

}  // namespace quib
