// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// File names given by a user, made safe to hand to the media libraries: the
// libraries take any name with a ":" before its first "/" as a URL
// ("http:host:port", "pipe:0.mp4"), so a relative name travels as an
// absolute one; only a name that spells its scheme ("http://...") stays a URL.
// And sources that are not regular files (named pipes, devices, sockets)
// would block or be read several times, so they are recognised before any
// opening.

#include <string>

namespace quib {

// "scheme://..." with a scheme of letters, digits, "+", "-" and "."
// starting with a letter.
bool IsExplicitUrl(const std::string& name);

// The name made absolute against the current folder, without "." parts or
// doubled "/" (".." is kept: a link may stand before it); a trailing "/"
// stays. Empty stays empty.
std::string AbsoluteFileName(const std::string& name);

// An explicit URL as it is, any other name as its AbsoluteFileName.
std::string FileArgument(const std::string& name);

// Empty for a regular file, a folder or a name that does not exist (opening
// it tells why); else the kind of file: "a named pipe", "a character
// device", "a block device", "a socket".
std::string SpecialFileKind(const std::string& name);

// The message that refuses a source that is not a regular file.
std::string NotRegularFileMessage(const std::string& kind);

// Both names reach one existing file (the same device and inode, also
// through links).
bool IsSameFile(const std::string& first, const std::string& second);

}  // namespace quib
