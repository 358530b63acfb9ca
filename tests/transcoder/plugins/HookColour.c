// SPDX-License-Identifier: GPL-2.0-or-later
/* A library the box plug-in needs, kept beside it: the luma of a colour
 * name. It exports no Process, so it is also a library that is not a
 * plug-in. */
#include <string.h>

int HookLuma(const char* name);

int HookLuma(const char* name) {
  if (strcmp(name, "white") == 0) return 235;
  if (strcmp(name, "black") == 0) return 16;
  return -1;
}
