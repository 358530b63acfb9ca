// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// quib-convert's --list-formats: the catalogue's formats that can run here,
// by group, and with --verbose the choices each offers.

#include <cstdio>

#include "app/core/SettingsStore.h"

namespace quib {

void PrintFormatList(std::FILE* out, const TSettingsStore& settings, bool verbose);

}  // namespace quib
