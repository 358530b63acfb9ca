// SPDX-License-Identifier: GPL-2.0-or-later
/* The interface of a frame-hook plug-in: a shared library that changes every
 * decoded video picture of a job in place. Plug-ins are C; they include this
 * header and export the three functions below by these names.
 *
 * Process is required. Configure is required when arguments follow the
 * plug-in's path in the job's "vhook" option; Release is optional. All three
 * run on the job's worker thread; a plug-in gets one context per "vhook"
 * option, so contexts of the same plug-in never meet. */
#ifndef QUIB_FRAME_HOOK_PLUGIN_H
#define QUIB_FRAME_HOOK_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A picture: up to four planes and their line sizes in bytes. */
typedef struct QuibHookPicture {
  uint8_t* data[4];
  int linesize[4];
} QuibHookPicture;

/* Parses the arguments (argv[0] is the plug-in's path, argv[argc] is null)
 * and stores a new context in *context. Non-zero refuses the option. The
 * argument texts live as long as the context. */
typedef int (*QuibHookConfigure)(void** context, int argc, char* argv[]);

/* Changes one picture in place. pixelFormat is an AVPixelFormat of the
 * libavutil the engine runs on; pts is the picture's time in microseconds. */
typedef void (*QuibHookProcess)(void* context, QuibHookPicture* picture, int pixelFormat, int width, int height,
                                int64_t pts);

/* Frees the context when the job lets go of its plug-ins. */
typedef void (*QuibHookRelease)(void* context);

#ifdef __cplusplus
}
#endif

#endif
