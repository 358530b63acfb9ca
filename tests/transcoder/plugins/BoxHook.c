// SPDX-License-Identifier: GPL-2.0-or-later
/* A plug-in that fills a square of a planar 4:2:0 picture with a grey level:
 * arguments left, top, size and optionally a colour name ("white" when
 * left out). It keeps what it saw, for the tests to read. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <libavutil/pixfmt.h>

#include "engine/transcoder/FrameHookPlugin.h"

// If the name is unknown, this returns a negative value, and Configure then refuses the arguments.
int HookLuma(const char* name); /* from the colour library beside this one */

typedef struct BoxContext {
  int left, top, size, luma;
} BoxContext;

// Static state shared by every context of the plug-in: the text of the last argument list, the
// number of contexts that are configured but not yet released, the frame count, and the format,
// size and pts range of the pictures seen; tests read it through the BoxHook functions.
static char arguments[4096];
static int live_contexts;
static int frames;
static int last_format = -1, last_width, last_height;
// INT64_MIN means that no frame has been processed yet.
static int64_t first_pts = INT64_MIN, last_pts = INT64_MIN;

int Configure(void** context, int argc, char* argv[]);
void Process(void* context, QuibHookPicture* picture, int pixelFormat, int width, int height, int64_t pts);
void Release(void* context);
const char* BoxHookArguments(void);
int BoxHookLiveContexts(void);
int BoxHookFrames(void);
void BoxHookLastPicture(int* format, int* width, int* height, int64_t* firstPts, int64_t* lastPts);

// Accepts only a complete decimal string from 0 to 100000, so "12x", "" and "-1" are rejected; the
// upper bound keeps left + size within an int.
static int ReadNumber(const char* text, int* number) {
  char* end = NULL;
  const long value = strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 100000) return 0;
  *number = (int)value;
  return 1;
}

int Configure(void** context, int argc, char* argv[]) {
  // argv[0] is recorded too, one argument per line; the strncat limit leaves room for the newline
  // and the terminating NUL.
  arguments[0] = '\0';
  for (int i = 0; i < argc; ++i) {
    strncat(arguments, argv[i], sizeof arguments - strlen(arguments) - 2);
    strcat(arguments, "\n");
  }
  BoxContext box;
  // argc counts argv[0], so 4 means three numbers and 5 adds a colour name.
  if (argc < 4 || argc > 5 || !ReadNumber(argv[1], &box.left) || !ReadNumber(argv[2], &box.top) ||
      !ReadNumber(argv[3], &box.size))
    return 1;
  box.luma = HookLuma(argc == 5 ? argv[4] : "white");
  // argv must end with NULL, as a C main's argv does. Memory is allocated only after every check
  // has passed, so a refused call allocates nothing and leaves live_contexts as it was.
  if (box.luma < 0 || argv[argc] != NULL) return 1;
  BoxContext* made = malloc(sizeof *made);
  if (!made) return 1;
  *made = box;
  *context = made;
  ++live_contexts;
  return 0;
}

static void Fill(uint8_t* plane, int linesize, int left, int top, int right, int bottom, int value) {
  for (int y = top; y < bottom; ++y) memset(plane + (size_t)y * linesize + left, value, (size_t)(right - left));
}

void Process(void* context, QuibHookPicture* picture, int pixelFormat, int width, int height, int64_t pts) {
  const BoxContext* box = context;
  ++frames;
  last_format = pixelFormat;
  last_width = width;
  last_height = height;
  if (first_pts == INT64_MIN) first_pts = pts;
  last_pts = pts;
  // Every call is counted and recorded, whatever its format, but only 4:2:0 pictures are drawn on.
  if (pixelFormat != AV_PIX_FMT_YUV420P) return;
  // The box is clipped to the picture: left 300 with size 32 on a width of 320 gives right = 320;
  // a box that starts outside the picture draws nothing.
  const int right = box->left + box->size < width ? box->left + box->size : width;
  const int bottom = box->top + box->size < height ? box->top + box->size : height;
  if (box->left >= right || box->top >= bottom) return;
  Fill(picture->data[0], picture->linesize[0], box->left, box->top, right, bottom, box->luma);
  // Chroma coordinates are halved, with the end rounded up, so an odd edge still covers its shared
  // chroma sample (left 3, right 8 gives 1 to 4); a value of 128 leaves the box without colour.
  for (int plane = 1; plane < 3; ++plane)
    Fill(picture->data[plane], picture->linesize[plane], box->left / 2, box->top / 2, (right + 1) / 2,
         (bottom + 1) / 2, 128);
}

// Each successful Configure adds one to live_contexts and each Release takes one away, so a count
// of 0 shows that they were matched.
void Release(void* context) {
  free(context);
  --live_contexts;
}

const char* BoxHookArguments(void) { return arguments; }
int BoxHookLiveContexts(void) { return live_contexts; }
int BoxHookFrames(void) { return frames; }

void BoxHookLastPicture(int* format, int* width, int* height, int64_t* firstPts, int64_t* lastPts) {
  *format = last_format;
  *width = last_width;
  *height = last_height;
  *firstPts = first_pts;
  *lastPts = last_pts;
}
