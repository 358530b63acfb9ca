// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where converted files and snapshots go until the user picks a folder: the
// "videoconverter" folder in the user's videos folder, else in the home folder.
// Both lie in the user's own folders, so nothing outside them is made by
// default, whoever runs the program.

#include <string>

namespace quib {

// The user's videos folder: XDG_VIDEOS_DIR of user-dirs.dirs in
// $XDG_CONFIG_HOME (default ~/.config), else ~/Videos.
std::string XdgVideosFolder();

// The default folder: XdgVideosFolder() followed by "/videoconverter".
std::string DefaultVideoFolder();

// The fallback when the default cannot be made: the user profile folder
// followed by "/videoconverter".
std::string UserVideoFolder();

}  // namespace quib
