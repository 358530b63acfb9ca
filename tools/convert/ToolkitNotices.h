// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Only the program's own lines reach the terminal: the toolkit's notice that
// a headless session has no runtime folder (it uses one of its own then) is
// dropped; every other toolkit message is written as before.

namespace quib {

// Call before the toolkit's application object is made.
void HideToolkitNotices();

}  // namespace quib
