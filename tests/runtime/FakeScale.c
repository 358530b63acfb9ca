// SPDX-License-Identifier: GPL-2.0-or-later
/* A stand-in for the scaling library that lacks most of its names, for the
   loader's failure tests. */

unsigned swscale_version(void) { return 0; }
void sws_freeContext(void* context) { (void)context; }

int quib_fake_variable = 42;
