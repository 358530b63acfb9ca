// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The engine's own preview window: a small window that stays on top and shows
// the picture being encoded, captioned with its time, and that the user can
// drag by its content. Made with SDL when SDL is loaded.
//
// A job's preview producer calls Show on the worker thread; the window is
// created, painted and destroyed on the main thread (through the main-thread
// call queue), so the main thread must pump while previews run. The closed
// flag is set by SDL's event dispatch on whatever thread delivers the close
// request.

#include <atomic>
#include <cstdint>

#include "engine/runtime/Bitmap24.h"
#include "engine/runtime/SdlSubsystems.h"

struct SDL_Window;
union SDL_Event;

namespace quib {

class TPreviewer {
public:
  TPreviewer() = default;
  TPreviewer(const TPreviewer&) = delete;
  TPreviewer& operator=(const TPreviewer&) = delete;
  // Destroys the window on the main thread.
  ~TPreviewer();

  // Shows the bitmap, captioned with pts (µs; kNoTime: "N/A"), and waits
  // until it is painted. False once the user closed the window or when it
  // could not be made (SDL not loaded, no display): then it stays closed.
  bool Show(TBitmap24& bitmap, std::int64_t pts);

  bool Closed() const { return IsClosed; }
  // SDL's id of the window; 0 until it is made.
  std::uint32_t WindowId() const { return Id; }

private:
  // Main thread only.
  void Paint();
  bool CreateWindow();
  void DestroyWindow();
  void PumpOwnEvents();

  static int WatchEvent(void* self, SDL_Event* event);
  static int DropOwnEvent(void* self, SDL_Event* event);

  TSdlUse Sdl;                         // main thread; held while the window exists
  SDL_Window* Window = nullptr;        // main thread
  std::uint32_t Id = 0;                // set before SDL can report events of the window
  std::atomic<bool> IsClosed{false};
  // What Paint shows; written by Show before it waits for Paint.
  TBitmap24* Bitmap = nullptr;
  std::int64_t PTS = 0;
};

}  // namespace quib
