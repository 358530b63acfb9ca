// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The player's drawing surface on SDL: a renderer on the host window (an X11
// window id) or on a window of SDL's own captioned "ZIVozuzi", a YUV texture
// for pictures and an RGB texture for the audio views. Accelerated when the
// renderer can be, SDL's software renderer otherwise. Play thread only: SDL
// wants windows used on the thread that made them.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/player/DisplayRect.h"
#include "engine/player/RgbCanvas.h"
#include "engine/runtime/SdlSubsystems.h"

struct AVFrame;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_WindowEvent;

namespace quib {

class TVideoOutput {
public:
  TVideoOutput() = default;
  TVideoOutput(const TVideoOutput&) = delete;
  TVideoOutput& operator=(const TVideoOutput&) = delete;
  ~TVideoOutput();

  // Takes SDL's video and wraps the host window (0: none). False with error.
  bool Start(unsigned long hostWindow, std::string& error);
  void Stop();

  // Makes the surface width x height (the own window takes that size, a
  // host window is taken to have it); unless forced, a surface of that size
  // stays. False when it cannot.
  bool Open(int width, int height, bool force);
  // The host window's size as SDL last learnt it; false without a host.
  bool HostSize(int& width, int& height) const;
  bool HasSurface() const { return Renderer != nullptr; }
  int Width() const { return SurfaceWidth; }
  int Height() const { return SurfaceHeight; }

  // Black surface with the picture (planar YUV 4:2:0) in rect.
  void ShowPicture(const AVFrame& frame, const TDisplayRect& rect);
  void ShowCanvas(const TRgbCanvas& canvas, int left, int top);

  // Hands each event of this output's window to handle.
  void TakeWindowEvents(const std::function<void(const SDL_WindowEvent&)>& handle);

private:
  void SizeWindow(int width, int height);
  bool MakeRenderer();
  bool FitTexture(SDL_Texture*& texture, std::uint32_t format, int width, int height, int& textureWidth,
                  int& textureHeight);
  void Release();

  TSdlUse Sdl;
  unsigned long Host = 0;
  SDL_Window* Window = nullptr;
  std::uint32_t WindowId = 0;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* PictureTexture = nullptr;
  int PictureWidth = 0, PictureHeight = 0;
  SDL_Texture* CanvasTexture = nullptr;
  int CanvasWidth = 0, CanvasHeight = 0;
  int SurfaceWidth = 0, SurfaceHeight = 0;
};

}  // namespace quib
