// The video path of a run: pre-processing, filters or crop and scale, the
// frame-rate sync that duplicates or drops frames, and encoding.

#include <cmath>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/SwScaleApi.h"
#include "engine/runtime/TextFormat.h"
#include "engine/transcoder/SyncDecisions.h"
#include "engine/transcoder/TranscodeRun.h"

namespace quib {
namespace {

// Moves a frame's plane pointers past the crop bands; false for pixel formats
// whose planes cannot be cropped that way.
bool CropPlanes(AVFrame* frame, int top, int left) {
  const AVPixFmtDescriptor* format = ff::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
  if (!format || (format->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL)))
    return false;
  bool moved[4] = {};
  for (int c = 0; c < format->nb_components; ++c) {
    const AVComponentDescriptor& component = format->comp[c];
    if (moved[component.plane]) continue;
    const bool chroma = (c == 1 || c == 2) && !(format->flags & AV_PIX_FMT_FLAG_RGB);
    const int rows = top >> (chroma ? format->log2_chroma_h : 0);
    const int columns = left >> (chroma ? format->log2_chroma_w : 0);
    frame->data[component.plane] += static_cast<std::ptrdiff_t>(rows) * frame->linesize[component.plane] +
                                    static_cast<std::ptrdiff_t>(columns) * component.step;
    moved[component.plane] = true;
  }
  return true;
}

int EvenBand(std::int64_t size, int initialBand, int initialSize) {
  return initialSize ? static_cast<int>(size * initialBand / initialSize) & ~1 : initialBand;
}

}  // namespace

// Deinterlacing and the frame hooks. The hooks change a picture of the run's
// own (the deinterlaced one, or a copy of the decoded one), never the
// decoder's, which may still be a reference of the decoder.
AVFrame* TTranscodeRun::PreProcessVideoFrame(TInputStream& ist, AVFrame* frame) {
  ++Job.Counters.VideoFrameCount;
  const std::int64_t pts = ist.Pts;
  const bool hooks = Job.OnCustomHook || Settings.UsingVhook;
  if (!Settings.Deinterlace && !hooks) return frame;
  if (!HookFrame) HookFrame.reset(ff::av_frame_alloc());
  const auto noMemory = [&] {
    GetLogger().Log(&Job, llError, "hook buf malloc error.");
    return frame;
  };
  if (!HookFrame) return noMemory();
  ff::av_frame_unref(HookFrame.get());
  if (Settings.Deinterlace && Deinterlace(frame)) {
    if (hooks && ff::av_frame_make_writable(HookFrame.get()) < 0) return noMemory();
  } else {
    if (!hooks) return frame;
    if (!HookBuffer.Copy(frame, HookFrame.get())) return noMemory();
  }
  if (Job.OnCustomHook)
    CustomHook(HookFrame.get(), pts);
  else if (Settings.UsingVhook)
    PluginHooks(HookFrame.get(), pts);
  return HookFrame.get();
}

// Deinterlaces frame into HookFrame.get(); false, logged, when that fails.
bool TTranscodeRun::Deinterlace(AVFrame* frame) {
  const TFrameFilterInput input{frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                AVRational{1, AV_TIME_BASE}, frame->sample_aspect_ratio};
  // Built once per picture format; a build that fails is said once, not tried per frame.
  const bool changed = DeinterlacerInput.Width != input.Width || DeinterlacerInput.Height != input.Height ||
                       DeinterlacerInput.PixelFormat != input.PixelFormat;
  if (changed) {
    std::string error;
    Deinterlacer = std::make_unique<TFrameFilter>();
    DeinterlacerInput = input;
    if (Deinterlacer->Configure(input, "pp=lb", input.PixelFormat, "", error) < 0) {
      Deinterlacer.reset();
      GetLogger().Log(&Job, llError, "Cannot deinterlace: " + error);
    }
  }
  if (Deinterlacer && Deinterlacer->Push(frame) >= 0 && Deinterlacer->Pull(HookFrame.get())) return true;
  GetLogger().Log(&Job, llError, "Deinterlacing failed.");
  return false;
}

void TTranscodeRun::PluginHooks(AVFrame* picture, std::int64_t pts) {
  QuibHookPicture planes;
  for (int plane = 0; plane < 4; ++plane) {
    planes.data[plane] = picture->data[plane];
    planes.linesize[plane] = picture->linesize[plane];
  }
  FrameHookProcess(Job.FrameHooks, planes, picture->format, picture->width, picture->height, pts);
}

void TTranscodeRun::VideoOut(TOutputStreamState& ost, TInputStream& ist, AVFrame* frame) {
  TStreamEncoding& out = *ost.Out;
  const auto encode = [&](AVFrame* picture) {
    int frameSize = 0;
    DoVideoOut(ost, picture, frameSize);
    if (frameSize > 0 && !Settings.VStatsFileName.empty()) DoVideoStats(out, frameSize);
  };
  if (!out.Filters) {
    encode(frame);
    return;
  }
  if (frame) {
    const std::int64_t decoded = frame->pts;
    frame->pts = ist.Pts;
    const int pushed = out.Filters->Push(frame);
    frame->pts = decoded;
    if (pushed < 0) {
      FailOrSkip("Error while filtering");
      return;
    }
  }
  while (out.Filters->Pull(out.Filtered.get())) {
    if (out.Filtered->pts != AV_NOPTS_VALUE) ist.Pts = out.Filtered->pts;
    encode(out.Filtered.get());
    ff::av_frame_unref(out.Filtered.get());
  }
}

void TTranscodeRun::DoVideoOut(TOutputStreamState& ost, AVFrame* picture, int& frameSize) {
  TStreamEncoding& out = *ost.Out;
  AVCodecContext* encoder = out.Encoder;
  TRunCounters& counters = Job.Counters;
  frameSize = 0;
  const TVideoSync sync =
      DecideVideoSync({Settings.VideoSyncMethod, (out.File->Context->oformat->flags & AVFMT_VARIABLE_FPS) != 0,
                       SyncInputSeconds(ost) / av_q2d(encoder->time_base), out.SyncOpts});
  out.SyncOpts = sync.OutputTicks;
  std::int64_t frames = sync.Frames;
  if (frames == 0) {
    ++counters.FramesDrop;
    counters.DupDropPending = true;
    if (Settings.Verbose > 2) GetLogger().Log(&Job, llVerbose, "*** drop!");
  } else if (frames > 1) {
    counters.FramesDup += static_cast<int>(frames - 1);
    counters.DupDropPending = true;
    if (Settings.Verbose > 2) GetLogger().LogFmt(&Job, llVerbose, "*** %d dup!", static_cast<int>(frames - 1));
  }
  frames = std::min<std::int64_t>(frames, Settings.MaxFrames[flVideo] - static_cast<std::int64_t>(out.FrameNumber));
  if (frames <= 0) return;
  AVFrame* toEncode = out.Filters ? picture : CropAndScale(ost, picture);
  if (!toEncode) return;

  const TInputStream& source = *InputStreams[ost.SourceIndex];
  const bool interlacedCoding =
      Job.LibraryOptions.CodecDefaults(AVMEDIA_TYPE_VIDEO)->flags & (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME);
  for (std::int64_t i = 0; i < frames && !Job.BreakRequested; ++i) {
    Job.PauseGate.Pass();
    if (ff::av_frame_ref(out.EncodeFrame.get(), toEncode) < 0) throw FFmpegException("av_mallocz fail");
    AVFrame* frame = out.EncodeFrame.get();
    frame->interlaced_frame = picture->interlaced_frame;
    if (interlacedCoding)
      frame->top_field_first = Settings.TopFieldFirst != -1 ? Settings.TopFieldFirst : picture->top_field_first;
    frame->quality = Settings.SameQuality ? source.Quality : static_cast<int>(std::lround(out.Setup->Quality));
    if (!Settings.MeThreshold) frame->pict_type = AV_PICTURE_TYPE_NONE;
    frame->pts = out.SyncOpts;
    frameSize += Encode(out, frame);
    if (Job.PreviewFlags() != 0) Job.PreviewFrame(frame, encoder);
    ff::av_frame_unref(frame);
    ++out.SyncOpts;
    ++out.FrameNumber;
  }
}

AVFrame* TTranscodeRun::CropAndScale(TOutputStreamState& ost, AVFrame* picture) {
  TStreamEncoding& out = *ost.Out;
  const auto format = static_cast<AVPixelFormat>(picture->format);
  int width = picture->width - out.LeftBand - out.RightBand;
  int height = picture->height - out.TopBand - out.BottomBand;
  if (width != out.ResampleWidth || height != out.ResampleHeight || format != out.ResamplePixFmt) {
    const TInputStream& source = *InputStreams[ost.SourceIndex];
    GetLogger().LogFmt(&Job, llQuiet, "Input Stream #%d.%d frame size changed to %dx%d, %s", source.FileIndex,
                       source.Index, width, height, ff::av_get_pix_fmt_name(format));
    out.TopBand = EvenBand(picture->height, out.InitialTopBand, out.InitialHeight);
    out.BottomBand = EvenBand(picture->height, out.InitialBottomBand, out.InitialHeight);
    out.LeftBand = EvenBand(picture->width, out.InitialLeftBand, out.InitialWidth);
    out.RightBand = EvenBand(picture->width, out.InitialRightBand, out.InitialWidth);
    width = picture->width - out.LeftBand - out.RightBand;
    height = picture->height - out.TopBand - out.BottomBand;
    out.ResampleWidth = width;
    out.ResampleHeight = height;
    out.ResamplePixFmt = format;
    out.VideoResample = true;  // the encoder keeps its size and format: scale from now on
    RebuildScaler(out, width, height, format);
  }

  if (!out.VideoCrop && !out.VideoResample) return picture;
  if (!out.Cropped) out.Cropped.reset(ff::av_frame_alloc());
  if (!out.Cropped) throw FFmpegException("av_mallocz fail");
  ff::av_frame_unref(out.Cropped.get());
  if (ff::av_frame_ref(out.Cropped.get(), picture) < 0) throw FFmpegException("av_mallocz fail");
  if (out.VideoCrop && !CropPlanes(out.Cropped.get(), out.TopBand, out.LeftBand)) {
    ff::av_frame_unref(out.Cropped.get());
    FailOrSkip("error cropping picture");
    return nullptr;
  }
  out.Cropped->width = width;
  out.Cropped->height = height;
  if (!out.VideoResample) return out.Cropped.get();
  if (ff::av_frame_make_writable(out.PictTmp.get()) < 0) throw FFmpegException("Cannot allocate temp picture, check pix fmt");
  ff::sws_scale(out.Scaler.get(), out.Cropped->data, out.Cropped->linesize, 0, height, out.PictTmp->data,
                out.PictTmp->linesize);
  ff::av_frame_copy_props(out.PictTmp.get(), picture);
  ff::av_frame_unref(out.Cropped.get());
  return out.PictTmp.get();
}

void TTranscodeRun::RebuildScaler(TStreamEncoding& out, int width, int height, AVPixelFormat format) {
  const AVCodecContext* encoder = out.Encoder;
  Settings.SwsFlags = Job.LibraryOptions.ScalerFlags();
  out.Scaler.reset(ff::sws_getContext(width, height, format, encoder->width, encoder->height, encoder->pix_fmt,
                                      Settings.SwsFlags, nullptr, nullptr, nullptr));
  if (!out.Scaler) throw FFmpegException("Cannot get resampling context");
  if (out.PictTmp && out.PictTmp->format == encoder->pix_fmt && out.PictTmp->data[0]) return;
  out.PictTmp.reset(ff::av_frame_alloc());
  if (!out.PictTmp) throw FFmpegException("Cannot allocate temp picture, check pix fmt");
  out.PictTmp->format = encoder->pix_fmt;
  out.PictTmp->width = encoder->width;
  out.PictTmp->height = encoder->height;
  if (ff::av_frame_get_buffer(out.PictTmp.get(), 0) < 0) throw FFmpegException("Cannot allocate temp picture, check pix fmt");
}

}  // namespace quib
