// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/player/VideoOutput.h"

#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/SdlApi.h"

namespace quib {

namespace {
constexpr char kCaption[] = "ZIVozuzi";
}

// Stop releases the textures, the renderer, the window and the SDL use, so a destroyed output
// holds none of them.
TVideoOutput::~TVideoOutput() { Stop(); }

bool TVideoOutput::Start(unsigned long hostWindow, std::string& error) {
  // SDL's video is taken before any window work; if that fails, nothing else is touched.
  Sdl = TSdlUse(SDL_INIT_VIDEO);
  if (!Sdl.Ok()) {
    error = Sdl.Error();
    return false;
  }
  Host = hostWindow;
  // Without a host no window is made here. SizeWindow makes the own window on the first Open.
  if (Host == 0) return true;
  Window = ff::SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(Host)));
  if (!Window) {
    error = ff::SDL_GetError();
    // Sdl is reset as Stop does, so a failed start does not keep SDL's video taken.
    Sdl = TSdlUse();
    return false;
  }
  WindowId = ff::SDL_GetWindowID(Window);
  return true;
}

// Textures are destroyed before the renderer that made them. The zeroed sizes make the next
// FitTexture create new ones.
void TVideoOutput::Release() {
  if (PictureTexture) ff::SDL_DestroyTexture(PictureTexture);
  if (CanvasTexture) ff::SDL_DestroyTexture(CanvasTexture);
  if (Renderer) ff::SDL_DestroyRenderer(Renderer);
  PictureTexture = CanvasTexture = nullptr;
  Renderer = nullptr;
  PictureWidth = PictureHeight = CanvasWidth = CanvasHeight = 0;
}

// Release runs first so the renderer goes before the window it draws on.
void TVideoOutput::Stop() {
  Release();
  if (Window) ff::SDL_DestroyWindow(Window);
  Window = nullptr;
  WindowId = 0;
  SurfaceWidth = SurfaceHeight = 0;
  Sdl = TSdlUse();
}

// The own window is made or resized. SDL sees no size change of a host
// window (it does not listen to it), so it is told the size its owner has
// already given it.
void TVideoOutput::SizeWindow(int width, int height) {
  if (!Window) {
    Window = ff::SDL_CreateWindow(kCaption, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                  SDL_WINDOW_RESIZABLE);
    if (Window) WindowId = ff::SDL_GetWindowID(Window);
    return;
  }
  int shownWidth = 0, shownHeight = 0;
  ff::SDL_GetWindowSize(Window, &shownWidth, &shownHeight);
  if (shownWidth != width || shownHeight != height) ff::SDL_SetWindowSize(Window, width, height);
}

// This is false with an own window even though that window has a size, so callers can tell a host
// from an own window.
bool TVideoOutput::HostSize(int& width, int& height) const {
  if (Host == 0 || !Window) return false;
  ff::SDL_GetWindowSize(Window, &width, &height);
  return width > 0 && height > 0;
}

bool TVideoOutput::MakeRenderer() {
  Renderer = ff::SDL_CreateRenderer(Window, -1, SDL_RENDERER_ACCELERATED);
  if (!Renderer) Renderer = ff::SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
  return Renderer != nullptr;
}

bool TVideoOutput::Open(int width, int height, bool force) {
  if (!Sdl.Ok()) return false;
  // Example: Open(640, 360, false) after a 640x360 Open that made a renderer returns at once and
  // keeps the textures. A different size or force rebuilds the renderer and the textures.
  if (!force && Renderer && width == SurfaceWidth && height == SurfaceHeight) return true;
  SizeWindow(width, height);
  // A renderer keeps its textures' contents across a resize only on some
  // back ends, so a new surface always starts with new ones.
  Release();
  // Window is null here when SizeWindow could not make the own window.
  if (!Window || !MakeRenderer()) {
    GetLogger().Log(this, llError, "SDL: could not set video mode.");
    return false;
  }
  SurfaceWidth = width;
  SurfaceHeight = height;
  return true;
}

// The texture is reused only when its size matches; the format is not compared, so each texture
// pointer is used with one format only. On failure the sizes go to 0, so the next call tries
// again.
bool TVideoOutput::FitTexture(SDL_Texture*& texture, std::uint32_t format, int width, int height,
                              int& textureWidth, int& textureHeight) {
  if (texture && textureWidth == width && textureHeight == height) return true;
  if (texture) ff::SDL_DestroyTexture(texture);
  texture = ff::SDL_CreateTexture(Renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
  textureWidth = texture ? width : 0;
  textureHeight = texture ? height : 0;
  return texture != nullptr;
}

void TVideoOutput::ShowPicture(const AVFrame& frame, const TDisplayRect& rect) {
  if (!Renderer) return;
  // IYUV takes the Y, U and V planes separately, matching the filter's planar 4:2:0 output. The
  // texture has the frame's own size, and RenderCopy scales it into rect.
  if (!FitTexture(PictureTexture, SDL_PIXELFORMAT_IYUV, frame.width, frame.height, PictureWidth, PictureHeight))
    return;
  ff::SDL_UpdateYUVTexture(PictureTexture, nullptr, frame.data[0], frame.linesize[0], frame.data[1],
                           frame.linesize[1], frame.data[2], frame.linesize[2]);
  // The whole surface is cleared, so the area outside rect shows black.
  ff::SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  ff::SDL_RenderClear(Renderer);
  const SDL_Rect target{rect.X, rect.Y, rect.Width, rect.Height};
  ff::SDL_RenderCopy(Renderer, PictureTexture, nullptr, &target);
  ff::SDL_RenderPresent(Renderer);
}

void TVideoOutput::ShowCanvas(const TRgbCanvas& canvas, int left, int top) {
  // An empty canvas draws nothing. Otherwise the canvas is copied over what the renderer holds,
  // without a clear.
  if (!Renderer || canvas.Width() == 0 || canvas.Height() == 0) return;
  if (!FitTexture(CanvasTexture, SDL_PIXELFORMAT_RGB24, canvas.Width(), canvas.Height(), CanvasWidth,
                  CanvasHeight))
    return;
  ff::SDL_UpdateTexture(CanvasTexture, nullptr, canvas.Bits(), canvas.Pitch());
  const SDL_Rect target{left, top, canvas.Width(), canvas.Height()};
  ff::SDL_RenderCopy(Renderer, CanvasTexture, nullptr, &target);
  ff::SDL_RenderPresent(Renderer);
}

void TVideoOutput::TakeWindowEvents(const std::function<void(const SDL_WindowEvent&)>& handle) {
  if (!Sdl.Ok()) return;
  ff::SDL_PumpEvents();
  SDL_Event events[16];
  // Events of other windows (or keys for the program) stay in SDL's queue.
  const int count = ff::SDL_PeepEvents(events, 16, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < count; ++i) {
    if (events[i].window.windowID != WindowId) continue;
    handle(events[i].window);
  }
  // After handling, this window's window events are removed from SDL's queue so the next call does
  // not hand them over again.
  if (count > 0) ff::SDL_FilterEvents(
      [](void* id, SDL_Event* event) {
        // Returning 0 drops the event and 1 keeps it; the id arrives through the user pointer,
        // which is &WindowId.
        return event->type == SDL_WINDOWEVENT && event->window.windowID == *static_cast<std::uint32_t*>(id) ? 0 : 1;
      },
      &WindowId);
}

}  // namespace quib
