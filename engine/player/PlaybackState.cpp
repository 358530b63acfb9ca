// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/player/Playback.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/player/ZIVozuzi.h"
#include "engine/runtime/MainThread.h"

namespace quib {

namespace {

constexpr int kSampleRingSize = 131072;
using namespace std::chrono_literals;

// Sleeps in steps until done(); on the main thread the posted calls run meanwhile.
void WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds step) {
  // done is checked before each sleep, so a condition already true returns without sleeping; there
  // is no timeout.
  while (!done()) {
    if (IsMainThread()) ProcessMainThreadCalls();
    std::this_thread::sleep_for(step);
  }
}

// There is no timeout: the loop returns only once the event is set, so the result is always true.
bool WaitEvent(TManualResetEvent& event, std::chrono::milliseconds step) {
  for (;;) {
    if (IsMainThread()) ProcessMainThreadCalls();
    if (event.WaitFor(step)) return true;
  }
}

}  // namespace

double WallClock() { return ff::av_gettime_relative() / 1000000.0; }

TPlaybackState::TPlaybackState(TZIVozuzi& player, const std::string& fileName, const TPlaybackSettings& settings)
    : Player(player), FileName(fileName), Settings(settings), SampleArray(kSampleRingSize, 0) {}

// Dropping the last shared_ptr therefore stops and joins the playback's threads.
TPlaybackState::~TPlaybackState() { StreamClose(*this); }

std::shared_ptr<TPlaybackState> StreamOpen(TZIVozuzi& player, const std::string& fileName,
                                           const TPlaybackSettings& settings, bool startPaused) {
  auto state = std::make_shared<TPlaybackState>(player, fileName, settings);
  if (startPaused) {
    state->Paused = true;
    // A file opened paused prerolls one picture and leaves step mode.
    state->Preroll = 1;
    player.StepMode = false;
  }
  try {
    state->ReadThread = std::thread(ReadThreadMain, std::ref(*state));
  } catch (const std::exception&) {
    player.SetLastError("SDL_CreateThread() failed.");
    return nullptr;
  }
  // The read thread sets OpenStatus nonzero once opening has succeeded or failed.
  WaitUntil([&] { return state->OpenStatus.load() != 0; }, 10ms);
  if (state->OpenStatus.load() < 0) {
    // Abort before the close, so the read thread stops before it is joined.
    state->Abort = true;
    StreamClose(*state);
    return nullptr;
  }
  if (!state->VideoStream && !settings.DisableDisplay && state->AudioStream)
    state->ShowMode = settings.AudioOnlyShowMode;
  // The refresh thread starts only after a successful open.
  state->RefreshThread = std::thread(RefreshThreadMain, std::ref(*state));
  return state;
}

void StreamClose(TPlaybackState& state) {
  state.Abort = true;
  // Wakes threads waiting on either condition variable so they notice Abort; only the refresh and
  // read threads are joined here.
  state.PictureChanged.notify_all();
  state.SubChanged.notify_all();
  for (std::thread* thread : {&state.RefreshThread, &state.ReadThread})
    if (thread->joinable()) thread->join();
  std::lock_guard guard(state.PictureLock);
  state.Pictures.clear();
  state.Shown = {};
}

void StreamSeek(TPlaybackState& state, int flags, bool wait, std::int64_t target, std::int64_t relative) {
  TZIVozuzi& player = state.Player;
  // A new seek is ignored while one is still pending.
  if (state.SeekRequest) return;
  player.Seeking = true;
  state.PausedSeek = state.Paused.load();
  state.SeekTarget = target;
  state.SeekRelative = relative;
  state.SeekFlags = flags;
  // SeekDone is reset and the seek fields are written before SeekRequest is raised, since the read
  // thread reads them only after seeing the flag.
  player.SeekDone.Reset();
  state.SeekRequest = true;
  if (!wait) return;
  WaitEvent(player.SeekDone, 100ms);
  if (state.VideoStream) {
    // With video, the wait continues until FrameEvent is set or the playback aborts.
    while (!player.FrameEvent.IsSet() && !state.Abort) {
      if (IsMainThread()) ProcessMainThreadCalls();
      player.FrameEvent.WaitFor(100ms);
    }
  }
}

void StreamPause(TPlaybackState& state) {
  TZIVozuzi& player = state.Player;
  // Waits up to 250 ms for a pending seek, then sets SeekDone so nothing stays blocked on it.
  if (!player.SeekDone.WaitFor(250ms)) player.SeekDone.Set();
  if (state.Paused) {
    const double now = WallClock();
    std::scoped_lock guard(state.PictureLock, state.ClockLock);
    // VideoCurrentPts holds the clock frozen at pause, so this adds the time spent paused: paused
    // at wall time 100 and resumed at 103 adds 3 s.
    state.FrameTimer += now + state.VideoCurrentPtsDrift - state.VideoCurrentPts;
    if (state.ReadPauseResult != AVERROR(ENOSYS)) state.VideoCurrentPts = now + state.VideoCurrentPtsDrift;
    state.VideoCurrentPtsDrift = state.VideoCurrentPts - now;
    state.Paused = false;
    return;
  }
  // Before pausing, waits up to 250 ms for FrameEvent, then sets it anyway.
  if (state.VideoStream && !player.FrameEvent.WaitFor(250ms)) player.FrameEvent.Set();
  // Under the picture lock: a refresh under way shows its picture before, or none.
  std::scoped_lock guard(state.PictureLock, state.ClockLock);
  // Freezes the current clock value, which VideoClock returns while paused; before the first
  // picture it leaves VideoCurrentPts as is.
  if (state.FrameShown) state.VideoCurrentPts = state.VideoCurrentPtsDrift + WallClock();
  state.Paused = true;
}

double AudioClock(TPlaybackState& state) {
  std::lock_guard guard(state.AudioClockLock);
  // 16-bit samples: 44100 Hz stereo is 176400 bytes per second; before the audio format is known
  // this is 0 and the stored clock is returned.
  const int bytesPerSecond = state.AudioSampleRate * 2 * state.AudioChannels;
  if (bytesPerSecond <= 0) return state.AudioClock;
  // Bytes not yet handed to SDL are not heard yet: 17640 pending bytes at 176400 per second moves
  // the clock back by 0.1 s.
  return state.AudioClock - static_cast<double>(state.AudioPendingBytes) / bytesPerSecond;
}

double VideoClock(TPlaybackState& state) {
  std::lock_guard guard(state.ClockLock);
  if (state.Paused) return state.VideoCurrentPts;
  // Before the first picture the clock reads the file's start time in seconds.
  if (!state.FrameShown) return state.StartTime / 1000000.0;
  return state.VideoCurrentPtsDrift + WallClock();
}

double PositionClock(TPlaybackState& state) {
  double nextPts;
  bool shown;
  {
    std::scoped_lock guard(state.PictureLock, state.ClockLock);
    shown = state.FrameShown;
    nextPts = state.VideoCurrentPts + state.FrameLastDelay;
  }
  const double clock = VideoClock(state);
  // Caps the clock at the next picture's time: pts 10.00 with delay 0.04 and clock 10.07 gives
  // 10.04.
  return shown ? std::min(clock, nextPts) : clock;
}

double MasterClock(TPlaybackState& state) {
  // Any clock kind other than audio uses the video clock.
  switch (MasterClockKind(state.Settings.SyncMaster, state.AudioStream != nullptr, state.VideoStream != nullptr)) {
    case ckAudio:
      return AudioClock(state);
    default:
      return VideoClock(state);
  }
}

void RefreshThreadMain(TPlaybackState& state) {
  while (!state.Abort) {
    // exchange posts a refresh only when none is pending; the play thread clears the flag after
    // refreshing.
    if (!state.RefreshPending.exchange(true)) state.Player.Events.Post(pevRefresh);
    std::this_thread::sleep_for(state.ShowMode != smNone ? 20ms : 5ms);
  }
}

}  // namespace quib
