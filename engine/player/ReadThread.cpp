// SPDX-License-Identifier: GPL-2.0-or-later
// The read thread: opens the file and its decoders, then demuxes into the
// packet queues, seeks when asked, and notices the end of the file.

#include <chrono>
#include <algorithm>
#include <climits>
#include <limits>
#include <thread>

#include "engine/player/PipeInput.h"
#include "engine/player/Playback.h"
#include "engine/player/ZIVozuzi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/CodecLock.h"
#include "engine/runtime/EngineTexts.h"
#include "engine/runtime/UnicodeProtocol.h"
#include "engine/runtime/WideUrl.h"

namespace quib {

namespace {

using namespace std::chrono_literals;
// Reading pauses while all queues together exceed this many bytes. It also pauses once every open
// stream has enough queued: audio above kAudioQueueBytes, and video and subtitles above kMinFrames
// packets.
constexpr std::int64_t kMaxQueueBytes = 0xF00000;
constexpr std::int64_t kAudioQueueBytes = 327680;
constexpr int kMinFrames = 5;

// Called by libavformat during blocking I/O. Returning 1 after Abort makes opening, probing and
// reading give up.
int InterruptWhenAborted(void* opaque) { return static_cast<TPlaybackState*>(opaque)->Abort ? 1 : 0; }

// ReadThreadMain later turns this −1 into −2 once the thread has cleaned up.
void Fail(TPlaybackState& state, const std::string& text) {
  state.Player.SetLastError(text);
  state.OpenStatus = -1;
}

bool OpenInput(TPlaybackState& state) {
  AVFormatContext* context = ff::avformat_alloc_context();
  if (!context) {
    Fail(state, "av_mallocz() failed.");
    return false;
  }
  // The callback is installed before opening, so a slow open can be aborted.
  context->interrupt_callback = {InterruptWhenAborted, &state};
  AVDictionary* options = nullptr;
  // The size option is set only when both sides are positive; 640 and 480 give "640x480".
  if (state.Settings.FrameWidth > 0 && state.Settings.FrameHeight > 0)
    ff::av_dict_set(&options, "video_size",
                    (std::to_string(state.Settings.FrameWidth) + "x" + std::to_string(state.Settings.FrameHeight)).c_str(),
                    0);
  ff::av_dict_set(&options, "framerate", "25", 0);
  int code;
  // Pipes get their own I/O context, which is set as pb before the open so that
  // avformat_open_input reads through it.
  if (IsPipe(state.FileName)) {
    state.PipeInput = OpenPipeInput(state.FileName, state.Abort);
    context->pb = state.PipeInput;
    code = state.PipeInput ? ff::avformat_open_input(&context, state.FileName.c_str(), nullptr, &options)
                           : AVERROR(errno);
    // When the pipe cannot be opened, avformat_open_input never runs, so the context is freed
    // here.
    if (!state.PipeInput) ff::avformat_free_context(context);
  } else {
    code = OpenInputUrl(context, WideNameToUrl(state.FileName), nullptr, &options);
  }
  ff::av_dict_free(&options);
  if (code < 0) {
    Fail(state, ErrorText(state.FileName, code));
    return false;
  }
  // Input is stored only after a successful open. ReadThreadMain uses a null Input to tell an open
  // failure from a later one.
  state.Input = context;
  int found;
  {
    // Stream probing opens decoders, so it is serialised with the other codec opens.
    TCodecLockGuard lock(CodecLock());
    found = ff::avformat_find_stream_info(context, nullptr);
  }
  if (found < 0) {
    Fail(state, state.FileName + ": could not find codec parameters");
    return false;
  }
  return true;
}

void NoteFileFacts(TPlaybackState& state) {
  AVFormatContext* input = state.Input;
  // Clears the end-of-file mark left by probing, so reading starts fresh.
  if (input->pb) input->pb->eof_reached = 0;
  // Formats with timestamp discontinuities seek by byte position.
  state.SeekByBytes = (input->iformat->flags & AVFMT_TS_DISCONT) ? 1 : 0;
  const std::string format = input->iformat->name;
  state.ImageSequence = format == "image2";
  state.LiveCapture = format == "vfwcap" || format == "vfwcapture";
  // Times are in microseconds. An unknown start becomes 0 and an unknown duration becomes −1.
  state.StartTime = input->start_time != AV_NOPTS_VALUE ? input->start_time : 0;
  state.Duration = input->duration != AV_NOPTS_VALUE ? input->duration : -1;
}

// The stream with the most analysed frames of each kind.
void ChooseStreams(TPlaybackState& state, int& audio, int& video, int& subtitle) {
  std::int64_t bestFrames[AVMEDIA_TYPE_NB];
  std::fill(std::begin(bestFrames), std::end(bestFrames), -1);
  int best[AVMEDIA_TYPE_NB];
  std::fill(std::begin(best), std::end(best), -1);
  for (unsigned i = 0; i < state.Input->nb_streams; ++i) {
    AVStream* stream = state.Input->streams[i];
    // Every stream is discarded first; OpenComponent re-enables the chosen ones.
    stream->discard = AVDISCARD_ALL;
    const int type = stream->codecpar->codec_type;
    if (type < 0 || type >= AVMEDIA_TYPE_NB) continue;
    // The container's frame count stands for the analysed one, which the library keeps to itself.
    if (stream->nb_frames > bestFrames[type]) {
      bestFrames[type] = stream->nb_frames;
      best[type] = static_cast<int>(i);
    }
  }
  video = state.Settings.DisableVideo ? -1 : best[AVMEDIA_TYPE_VIDEO];
  // Disabling video also disables subtitles.
  subtitle = state.Settings.DisableVideo ? -1 : best[AVMEDIA_TYPE_SUBTITLE];
  audio = state.Settings.DisableAudio ? -1 : best[AVMEDIA_TYPE_AUDIO];
}

bool OpenStreams(TPlaybackState& state) {
  int audio, video, subtitle;
  ChooseStreams(state, audio, video, subtitle);
  // A component that fails to open is skipped. Opening fails as a whole only if neither audio nor
  // video opened.
  if (audio >= 0) OpenComponent(state, audio);
  if (video >= 0) OpenComponent(state, video);
  // A file without video gets the spectrum view unless display is disabled.
  if (!state.VideoStream && !state.Settings.DisableDisplay) state.ShowMode = smSpectrum;
  if (subtitle >= 0) OpenComponent(state, subtitle);
  if (!state.AudioStream && !state.VideoStream) {
    Fail(state, state.FileName + ": could not open codecs, no stream to play.");
    return false;
  }
  return true;
}

void PutFlushEverywhere(TPlaybackState& state, double dropBefore) {
  for (auto [stream, queue] : {std::pair{state.AudioStream, &state.AudioQueue},
                               std::pair{state.VideoStream, &state.VideoQueue},
                               std::pair{state.SubtitleStream, &state.SubtitleQueue}}) {
    if (!stream) continue;
    // Queued packets are dropped first. The flush marker then resets the decoder and carries the
    // time before which pictures are dropped.
    queue->Flush();
    queue->PutFlush(dropBefore);
  }
}

// Where an exact seek starts showing: the target, but before the file's end,
// so that a seek to the end still shows the last picture.
double DropBefore(const TPlaybackState& state, std::int64_t target) {
  constexpr std::int64_t kBeforeEnd = 1000;
  // The target is absolute, start time included. With start 0, duration 10 000 000 and target 10
  // 000 000, the result is 9 999 000, i.e. 9.999 s.
  if (state.Duration > 0) target = std::min(target, state.StartTime + state.Duration - kBeforeEnd);
  return target / 1000000.0;
}

void HandleSeek(TPlaybackState& state) {
  TZIVozuzi& player = state.Player;
  const std::int64_t target = state.SeekTarget, relative = state.SeekRelative;
  const int flags = state.SeekFlags;
  // A forward relative seek must land past the old position, and a backward one before it. Target
  // 5 000 000 with relative +1 000 000 allows 4 000 002 to INT64_MAX.
  const std::int64_t minimum = relative > 0 ? target - relative + 2 : INT64_MIN;
  const std::int64_t maximum = relative < 0 ? target - relative - 2 : INT64_MAX;
  int code = ff::avformat_seek_file(state.Input, -1, minimum, target, maximum, flags);
  // If that fails, it tries av_seek_frame with the same flags, and then in the opposite direction.
  if (code < 0) code = ff::av_seek_frame(state.Input, -1, target, flags);
  if (code < 0) code = ff::av_seek_frame(state.Input, -1, target, flags ^ AVSEEK_FLAG_BACKWARD);
  if (code < 0) {
    GetLogger().LogFmt(&player, llError, "%s: error while seeking", state.FileName.c_str());
    // Signalling FrameEvent releases anyone waiting for a picture after the failed seek.
    if (state.VideoStream) player.FrameEvent.Set();
  } else {
    // Byte seeks carry no time target, so they never drop pictures. NaN means nothing is dropped.
    const bool exact = state.Settings.AccurateSeek && !(flags & AVSEEK_FLAG_BYTE);
    // Raised before the flush markers go out, so the first picture after them clears it.
    {
      std::lock_guard guard(state.PictureLock);
      state.SeekFlush = true;
    }
    // Wakes the video thread, which may be waiting on PictureChanged.
    state.PictureChanged.notify_all();
    PutFlushEverywhere(state, exact ? DropBefore(state, target) : std::numeric_limits<double>::quiet_NaN());
    if (state.VideoStream) player.FrameEvent.Reset();
  }
  // The end flags are reset whether or not the seek succeeded, so the end can be detected again.
  state.EofReported = false;
  state.Ended = false;
  state.EndStateSent = false;
  state.VideoEnded = false;
  state.AudioEnded = false;
  state.SeekRequest = false;
  player.SeekDone.Set();
  // With video, Seeking stays set here.
  if (!state.VideoStream) player.Seeking = false;
  if (state.Input->pb) state.Input->pb->eof_reached = 0;
}

bool QueuesFull(TPlaybackState& state) {
  const std::int64_t total = state.AudioQueue.Size() + state.VideoQueue.Size() + state.SubtitleQueue.Size();
  if (total > kMaxQueueBytes) return true;
  const bool audioNeeds = state.AudioStream && state.AudioQueue.Size() <= kAudioQueueBytes;
  const bool videoNeeds = state.VideoStream && state.VideoQueue.Count() <= kMinFrames;
  const bool subtitleNeeds = state.SubtitleStream && state.SubtitleQueue.Count() <= kMinFrames;
  // The queues count as full only when no open stream still needs data.
  return !audioNeeds && !videoNeeds && !subtitleNeeds;
}

void AtEndOfFile(TPlaybackState& state) {
  if (state.VideoStream) {
    // An empty packet lets the video decoder drain the pictures it still holds.
    TPacketPtr empty(ff::av_packet_alloc());
    if (empty) state.VideoQueue.Put(empty.get());
    state.Player.FrameEvent.Set();
  }
  // Called about every 10 ms while at the end. Ended is raised only after the decoders have
  // emptied every queue.
  std::this_thread::sleep_for(10ms);
  if (state.AudioQueue.Count() == 0 && state.VideoQueue.Count() == 0 && state.SubtitleQueue.Count() == 0)
    state.Ended = true;
}

// False when reading must stop until the player closes.
bool ReportReadError(TPlaybackState& state, int code) {
  TZIVozuzi& player = state.Player;
  if (state.VideoStream) player.FrameEvent.Set();
  // Logged once per end; a seek clears EofReported. Image sequences are not logged.
  if (!state.ImageSequence && !state.EofReported) {
    state.EofReported = true;
    if (code == AVERROR_EOF)
      GetLogger().LogFmt(&player, llInfo, "reach end of file: %s", state.FileName.c_str());
    else
      GetLogger().LogFmt(&player, llError, "error #%d while reading file: %s", code, state.FileName.c_str());
  }
  // An I/O error on the input stops reading; anything else is retried after 100 ms.
  if (state.Input->pb && state.Input->pb->error) return false;
  std::this_thread::sleep_for(100ms);
  return true;
}

void Route(TPlaybackState& state, AVPacket* packet) {
  if (packet->stream_index == state.AudioIndex)
    state.AudioQueue.Put(packet);
  else if (packet->stream_index == state.VideoIndex)
    state.VideoQueue.Put(packet);
  else if (packet->stream_index == state.SubtitleIndex)
    state.SubtitleQueue.Put(packet);
  else
    ff::av_packet_unref(packet);
}

void ReadLoop(TPlaybackState& state) {
  bool lastPaused = false;
  bool atEnd = false;
  TPacketPtr packet(ff::av_packet_alloc());
  while (!state.Abort && packet) {
    // Pause and play are passed to the demuxer only when the state changes.
    if (state.Paused != lastPaused) {
      lastPaused = state.Paused;
      if (lastPaused)
        state.ReadPauseResult = ff::av_read_pause(state.Input);
      else
        ff::av_read_play(state.Input);
    }
    // Seeks are handled before the fullness check, so full queues never delay them, and a seek
    // leaves the end state.
    if (state.SeekRequest) {
      HandleSeek(state);
      atEnd = false;
    }
    if (QueuesFull(state)) {
      std::this_thread::sleep_for(10ms);
      continue;
    }
    // atEnd is set by AVERROR_EOF. The I/O context's end mark also counts.
    if (atEnd || (state.Input->pb && ff::avio_feof(state.Input->pb))) {
      AtEndOfFile(state);
      continue;
    }
    state.Reading = true;
    const int code = ff::av_read_frame(state.Input, packet.get());
    state.Reading = false;
    // An abort during the blocking read ends the loop before the packet is used.
    if (state.Abort) break;
    if (code == AVERROR(EAGAIN)) {
      std::this_thread::sleep_for(10ms);
    } else if (code < 0) {
      atEnd = atEnd || code == AVERROR_EOF;
      if (!ReportReadError(state, code)) break;
    } else {
      Route(state, packet.get());
    }
  }
}

// The thread stays alive after reading ends, or after a failed open, until the player aborts, so
// closing always happens here.
void WaitForAbort(TPlaybackState& state) {
  while (!state.Abort) std::this_thread::sleep_for(100ms);
}

void CloseInput(TPlaybackState& state) {
  // Components are closed first, which joins their decoder threads, before the input their streams
  // belong to is freed.
  for (int index : {state.AudioIndex, state.VideoIndex, state.SubtitleIndex})
    if (index >= 0) CloseComponent(state, index);
  AVFormatContext* input = state.Input;
  state.Input = nullptr;
  if (state.PipeInput)
    ff::avformat_close_input(&input);
  else
    CloseInputUrl(input);
  // avformat_close_input leaves a caller-supplied I/O context open, so the pipe is closed
  // separately.
  ClosePipeInput(state.PipeInput);
}

}  // namespace

void ReadThreadMain(TPlaybackState& state) {
  // The comma runs NoteFileFacts only after a successful OpenInput; OpenStreams then decides the
  // result.
  const bool opened = OpenInput(state) && (NoteFileFacts(state), OpenStreams(state));
  if (opened) {
    state.OpenStatus = 1;
    ReadLoop(state);
  } else if (state.Input == nullptr && state.OpenStatus == 0) {
    state.OpenStatus = -1;
  }
  WaitForAbort(state);
  CloseInput(state);
  // −2 marks a failed open whose cleanup has finished.
  if (!opened) state.OpenStatus = -2;
}

}  // namespace quib
