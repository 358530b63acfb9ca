// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/player/PlayLoop.h"

#include <chrono>

#include "engine/player/Playback.h"
#include "engine/player/ZIVozuzi.h"
#include "engine/runtime/SdlApi.h"

namespace quib {

namespace {
using namespace std::chrono_literals;
constexpr int kDefaultWidth = 640, kDefaultHeight = 480;
}  // namespace

// With display disabled this succeeds without touching SDL; if the display-mode query fails, the
// output just started is stopped again so Run's failure path finds it down.
bool TPlayLoop::StartDisplay(unsigned long window, TDisplayStart& start) {
  if (Player.DisableDisplay) return true;
  std::string error;
  if (!Output.Start(window, error)) {
    start.Failure = "Could not initialize SDL with ScreenHandle(" + std::to_string(window) + "): " + error;
    return false;
  }
  // Driver names are logged only when a host window handle was given.
  if (window != 0) {
    const char* audio = ff::SDL_GetCurrentAudioDriver();
    GetLogger().LogFmt(&Player, llDebug, "using audio driver: %s\n", audio ? audio : "");
    GetLogger().LogFmt(&Player, llDebug, "using video driver: %s\n", ff::SDL_GetCurrentVideoDriver());
  }
  SDL_DisplayMode mode;
  if (ff::SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    start.Failure = "SDL_GetVideoInfo() failed";
    Output.Stop();
    return false;
  }
  return true;
}

// Ok is written before Started is set so the waiting caller reads it; Go is awaited only after a
// successful start, and a failed or cancelled start ends without reporting psPlay.
void TPlayLoop::Run(unsigned long window, TDisplayStart& start) {
  start.Ok = StartDisplay(window, start);
  const bool ok = start.Ok;
  start.Started.Set();
  if (ok) start.Go.Wait();
  if (!ok || start.Cancelled) {
    Output.Stop();
    Player.PlayThreadEnded.Set();
    return;
  }
  Player.SetState(psPlay);
  for (;;) {
    TPlayEventKind kind = pevRefresh;
    // The 10 ms timeout still runs Step with hasEvent false, so preroll and window events are
    // handled when no request comes.
    const bool hasEvent = Player.Events.Wait(kind, 10ms);
    // Each step holds PlayerMutex, and a missing playback ends the loop.
    std::lock_guard guard(Player.PlayerMutex);
    std::shared_ptr<TPlaybackState> state = Player.Playback();
    if (!state) break;
    try {
      if (!Step(*state, hasEvent, kind)) break;
    } catch (const std::exception& e) {
      GetLogger().Log(&Player, llFatal, std::string("PlayThread Exception: ") + e.what());
      Player.DropPlayback();
      break;
    }
  }
  Output.Stop();
  Player.SetState(psStop);
  // PlayThreadEnded is set last, after psStop has been reported and the output stopped.
  Player.PlayThreadEnded.Set();
}

// False when the loop ends.
bool TPlayLoop::Step(TPlaybackState& state, bool hasEvent, int kind) {
  if (hasEvent) {
    switch (kind) {
      case pevQuit:
        Player.DropPlayback();
        return false;
      case pevRefresh:
        VideoRefresh(state, true);
        // Cleared after the refresh so the refresh thread may post the next one; until then it
        // posts none, keeping at most one refresh queued.
        state.RefreshPending = false;
        break;
      // Reopen forces the surface to be re-created; resize passes false and leaves it to
      // Output.Open.
      case pevReopen:
        if (OpenSurface(state, true)) VideoDisplay(state);
        break;
      case pevResize:
        if (OpenSurface(state, false)) VideoDisplay(state);
        break;
      default:
        break;
    }
  }
  // exchange reports psPause once per preroll, always after Run's psPlay.
  if (state.PrerollDone.exchange(false)) Player.SetState(psPause);
  Output.TakeWindowEvents([&](const SDL_WindowEvent& event) {
    HandleWindowEvent(state, event.event, event.data1, event.data2);
  });
  return true;
}

void TPlayLoop::HandleWindowEvent(TPlaybackState& state, int event, int width, int height) {
  if (event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    // A size change to the output's current size is ignored.
    if (width == Output.Width() && height == Output.Height()) return;
    Player.ScreenWidth = width;
    Player.ScreenHeight = height;
    OpenSurface(state, false);
    // While playing, the next refresh draws on the new surface; while paused nothing refreshes, so
    // it is drawn now.
    if (state.Paused) VideoDisplay(state);
  } else if (event == SDL_WINDOWEVENT_EXPOSED) {
    // When paused, VideoRefresh without dequeue redraws the shown picture and also runs the
    // position check.
    if (state.Paused)
      VideoRefresh(state, false);
    else
      VideoDisplay(state);
  }
}

bool TPlayLoop::OpenSurface(TPlaybackState& state, bool force) {
  int width = Player.ScreenWidth, height = Player.ScreenHeight;
  // Falls back from the player's size to the host window's, then to the shown or first queued
  // picture rounded down to even (721x481 gives 720x480), then to 640x480.
  if ((width <= 0 || height <= 0) && !Output.HostSize(width, height)) {
    std::lock_guard guard(state.PictureLock);
    const AVFrame* frame = state.Shown.Frame ? state.Shown.Frame.get()
                           : !state.Pictures.empty() ? state.Pictures.front().Frame.get()
                                                     : nullptr;
    width = frame ? frame->width & ~1 : kDefaultWidth;
    height = frame ? frame->height & ~1 : kDefaultHeight;
  }
  return Output.Open(width, height, force);
}

void TPlayLoop::VideoRefresh(TPlaybackState& state, bool dequeue) {
  // Audio-only playback draws the audio view and checks position on every refresh; with neither
  // stream nothing happens.
  if (!state.VideoStream) {
    if (state.AudioStream) {
      VideoDisplay(state);
      Player.PositionAndEndCheck(state);
    }
    return;
  }
  bool dropped = false;
  for (;;) {
    std::unique_lock guard(state.PictureLock);
    const bool showAnyway = state.ShowWhilePaused || state.StepPending;
    // Stops without showing when nothing is queued, when only redrawing, or when paused with no
    // step or seek picture to show.
    if (state.Pictures.empty() || !dequeue || (state.Paused && !showAnyway)) {
      guard.unlock();
      if (!dequeue) VideoDisplay(state);
      break;
    }
    const double now = WallClock();
    TQueuedPicture& first = state.Pictures.front();
    // A picture not yet due returns at once, skipping the position check; a picture shown while
    // paused is never held back.
    if (now < first.Target && !(state.Paused && showAnyway)) return;
    {
      // The clocks take this picture's values even if it is then dropped below.
      std::lock_guard clock(state.ClockLock);
      state.VideoCurrentPts = first.Pts;
      state.VideoCurrentPtsDrift = first.Pts - now;
      state.CurrentPosition = first.Position;
      state.FrameShown = true;
    }
    // Without a second picture the next target is estimated: target 10.00 with FrameLastDelay 0.04
    // gives 10.04.
    const double nextTarget =
        state.Pictures.size() > 1 ? state.Pictures[1].Target : first.Target + state.FrameLastDelay;
    // Lateness counts only with frame dropping on, for non-live input and while playing.
    const bool late = state.Settings.FrameDrop && now > nextTarget && !state.LiveCapture && !state.Paused;
    if (late || state.SeekFlush) {
      state.SkipFrames *= 1.05;
      // A lone late picture is still shown unless it is over 0.5 s past the next target: at now
      // 10.30 against 10.04 it is shown, at 10.60 dropped; a seek flush drops regardless.
      if (state.Pictures.size() > 1 || now > nextTarget + 0.5 || state.SeekFlush) {
        state.Pictures.pop_front();
        // Wakes threads waiting on PictureChanged now that the queue has room.
        state.PictureChanged.notify_all();
        ++Player.Dropped;
        dropped = true;
        continue;
      }
    }
    ++Player.Shown;
    // Shown takes the frame; pop_front then discards the moved-from entry.
    state.Shown = std::move(first);
    state.Pictures.pop_front();
    state.ShowWhilePaused = false;
    state.StepPending = false;
    state.PictureChanged.notify_all();
    guard.unlock();
    VideoDisplay(state);
    break;
  }
  // When any picture was dropped in this call, the position check waits for a later refresh.
  if (!dropped) Player.PositionAndEndCheck(state);
}

void TPlayLoop::VideoDisplay(TPlaybackState& state) {
  if (Player.DisableDisplay) return;
  // The surface is opened on first use; if that fails nothing is drawn.
  if (!Output.HasSurface() && !OpenSurface(state, false)) return;
  // With an audio stream and a show mode the audio view is drawn instead of the picture.
  if (state.AudioStream && state.ShowMode != smNone)
    ShowAudioView(state);
  else if (state.VideoStream)
    ShowPicture(state);
}

void TPlayLoop::ShowPicture(TPlaybackState& state) {
  std::lock_guard guard(state.PictureLock);
  const AVFrame* frame = state.Shown.Frame.get();
  if (!frame) return;
  const double aspect = DisplayAspect(Player.AspectRatio, av_q2d(frame->sample_aspect_ratio), frame->width,
                                      frame->height, Output.Width(), Output.Height());
  Output.ShowPicture(*frame, DisplayRectangle(aspect, Output.Width(), Output.Height()));
}

int TPlayLoop::ViewStart(TPlaybackState& state, int mode, int width, int height) {
  // While paused the previous start is reused, so the view stands still.
  if (state.Paused) return state.LastTriggerIndex;
  const int channels = state.AudioChannels;
  const int used = ViewSamples(mode, width, height);
  double delay;
  std::int64_t callbackTime;
  {
    std::lock_guard guard(state.AudioClockLock);
    // Pending bytes over 2 bytes per sample times channels gives per-channel samples not yet
    // played: 8192 bytes in stereo is 2048.
    delay = static_cast<double>(state.AudioPendingBytes) / (2 * channels);
    callbackTime = state.AudioCallbackTime;
  }
  // Subtracts the samples played since the last callback: at 44100 Hz, 10000 µs later that is 441.
  if (callbackTime) delay -= state.AudioSampleRate * (ff::av_gettime_relative() - callbackTime) / 1000000.0;
  delay += 2 * used;
  if (delay < used) delay = used;
  const int size = static_cast<int>(state.SampleArray.size());
  // Steps back delay frames from the write index and wraps with a double modulo, since % can be
  // negative: index 100, delay 100, stereo, size 131072 gives 130972.
  int start = ((state.SampleIndex - static_cast<int>(delay) * channels) % size + size) % size;
  if (mode == smWaveform) start = WaveformTrigger(state.SampleArray, start, channels);
  state.LastTriggerIndex = start;
  return start;
}

void TPlayLoop::ShowAudioView(TPlaybackState& state) {
  const int width = Output.Width(), height = Output.Height();
  if (Canvas.Width() != width || Canvas.Height() != height) Canvas.SetSize(width, height);
  const int mode = state.ShowMode;
  int start;
  {
    // A copy, so the audio callback never waits for the drawing.
    std::lock_guard guard(state.SampleLock);
    // The start index is computed under the same lock as the copy, so both describe the same ring
    // contents.
    Samples = state.SampleArray;
    start = ViewStart(state, mode, width, height);
  }
  // Drawing reads only the copy, after the lock is released.
  const TSampleWindow samples{Samples, start, state.AudioChannels};
  if (mode == smWaveform)
    DrawWaveform(Canvas, samples);
  else
    Spectrum.DrawColumn(Canvas, samples);
  Output.ShowCanvas(Canvas, 0, 0);
}

}  // namespace quib
