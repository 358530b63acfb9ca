// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/convert/ToolkitNotices.h"

#include <QString>
#include <QtGlobal>

namespace quib {
namespace {

QtMessageHandler PreviousHandler = nullptr;  // set once, before the toolkit starts

void FilterNotice(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith("QStandardPaths: XDG_RUNTIME_DIR not set")) return;
  if (PreviousHandler) PreviousHandler(type, context, message);
}

}  // namespace

void HideToolkitNotices() { PreviousHandler = qInstallMessageHandler(FilterNotice); }

}  // namespace quib
