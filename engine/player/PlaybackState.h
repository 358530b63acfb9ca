// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The playback of one opened file, and who touches what.
//
// Threads of a playback:
//   caller   - Open, Close, Pause, Resume, Step, Seek, CurrentFrame (usually the main thread)
//   read     - opens the file and its decoders, demuxes, seeks           (ReadThread.cpp)
//   video    - decodes, filters to YUV 4:2:0, hooks, queues pictures    (VideoThread.cpp)
//   subtitle - decodes bitmap subtitles                                  (SubtitleThread.cpp)
//   refresh  - asks the play thread to refresh every few ms              (RefreshThread.cpp)
//   audio    - SDL's callback: decodes, synchronises, mixes              (AudioOutput.cpp)
//   play     - the player's event loop: display, window events           (PlayThread.cpp)
// Fields without a note are written by the read thread before OpenStatus
// becomes 1 and only read afterwards, or belong to the thread named beside them.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/player/PacketQueue.h"
#include "engine/player/SyncRules.h"
#include "engine/runtime/LibraryHandles.h"
#include "engine/runtime/SdlSubsystems.h"

namespace quib {

class TZIVozuzi;

enum TShowMode { smNone = 0, smWaveform = 1, smSpectrum = 2 };

// Playback settings copied from the player at open.
struct TPlaybackSettings {
  bool DisableAudio = false;
  bool DisableVideo = false;
  bool DisableDisplay = false;
  bool AccurateSeek = true;
  int FrameWidth = 0, FrameHeight = 0;
  TSyncMaster SyncMaster = smAudioMaster;
  bool FrameDrop = true;
  int DecoderReorder = -1;  // 1 use the reordered pts, 0 the dts, -1 whichever regresses less
  TShowMode AudioOnlyShowMode = smWaveform;
};

// A picture waiting to be shown.
struct TQueuedPicture {
  TFramePtr Frame;     // planar YUV 4:2:0
  double Pts = 0;      // seconds
  double Target = 0;   // wall clock (s) at which it is due
  std::int64_t Position = -1;
};

// A decoded bitmap subtitle with its palette in YUVA.
struct TSubPicture {
  double Pts = 0;
  AVSubtitle Subtitle{};
};

struct TPlaybackState {
  TPlaybackState(TZIVozuzi& player, const std::string& fileName, const TPlaybackSettings& settings);
  ~TPlaybackState();

  TZIVozuzi& Player;
  const std::string FileName;
  const TPlaybackSettings Settings;

  std::atomic<int> OpenStatus{0};  // 0 pending, 1 open, -1 failed, -2 failed and cleaned up
  AVFormatContext* Input = nullptr;  // read thread owns it; others read streams after open
  AVIOContext* PipeInput = nullptr;  // read thread: the input's reader when the file is a FIFO

  int AudioIndex = -1, VideoIndex = -1, SubtitleIndex = -1;
  AVStream* AudioStream = nullptr;
  AVStream* VideoStream = nullptr;
  AVStream* SubtitleStream = nullptr;
  TPacketQueue AudioQueue, VideoQueue, SubtitleQueue;

  // Control flags: written by the caller or the threads named, polled by all.
  std::atomic<bool> Abort{false};
  std::atomic<bool> Paused{false};
  std::atomic<bool> SeekRequest{false};
  // Written by the caller before SeekRequest is raised; read by the read thread after.
  std::int64_t SeekTarget = 0, SeekRelative = 0;
  int SeekFlags = 0;
  std::atomic<bool> RefreshPending{false};
  std::atomic<bool> StepPending{false};  // show one more picture although paused
  std::atomic<int> ReadPauseResult{0};

  // Audio: owned by the audio callback once the device runs.
  TCodecContextPtr AudioDecoder;
  TResamplerPtr Resampler;
  TFramePtr AudioFrame;
  TPacketPtr AudioPacket;   // the packet being decoded, when it still has to be sent
  std::vector<std::uint8_t> AudioBuffer;  // signed 16-bit interleaved
  int AudioBufferSize = 0, AudioBufferIndex = 0;
  int AudioChannels = 0, AudioSampleRate = 0;
  double AudioDropBefore = -1;  // decoded audio before this time (s) is dropped after a seek
  double AudioDiffSum = 0, AudioDiffCoef = 0, AudioDiffThreshold = 0;
  int AudioDiffCount = 0;
  TSdlUse AudioSdl;               // read thread: held while the device is open
  std::uint32_t AudioDevice = 0;  // read thread opens and closes it
  std::atomic<bool> AudioEnded{false};  // the decoder gave out everything after the end of file

  // The audio clock and what it is measured against; guarded by AudioClockLock.
  mutable std::mutex AudioClockLock;
  double AudioClock = 0;            // time of the end of the decoded audio
  int AudioPendingBytes = 0;        // decoded bytes not handed to SDL yet
  std::int64_t AudioCallbackTime = 0;  // µs of the last callback, 0 when none yet
  std::int64_t AudioDuration = -1;  // µs; read thread

  // Pictures; guarded by PictureLock, waited for on PictureChanged.
  std::mutex PictureLock;
  std::condition_variable PictureChanged;
  std::deque<TQueuedPicture> Pictures;  // at most 2
  TQueuedPicture Shown;                 // the picture on screen (Frame null before the first)
  double FrameTimer = 0;
  double FrameLastPts = 0;
  double FrameLastDelay = 0.04;
  double SkipFrames = 1;
  bool ShowWhilePaused = false;         // show the next picture although paused (seek, step, preroll)

  // The video clock as displayed; guarded by ClockLock.
  mutable std::mutex ClockLock;
  double VideoCurrentPts = 0;
  double VideoCurrentPtsDrift = 0;
  bool FrameShown = false;
  std::int64_t CurrentPosition = -1;

  // Video thread.
  TCodecContextPtr VideoDecoder;
  double VideoClock = 0;
  double SkipIndex = 0;
  std::atomic<bool> VideoEnded{false};  // the decoder gave out everything after the end of file

  // Subpictures; guarded by SubLock.
  std::mutex SubLock;
  std::condition_variable SubChanged;
  std::deque<TSubPicture> SubPictures;  // at most 4
  TCodecContextPtr SubtitleDecoder;     // subtitle thread

  // Visualisation: the ring is written by the audio callback and read by the
  // play thread, both under SampleLock.
  std::atomic<int> ShowMode{smNone};
  std::mutex SampleLock;
  std::vector<std::int16_t> SampleArray;
  int SampleIndex = 0;
  int LastTriggerIndex = 0;  // play thread

  // File facts.
  std::int64_t StartTime = 0;   // µs
  std::int64_t Duration = -1;   // µs; -1 when the file does not say
  bool ImageSequence = false;
  bool LiveCapture = false;
  int SeekByBytes = 0;

  // End and seek bookkeeping.
  bool EofReported = false;            // read thread
  std::atomic<bool> Ended{false};      // end of file and every packet queue drained
  std::atomic<bool> EndStateSent{false};
  std::atomic<bool> Reading{false};    // inside a packet read
  std::atomic<bool> PausedSeek{false};
  std::atomic<bool> SeekFlush{false};
  std::atomic<int> Preroll{0};
  // Set by the video thread when a file opened paused has shown its first
  // pictures; the play thread reports psPause then, after its psPlay.
  std::atomic<bool> PrerollDone{false};

  std::thread ReadThread, VideoThread, SubtitleThread, RefreshThread;
};

// Wall clock in seconds.
double WallClock();

}  // namespace quib
