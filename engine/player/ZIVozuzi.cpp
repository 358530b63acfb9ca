// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/player/ZIVozuzi.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "engine/player/PlayLoop.h"
#include "engine/player/Playback.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/SdlApi.h"

namespace quib {

namespace {

using namespace std::chrono_literals;
// CloseWatchdog's attempts counter starts at 1 and rises each time PlayerMutex is won. Quit is
// posted again up to attempt 20, but past attempt 10 only while the playback is not reading.
// Example: if Reading stays true, attempts 2 to 10 repost quit and attempt 11 drops the playback;
// if it is never reading, attempt 21 drops it.
constexpr int kForceCloseAttempts = 20;
constexpr int kForceCloseWhileReading = 10;

// The one player per process that plays: guarded by its own lock.
std::mutex PlayingLock;
TZIVozuzi* PlayingPlayer = nullptr;

// A player claiming again while it already holds the claim succeeds.
bool ClaimPlaying(TZIVozuzi* player) {
  std::lock_guard guard(PlayingLock);
  if (PlayingPlayer && PlayingPlayer != player) return false;
  PlayingPlayer = player;
  return true;
}

// Only the holder can clear the claim, so a failed Open of a second player leaves the first one's
// claim.
void ReleasePlaying(TZIVozuzi* player) {
  std::lock_guard guard(PlayingLock);
  if (PlayingPlayer == player) PlayingPlayer = nullptr;
}

// A plain mutex tried for a while: timed mutexes escape the thread checker.
bool TryLockFor(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // Polls every 1 ms until the lock is won or the timeout passes.
  while (!lock.try_lock()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// On the main thread, calls queued for it keep running every 10 ms while it waits, so a waited
// thread that calls into the main thread is not stuck.
void WaitPumpingFor(TManualResetEvent& event) {
  while (!event.WaitFor(10ms))
    if (IsMainThread()) ProcessMainThreadCalls();
}

}  // namespace

TZIVozuzi::TZIVozuzi() = default;

TZIVozuzi::~TZIVozuzi() {
  // The handlers are silenced rather than cleared: the threads may be reading them.
  Silenced = true;
  Close(true);
}

// Example: 200 is stored as 128 and -5 as 0.
void TZIVozuzi::SetAudioVolume(int volume) { Volume = std::clamp(volume, 0, 128); }

void TZIVozuzi::SetAspectRatio(float ratio) {
  AspectRatio = ratio;
  // Without a playback only the value is stored.
  if (Playback()) Events.Post(pevReopen);
}

void TZIVozuzi::SetDisplaySize(int width, int height) {
  // Sizes that are not positive are ignored.
  if (width <= 0 || height <= 0) return;
  ScreenWidth = width;
  ScreenHeight = height;
  if (Playback()) Events.Post(pevResize);
}

bool TZIVozuzi::LibrariesLoaded() const { return FFLoader().AreLoaded(PlayerLibraries); }

bool TZIVozuzi::LoadLibraries(const std::string& folder) {
  FFLoader().LibraryPath = folder;
  if (FFLoader().LoadLibraries(PlayerLibraries)) return true;
  SetLastError(FFLoader().LastError());
  return false;
}

std::string TZIVozuzi::LastError() const {
  std::lock_guard guard(ErrorLock);
  return LastErrorText;
}

void TZIVozuzi::SetLastError(const std::string& text) {
  std::lock_guard guard(ErrorLock);
  LastErrorText = text;
}

// The copy keeps the state alive for the caller even if DropPlayback clears State_ meanwhile.
std::shared_ptr<TPlaybackState> TZIVozuzi::Playback() const {
  std::lock_guard guard(StateLock);
  return State_;
}

// The state is moved out under the lock and closed outside it. The probe is detached first because
// it was attached to the state's Input.
void TZIVozuzi::DropPlayback() {
  std::shared_ptr<TPlaybackState> state;
  {
    std::lock_guard guard(StateLock);
    state = std::move(State_);
  }
  if (!state) return;
  FileProbe.AttachContext(nullptr);
  StreamClose(*state);
}

bool TZIVozuzi::Open(const std::string& fileName, unsigned long window, bool startPaused) {
  if (!LibrariesLoaded()) {
    SetLastError("libav or libsdl not loaded.");
    GetLogger().Log(this, llError, "libav or libsdl not loaded.");
    return false;
  }
  // Any earlier playback is closed and its threads joined before the claim is tried.
  Close(true);
  if (!ClaimPlaying(this)) {
    SetLastError("Another player is already playing in this process.");
    return false;
  }
  AudioSdl = TSdlUse(SDL_INIT_AUDIO);
  // On failure the audio use and the claim are undone, in reverse order.
  if (!StartDisplay(window) || !OpenPlayback(fileName, startPaused)) {
    AudioSdl = TSdlUse();
    ReleasePlaying(this);
    return false;
  }
  return true;
}

bool TZIVozuzi::StartDisplay(unsigned long window) {
  // The start record is shared, so it stays alive for both threads whichever of them ends first.
  auto start = std::make_shared<TDisplayStart>();
  PlayThreadEnded.Reset();
  Events.Clear();
  PlayThread = std::thread([this, window, start] { TPlayLoop(*this).Run(window, *start); });
  WaitPumpingFor(start->Started);
  if (start->Ok) {
    DisplayStart = start;
    return true;
  }
  // The play thread has already ended its start on failure, so joining here does not block.
  PlayThread.join();
  SetLastError(start->Failure);
  return false;
}

bool TZIVozuzi::OpenPlayback(const std::string& fileName, bool startPaused) {
  TPlaybackSettings settings;
  settings.DisableAudio = DisableAudio;
  settings.DisableVideo = DisableVideo || DisableDisplay;
  settings.DisableDisplay = DisableDisplay;
  settings.AccurateSeek = AccurateSeek;
  settings.FrameWidth = FrameWidth;
  settings.FrameHeight = FrameHeight;
  SeekDone.Set();
  FrameEvent.Reset();
  StepMode = false;
  Seeking = false;
  LastPosition = kNoTime;
  Shown = 0;
  Dropped = 0;
  ResetPictureConverter(FrameConverter);
  ResetPictureConverter(HookConverter);
  std::shared_ptr<TPlaybackState> state = StreamOpen(*this, fileName, settings, startPaused);
  if (!state) {
    // The play thread is waiting on Go; Cancelled tells it to end instead of playing, and it is
    // joined.
    DisplayStart->Cancelled = true;
    DisplayStart->Go.Set();
    PlayThread.join();
    return false;
  }
  OpenedFile = fileName;
  {
    std::lock_guard guard(StateLock);
    // State_ is published before the probe, the handler and the threads need it.
    State_ = state;
  }
  FileProbe.AttachContext(state->Input);
  NotifyFileOpen();
  StartThreads();
  return true;
}

void TZIVozuzi::NotifyFileOpen() {
  std::shared_ptr<TPlaybackState> state = Playback();
  // Image sequences report a duration of 0 and files without video report -1 for width and height.
  const std::int64_t duration = state->ImageSequence ? 0 : state->Duration;
  const int width = state->VideoStream ? state->VideoStream->codecpar->width : -1;
  const int height = state->VideoStream ? state->VideoStream->codecpar->height : -1;
  int screenWidth = ScreenWidth, screenHeight = ScreenHeight;
  if (OnFileOpen) {
    auto call = [&] { OnFileOpen(this, duration, width, height, screenWidth, screenHeight); };
    if (TriggerEventInMainThread)
      CallInMainThread(call);
    else
      call();
  }
  // The handler gets the screen size by reference, so what it sets becomes ScreenWidth and
  // ScreenHeight.
  ScreenWidth = screenWidth;
  ScreenHeight = screenHeight;
}

void TZIVozuzi::StartThreads() {
  // EventThreadDone is cleared before the thread starts so JoinThreads waits for it. Go is set
  // only after the event thread exists, so the events of the play thread have a consumer.
  EventThreadDone = false;
  EventThread = std::thread([this] { EventLoop(); });
  DisplayStart->Go.Set();
}

void TZIVozuzi::Deliver(const TPlayerEvent& event) {
  auto call = [&] {
    // Silenced is checked inside the call, so a call queued before the destructor set it still
    // does nothing.
    if (Silenced) return;
    if (event.Kind == pekPosition && OnPosition) OnPosition(this, event.PTS);
    if (event.Kind == pekState && OnState) OnState(this, event.State);
  };
  try {
    if (TriggerEventInMainThread)
      CallInMainThread(call);
    else
      call();
  } catch (const std::exception& e) {
    GetLogger().Log(this, llError, e.what());
  }
}

void TZIVozuzi::EventLoop() {
  for (;;) {
    std::optional<TPlayerEvent> event = Ring.Take();
    if (!event) {
      Ring.NotEmpty().Wait();
      continue;
    }
    if (event->Kind == pekQuit) break;
    Deliver(*event);
    // A Stop state is delivered before the loop ends.
    if (event->Kind == pekState && event->State == psStop) break;
  }
  EventThreadDone = true;
}

void TZIVozuzi::SetState(TPlayState state) {
  CurrentState = state;
  // Without a state handler only psStop posts anything: a quit, which ends the event thread.
  if (OnState)
    Ring.Post({pekState, state, 0});
  else if (state == psStop)
    Ring.Post({pekQuit, state, 0});
}

void TZIVozuzi::Close(bool wait) {
  if (std::shared_ptr<TPlaybackState> state = Playback()) {
    // StreamPause switches pausing (Pause and Resume both call it), so a paused playback is
    // resumed to let its threads see the quit.
    if (state->Paused) {
      StreamPause(*state);
      StepMode = false;
    }
    Events.Post(pevQuit);
    if (wait) CloseWatchdog();
  }
  // Without wait only quit is posted; the threads, the audio use and the claim stay until a
  // waiting Close.
  if (!wait) return;
  JoinThreads();
  AudioSdl = TSdlUse();
  ReleasePlaying(this);
}

void TZIVozuzi::CloseWatchdog() {
  int attempts = 1;
  for (;;) {
    if (PlayThreadEnded.IsSet() || !Playback()) return;
    if (IsMainThread()) ProcessMainThreadCalls();
    if (PlayThreadEnded.WaitFor(100ms)) return;
    std::unique_lock guard(PlayerMutex, std::defer_lock);
    // When PlayerMutex is not won within 100 ms, the attempt does not count.
    if (!TryLockFor(guard, 100ms)) continue;
    std::shared_ptr<TPlaybackState> state = Playback();
    if (!state) return;
    ++attempts;
    if (attempts <= kForceCloseAttempts && (attempts <= kForceCloseWhileReading || !state->Reading)) {
      Events.Post(pevQuit);
      continue;
    }
    DropPlayback();
    return;
  }
}

void TZIVozuzi::JoinThreads() {
  if (PlayThread.joinable()) {
    // The play thread is joined first. The event thread then gets a quit every 5 ms until it
    // reports done, since its ring may be full or its wait missed.
    WaitPumpingFor(PlayThreadEnded);
    PlayThread.join();
  }
  if (EventThread.joinable()) {
    while (!EventThreadDone) {
      if (IsMainThread()) ProcessMainThreadCalls();
      Ring.Post({pekQuit, psStop, 0});
      std::this_thread::sleep_for(5ms);
    }
    EventThread.join();
  }
  DisplayStart.reset();
}

void TZIVozuzi::Pause() {
  std::shared_ptr<TPlaybackState> state = Playback();
  if (!state || state->Paused) return;
  StreamPause(*state);
  StepMode = false;
  SetState(psPause);
}

void TZIVozuzi::Resume() {
  std::shared_ptr<TPlaybackState> state = Playback();
  if (!state || !state->Paused) return;
  StreamPause(*state);
  StepMode = false;
  SetState(psResume);
}

void TZIVozuzi::Step() {
  std::shared_ptr<TPlaybackState> state = Playback();
  if (!state) return;
  if (!state->Paused) StreamPause(*state);
  state->StepPending = true;
  // Only entering step mode reports psStep; further steps just set StepPending.
  if (!StepMode.exchange(true)) SetState(psStep);
}

void TZIVozuzi::Seek(int flags, bool wait, std::int64_t position) {
  std::shared_ptr<TPlaybackState> state = Playback();
  if (!state) return;
  // A byte position goes through as is, with no clamp and no start offset.
  if (flags & sfByte) {
    StreamSeek(*state, flags, wait, position, 0);
    return;
  }
  std::int64_t target = position;
  // Example: Duration 60 s and position 90 s seek to 60 s plus StartTime. A position of 0 or below
  // passes 1 as StreamSeek's last argument.
  if (state->Duration > 0) target = std::min(target, state->Duration);
  target += state->StartTime;
  StreamSeek(*state, flags, wait, target, position <= 0 ? 1 : 0);
}

double TZIVozuzi::AVDifference() const {
  std::shared_ptr<TPlaybackState> state = Playback();
  if (!state || !state->AudioStream || !state->VideoStream) return 0;
  return AudioClock(*state) - VideoClock(*state);
}

bool TZIVozuzi::Paused() const {
  std::shared_ptr<TPlaybackState> state = Playback();
  // Without a playback, the player counts as paused.
  return !state || state->Paused;
}

}  // namespace quib
