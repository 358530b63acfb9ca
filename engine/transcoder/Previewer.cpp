// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcoder/Previewer.h"

#include <exception>
#include <string>

#include "engine/runtime/EngineTexts.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/SdlApi.h"

namespace quib {
namespace {

// The window the event belongs to; 0 for events of no window.
std::uint32_t WindowOf(const SDL_Event& event) {
  // Only these event types carry a window id. Every other type counts as windowless, so
  // DropOwnEvent keeps it once the window has an id.
  switch (event.type) {
    case SDL_WINDOWEVENT:
      return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return event.key.windowID;
    case SDL_TEXTEDITING:
      return event.edit.windowID;
    case SDL_TEXTINPUT:
      return event.text.windowID;
    case SDL_MOUSEMOTION:
      return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return event.button.windowID;
    case SDL_MOUSEWHEEL:
      return event.wheel.windowID;
    default:
      return 0;
  }
}

// The whole picture acts as the caption: the window is dragged by its content.
SDL_HitTestResult DragAnywhere(SDL_Window*, const SDL_Point*, void*) { return SDL_HITTEST_DRAGGABLE; }

void LogWindowFailure(const void* sender, const std::string& reason) {
  GetLogger().Log(sender, llWarning, "Cannot open the preview window: " + reason);
}

}  // namespace

TPreviewer::~TPreviewer() {
  // When no window was made, there is nothing to destroy and no need to wait for the main thread.
  if (!Window) return;
  // The destructor must not throw, so a failed main-thread call is only logged.
  try {
    CallInMainThread([this] { DestroyWindow(); });
  } catch (const std::exception& e) {
    GetLogger().Log(this, llError, e.what());
  }
}

bool TPreviewer::Show(TBitmap24& bitmap, std::int64_t pts) {
  // Once closed, the previewer stays closed: later calls return false without going to the main
  // thread.
  if (IsClosed) return false;
  Bitmap = &bitmap;
  PTS = pts;
  // Bitmap and PTS are set before this call, and Paint reads them on the main thread while Show
  // waits. The bitmap must therefore stay valid until the call returns.
  CallInMainThread([this] { Paint(); });
  // This reports a close seen during this paint, such as a close request picked up by
  // PumpOwnEvents.
  return !IsClosed;
}

void TPreviewer::Paint() {
  if (IsClosed) return;
  if (!Window && !CreateWindow()) {
    // A failed creation marks the previewer closed, so later Show calls return false and never
    // retry.
    IsClosed = true;
    return;
  }
  ff::SDL_SetWindowTitle(Window, FormatTimestamp(PTS).c_str());
  int width = 0, height = 0;
  ff::SDL_GetWindowSize(Window, &width, &height);
  // The window follows the bitmap, for example when the encoded picture changes its dimensions.
  if (width != Bitmap->Width() || height != Bitmap->Height())
    ff::SDL_SetWindowSize(Window, Bitmap->Width(), Bitmap->Height());
  if (SDL_Surface* screen = ff::SDL_GetWindowSurface(Window)) {
    // The bitmap's pixels are wrapped as 24-bit BGR with the bitmap's own stride, not copied. The
    // surface is freed right after the blit.
    SDL_Surface* picture = ff::SDL_CreateRGBSurfaceWithFormatFrom(
        Bitmap->Bits(), Bitmap->Width(), Bitmap->Height(), 24, Bitmap->Stride(), SDL_PIXELFORMAT_BGR24);
    // If no surface could be made, the frame is skipped, but events are still pumped below.
    if (picture) {
      ff::SDL_UpperBlit(picture, nullptr, screen, nullptr);
      ff::SDL_FreeSurface(picture);
      ff::SDL_UpdateWindowSurface(Window);
    }
  }
  PumpOwnEvents();
  // A closed window is only hidden here. The destructor destroys it on the main thread.
  if (IsClosed) ff::SDL_HideWindow(Window);
}

bool TPreviewer::CreateWindow() {
  // The SDL video subsystem is held only while the window exists; it is released on failure here
  // and in DestroyWindow.
  Sdl = TSdlUse(SDL_INIT_VIDEO);
  if (!Sdl.Ok()) {
    LogWindowFailure(this, Sdl.Error());
    return false;
  }
  Window = ff::SDL_CreateWindow(FormatTimestamp(PTS).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                Bitmap->Width(), Bitmap->Height(), SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_UTILITY);
  if (!Window) {
    LogWindowFailure(this, ff::SDL_GetError());
    Sdl = TSdlUse();
    return false;
  }
  // Id is set before the watch is added, so WatchEvent and DropOwnEvent can match this window's
  // events from the first one.
  Id = ff::SDL_GetWindowID(Window);
  ff::SDL_SetWindowHitTest(Window, DragAnywhere, nullptr);  // some video drivers cannot; dragging is a nicety
  // The watch sees each event as SDL takes it in, so a close request is noticed even though
  // DropOwnEvent later removes it from the queue.
  ff::SDL_AddEventWatch(WatchEvent, this);
  return true;
}

void TPreviewer::DestroyWindow() {
  ff::SDL_DelEventWatch(WatchEvent, this);
  ff::SDL_DestroyWindow(Window);
  Window = nullptr;
  // This removes events of the destroyed window that are still waiting in the queue.
  ff::SDL_FilterEvents(DropOwnEvent, this);
  Sdl = TSdlUse();
}

// Lets SDL handle what the window system told the window (close requests
// reach WatchEvent), then drops the window's events from SDL's queue: nobody
// else reads them, and a player sharing the queue must not see them.
void TPreviewer::PumpOwnEvents() {
  ff::SDL_PumpEvents();
  ff::SDL_FilterEvents(DropOwnEvent, this);
}

int TPreviewer::WatchEvent(void* self, SDL_Event* event) {
  auto* previewer = static_cast<TPreviewer*>(self);
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE &&
      event->window.windowID == previewer->Id)
    previewer->IsClosed = true;
  // SDL ignores what an event watch returns.
  return 0;
}

int TPreviewer::DropOwnEvent(void* self, SDL_Event* event) {
  // A nonzero result keeps the event, so only events of this window are dropped.
  return WindowOf(*event) != static_cast<TPreviewer*>(self)->Id;
}

}  // namespace quib
