// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/DesktopActions.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace quib {

void TSystemDesktopActions::OpenFolder(const std::string& folder) {
  // The path becomes a file URL, so the desktop's default handler opens it.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
}

void TSystemDesktopActions::OpenAddress(const std::string& address) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

// Detached, so power-off does not depend on this process; the start result is not checked.
void TSystemDesktopActions::ShutDown() { QProcess::startDetached("systemctl", {"poweroff"}); }

}  // namespace quib
