// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The preview player: plays one file into a host window (an X11 window id)
// or into a window of its own, with sound, seeking, pausing, stepping, a
// snapshot of the shown picture and a per-frame hook.
//
// Operations are called from one thread (usually the main thread); waiting
// ones pump the main-thread call queue there. Properties marked "live" may
// change during playback; the others are read at Open. One player per
// process plays at a time: a second one fails to open with LastError.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/player/CustomPlayer.h"
#include "engine/player/PlayEvents.h"
#include "engine/player/PlaybackState.h"
#include "engine/probe/AVProbe.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/ManualResetEvent.h"
#include "engine/runtime/NoTime.h"
#include "engine/runtime/PictureConverter.h"
#include "engine/runtime/SdlSubsystems.h"

namespace quib {

struct TDisplayStart;

// On Linux every driver value means SDL's own choice (SDL_AUDIODRIVER and
// SDL_VIDEODRIVER in the environment still apply).
enum TAudioDriver { adDefault, adDirectSound, adWaveOut };
enum TVideoDriver { vdDefault, vdDirectDraw, vdGDI };

// Seek flags.
enum : int { sfBackward = 1, sfByte = 2, sfAny = 4, sfFrame = 8 };

class TZIVozuzi : public TCustomPlayer {
public:
  TZIVozuzi();
  ~TZIVozuzi() override;

  // Properties.
  std::atomic<float> AspectRatio{0};  // live: use SetAspectRatio
  TAudioDriver AudioDriver = adDefault;
  TVideoDriver VideoDriver = vdDefault;
  std::atomic<bool> Mute{false};      // live
  bool DisableAudio = false;
  bool DisableVideo = false;
  bool DisableDisplay = false;
  bool AccurateSeek = true;
  int FrameWidth = 0, FrameHeight = 0;
  std::atomic<bool> Hook{false};      // live
  std::atomic<int> ScreenWidth{0}, ScreenHeight{0};  // set by OnFileOpen and window resizes
  std::atomic<bool> TriggerEventInMainThread{true};

  int AudioVolume() const { return Volume.load(); }
  void SetAudioVolume(int volume);    // live; 0..128
  void SetAspectRatio(float ratio);   // live: the picture is redrawn
  // Live: the host window's size now. The picture is fitted and centred in
  // it and drawn again, also while paused; the host calls this after it was
  // resized or repainted, as nothing else tells the player.
  void SetDisplaySize(int width, int height);

  // Operations.
  bool LibrariesLoaded() const;
  bool LoadLibraries(const std::string& folder);
  // window: X11 window id to draw into, 0 for a window of the player's own.
  bool Open(const std::string& fileName, unsigned long window = 0, bool startPaused = false);
  void Close(bool wait);
  void Pause();
  void Resume();
  void Step();
  // position: µs from the start, or a byte offset with sfByte.
  void Seek(int flags, bool wait, std::int64_t position);
  bool Paused() const;
  // The shown picture; the bitmap stays the player's until the next call.
  TBitmap24& CurrentFrame();
  TBitmap24& CurrentFrameAndPts(std::int64_t& pts);

  std::string LastError() const;
  // Pictures shown and dropped (late or skipped) since Open.
  std::int64_t FramesShown() const { return Shown.load(); }
  std::int64_t FramesDropped() const { return Dropped.load(); }
  // Audio clock minus video clock in seconds; 0 unless both streams play.
  double AVDifference() const;
  const std::string& FileName() const { return OpenedFile; }
  TCustomAVProbe& Probe() { return FileProbe; }
  TPlayState State() const { return CurrentState.load(); }

  // Engine side: used by the playback threads.
  void SetLastError(const std::string& text);
  void SetState(TPlayState state);
  void PositionAndEndCheck(TPlaybackState& state);
  void RunHook(AVFrame& frame, double pts, const TPlaybackState& state);
  bool HooksSilenced() const { return Silenced.load(); }
  int Volume8() const { return Volume.load(); }
  TManualResetEvent SeekDone{true};
  TManualResetEvent FrameEvent;
  std::atomic<bool> Seeking{false};
  std::atomic<bool> StepMode{false};
  TPlayEvents Events;  // for the play thread
  std::atomic<std::int64_t> Shown{0}, Dropped{0};

private:
  bool StartDisplay(unsigned long window);
  bool OpenPlayback(const std::string& fileName, bool startPaused);
  void NotifyFileOpen();
  void StartThreads();
  void CloseWatchdog();
  void JoinThreads();
  std::shared_ptr<TPlaybackState> Playback() const;
  void DropPlayback();
  void EventLoop();
  void Deliver(const TPlayerEvent& event);

  friend class TPlayLoop;

  std::atomic<int> Volume{128};
  std::atomic<bool> Silenced{false};  // set when the player is going: no handler runs any more
  std::atomic<TPlayState> CurrentState{psStop};
  std::string OpenedFile;
  unsigned long HostWindow = 0;
  TCustomAVProbe FileProbe;

  mutable std::mutex ErrorLock;
  std::string LastErrorText;  // guarded by ErrorLock

  // The playback; the pointer is guarded by StateLock, the playback's own
  // fields as PlaybackState.h says. PlayerMutex serialises each step of the
  // play thread's loop with Close's forced shutdown.
  mutable std::mutex StateLock;
  std::shared_ptr<TPlaybackState> State_;
  std::mutex PlayerMutex;

  TEventRing Ring;
  TManualResetEvent PlayThreadEnded{true};
  std::atomic<bool> EventThreadDone{true};
  std::thread PlayThread, EventThread;   // caller thread starts and joins them
  TSdlUse AudioSdl;                      // caller thread: held from Open to Close
  std::shared_ptr<TDisplayStart> DisplayStart;  // caller thread

  // Play thread.
  std::int64_t LastPosition = kNoTime;

  // Converters: the first for CurrentFrame (caller thread), the second for the hook (video thread).
  TPictureConverter FrameConverter;
  TPictureConverter HookConverter;
  TBitmap24 EmptyBitmap;
};

}  // namespace quib
