// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A notice on the desktop through the freedesktop notification service;
// nothing happens where no such service runs.

#include <QString>

namespace quib {

void ShowDesktopNotice(const QString& title, const QString& text);

}  // namespace quib
