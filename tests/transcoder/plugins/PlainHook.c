// SPDX-License-Identifier: GPL-2.0-or-later
/* A plug-in with Process only: it takes no arguments. */
#include "engine/transcoder/FrameHookPlugin.h"

static int frames;

void Process(void* context, QuibHookPicture* picture, int pixelFormat, int width, int height, int64_t pts);
int PlainHookFrames(void);

void Process(void* context, QuibHookPicture* picture, int pixelFormat, int width, int height, int64_t pts) {
  (void)context, (void)picture, (void)pixelFormat, (void)width, (void)height, (void)pts;
  ++frames;
}

int PlainHookFrames(void) { return frames; }
