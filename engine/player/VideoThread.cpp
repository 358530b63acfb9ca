// SPDX-License-Identifier: GPL-2.0-or-later
// The video thread: decodes pictures, filters them to planar YUV 4:2:0,
// runs the hook, blends subtitles, and queues them with the time they are due.

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <thread>

#include "engine/player/Playback.h"
#include "engine/player/VideoFilter.h"
#include "engine/player/ZIVozuzi.h"
#include "engine/runtime/AvCodecApi.h"

namespace quib {

namespace {

using namespace std::chrono_literals;
// At most this many pictures wait for display; QueuePicture blocks while the queue is full.
constexpr int kPictureQueueSize = 2;

class TVideoWorker {
public:
  explicit TVideoWorker(TPlaybackState& state)
      : S(state), Decoded(ff::av_frame_alloc()), Filtered(ff::av_frame_alloc()) {}

  void Run();

private:
  void WaitWhilePaused();
  int NextPicture();
  void Flush(double dropBefore);
  std::int64_t ChoosePts(const AVFrame& frame);
  bool Deliver();
  bool QueuePicture(double pts);
  double FrameDuration() const;

  TPlaybackState& S;
  TFramePtr Decoded, Filtered;
  TVideoFilter Filter;
  // INT64_MIN makes the first timestamp after a flush never count as a fault.
  std::int64_t LastPts = INT64_MIN, LastDts = INT64_MIN;
  std::int64_t PtsFaults = 0, DtsFaults = 0;
  // Time in seconds before which pictures are dropped after a seek; -1 means none.
  double DropBefore = -1;
  bool FirstAfterFlush = false;
};

// Sleeps in 10 ms steps and leaves on unpause, abort, a paused seek whose request is already
// taken, a preroll or a pending step.
void TVideoWorker::WaitWhilePaused() {
  // A seek while paused runs the thread once the read thread has flushed the queue.
  while (S.Paused && !S.Abort && !(S.PausedSeek && !S.SeekRequest) && S.Preroll == 0 && !S.StepPending) std::this_thread::sleep_for(10ms);
}

void TVideoWorker::Flush(double dropBefore) {
  ff::avcodec_flush_buffers(S.VideoDecoder.get());
  // A new filter drops the old graph, so the next Push builds one for the frames after the flush.
  Filter = TVideoFilter();
  {
    std::lock_guard guard(S.PictureLock);
    S.Pictures.clear();
    S.FrameLastPts = std::nan("");
    S.FrameLastDelay = 0;
    S.FrameTimer = WallClock();
    // SkipFrames 1 lets NextPicture deliver every decoded picture.
    S.SkipFrames = 1;
    S.PictureChanged.notify_all();
  }
  {
    std::lock_guard guard(S.ClockLock);
    S.CurrentPosition = -1;
  }
  LastPts = LastDts = INT64_MIN;
  S.SkipIndex = 0;
  S.VideoEnded = false;
  FirstAfterFlush = true;
  DropBefore = std::isnan(dropBefore) ? -1 : dropBefore;
}

// Example with reorder -1: pts 3, 1, 2 and dts 1, 2, 3 give PtsFaults 1 (1 <= 3) and DtsFaults 0,
// so the dts is chosen.
std::int64_t TVideoWorker::ChoosePts(const AVFrame& frame) {
  const std::int64_t reordered = frame.pts, dts = frame.pkt_dts;
  if (dts != AV_NOPTS_VALUE) {
    DtsFaults += dts <= LastDts;
    LastDts = dts;
  }
  if (reordered != AV_NOPTS_VALUE) {
    PtsFaults += reordered <= LastPts;
    LastPts = reordered;
  }
  const int reorder = S.Settings.DecoderReorder;
  const bool useReordered =
      reorder == 1 || (reorder == -1 && PtsFaults <= DtsFaults) || dts == AV_NOPTS_VALUE;
  // When the chosen pts is missing, the dts is returned, which may itself be AV_NOPTS_VALUE.
  if (useReordered && reordered != AV_NOPTS_VALUE) return reordered;
  return dts;
}

// 1 a picture in Decoded, -1 aborted.
int TVideoWorker::NextPicture() {
  AVCodecContext* decoder = S.VideoDecoder.get();
  for (;;) {
    const int code = ff::avcodec_receive_frame(decoder, Decoded.get());
    if (code >= 0) {
      Decoded->pts = ChoosePts(*Decoded);
      double skipFrames;
      {
        std::lock_guard guard(S.PictureLock);
        skipFrames = S.SkipFrames;
      }
      S.SkipIndex += 1;
      // Example with SkipFrames 1.5: the index goes 1 (drop), 2 (keep, index 0.5), 1.5 (keep,
      // index 0), so 2 of 3 pictures pass. The max keeps a SkipFrames below 1 from letting the
      // index grow.
      if (S.SkipIndex >= skipFrames) {
        S.SkipIndex -= std::max(1.0, skipFrames);
        return 1;
      }
      ff::av_frame_unref(Decoded.get());
      ++S.Player.Dropped;
      continue;
    }
    // Any failure to receive, EOF included, leads to reading the next packet.
    if (code == AVERROR_EOF) S.VideoEnded = true;
    TQueuedPacket item;
    if (S.VideoQueue.Get(item, true) < 0) return -1;
    if (item.Flush) {
      Flush(item.DropBefore);
    } else if (item.Packet->size == 0 && !item.Packet->data) {
      if (!S.VideoEnded) ff::avcodec_send_packet(decoder, nullptr);
    } else {
      ff::avcodec_send_packet(decoder, item.Packet.get());
    }
  }
}

double TVideoWorker::FrameDuration() const {
  const AVRational rate = S.VideoStream->avg_frame_rate.num > 0 ? S.VideoStream->avg_frame_rate
                                                               : S.VideoStream->r_frame_rate;
  // Example: 25/1 gives 0.04 s. A stream without a usable rate also gets 0.04 s.
  return rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 0.04;
}

bool TVideoWorker::QueuePicture(double pts) {
  TZIVozuzi& player = S.Player;
  // The hook and subtitle blending run before PictureLock is taken, so the display side is not
  // held up by them.
  if (player.Hook && player.OnHook && !player.HooksSilenced()) player.RunHook(*Filtered, pts, S);
  BlendDueSubtitle(S, *Filtered, pts);
  std::unique_lock guard(S.PictureLock);
  // A full queue with no refresh pending lowers SkipFrames by 5%, down to 0.95, so fewer pictures
  // are dropped.
  if (static_cast<int>(S.Pictures.size()) >= kPictureQueueSize && !S.RefreshPending)
    S.SkipFrames = std::max(0.95, S.SkipFrames * 0.95);
  // A seek under way makes this picture stale: no need to wait for room.
  S.PictureChanged.wait(guard, [this] {
    return static_cast<int>(S.Pictures.size()) < kPictureQueueSize || S.Abort || S.VideoQueue.Aborted() ||
           S.SeekFlush;
  });
  if (S.Abort || S.VideoQueue.Aborted()) return false;
  // The wait ended because of a seek flush while the queue is still full: the picture is dropped
  // and the thread goes on.
  if (static_cast<int>(S.Pictures.size()) >= kPictureQueueSize) {
    ff::av_frame_unref(Filtered.get());
    return true;
  }
  const bool syncToMaster =
      MasterClockKind(S.Settings.SyncMaster, S.AudioStream != nullptr, true) != ckVideo;
  const double diff = VideoClock(S) - MasterClock(S);
  // FrameLastPts is NaN after a flush, so the first picture counts as following with no gap.
  const double sinceLast = std::isnan(S.FrameLastPts) ? 0 : pts - S.FrameLastPts;
  const TFrameDelay delay = FrameDelay(sinceLast, S.FrameLastDelay, diff, syncToMaster);
  S.FrameLastDelay = delay.LastDelay;
  S.FrameLastPts = pts;
  // The picture's target time is the running FrameTimer advanced by the computed delay.
  S.FrameTimer += delay.Delay;
  TQueuedPicture picture;
  picture.Frame.reset(ff::av_frame_alloc());
  if (!picture.Frame) return false;
  ff::av_frame_move_ref(picture.Frame.get(), Filtered.get());
  picture.Pts = pts;
  picture.Target = S.FrameTimer;
  picture.Position = picture.Frame->pkt_pos;
  S.Pictures.push_back(std::move(picture));
  return true;
}

// Queues the filtered picture; false when the thread must end.
bool TVideoWorker::Deliver() {
  // Example: at 25 fps with repeat_pict 1 the duration is 0.04 * 1.5 = 0.06 s.
  const double duration = FrameDuration() * (1 + Filtered->repeat_pict / 2.0);
  // A picture without time continues the clock; a time of 0 is a real one.
  double pts = S.VideoClock;
  if (Filtered->pts != AV_NOPTS_VALUE) S.VideoClock = pts = Filtered->pts * av_q2d(S.VideoStream->time_base);
  S.VideoClock += duration;
  if (DropBefore >= 0) {
    // Example: with DropBefore 10.0, a picture at 9.96 lasting 0.04 ends within the 1e-6 tolerance
    // and is dropped. The next one, at 10.0, is kept and clears DropBefore.
    if (pts + duration <= DropBefore + 1e-6) {
      ff::av_frame_unref(Filtered.get());
      return true;
    }
    DropBefore = -1;
  }
  // Only the first picture after a flush that a seek caused counts here.
  const bool firstAfterSeek = FirstAfterFlush && S.SeekFlush;
  FirstAfterFlush = false;
  // After a paused seek or in the first preroll stage, the picture is marked to be shown while
  // paused, once it is queued.
  const bool showNow = (firstAfterSeek && S.PausedSeek) || S.Preroll == 1;
  if (firstAfterSeek) S.SeekFlush = false;
  if (!QueuePicture(pts)) return false;
  if (showNow) {
    std::lock_guard guard(S.PictureLock);
    S.ShowWhilePaused = true;
  }
  if (firstAfterSeek) S.PausedSeek = false;
  TZIVozuzi& player = S.Player;
  player.FrameEvent.Set();
  S.EndStateSent = false;
  if (!S.SeekRequest) player.Seeking = false;
  // Preroll goes from 1 to 2 to 0 over two delivered pictures, and PrerollDone is set at the end.
  if (S.Preroll == 1) {
    S.Preroll = 2;
  } else if (S.Preroll == 2) {
    S.Preroll = 0;
    S.PrerollDone = true;
  }
  return true;
}

void TVideoWorker::Run() {
  if (!Decoded || !Filtered) return;
  while (!S.Abort) {
    WaitWhilePaused();
    if (NextPicture() < 0) return;
    // A frame the filter cannot take is dropped, and decoding goes on.
    if (!Filter.Push(Decoded.get(), S.VideoStream->time_base, S.VideoStream->sample_aspect_ratio)) {
      ff::av_frame_unref(Decoded.get());
      continue;
    }
    int pulled;
    while ((pulled = Filter.Pull(Filtered.get())) > 0)
      if (!Deliver()) return;
    // A negative Pull ends the thread; 0 just means more input is needed.
    if (pulled < 0) return;
  }
}

}  // namespace

void VideoThreadMain(TPlaybackState& state) { TVideoWorker(state).Run(); }

}  // namespace quib
