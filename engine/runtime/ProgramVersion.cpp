// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/ProgramVersion.h"

namespace quib {

std::string ProgramVersionText(const std::string& program) {
  // The text has five lines, each ending in a newline; the version comes from the
  // QUIB_VERSION_TEXT macro.
  return program + " (" + kPackageTitle + ") " + QUIB_VERSION_TEXT + "\n" + kCopyrightLine + "\n" +
         "License " + kLicenceName + ": " + kLicenceTitle + " <" + kLicenceAddress + ">.\n" +
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace quib
