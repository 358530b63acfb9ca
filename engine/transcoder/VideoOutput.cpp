// SPDX-License-Identifier: GPL-2.0-or-later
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
  // Hardware, bitstream and paletted formats have no per-pixel plane layout that moving a pointer
  // could crop, so they are refused.
  const AVPixFmtDescriptor* format = ff::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
  if (!format || (format->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL)))
    return false;
  // Several components can share one plane, as in packed formats; each plane pointer must move
  // only once.
  bool moved[4] = {};
  for (int c = 0; c < format->nb_components; ++c) {
    const AVComponentDescriptor& component = format->comp[c];
    if (moved[component.plane]) continue;
    // Components 1 and 2 of non-RGB formats are subsampled: in yuv420p, top 10 and left 8 move the
    // U and V planes by 10>>1 = 5 rows and 8>>1 = 4 columns.
    const bool chroma = (c == 1 || c == 2) && !(format->flags & AV_PIX_FMT_FLAG_RGB);
    const int rows = top >> (chroma ? format->log2_chroma_h : 0);
    const int columns = left >> (chroma ? format->log2_chroma_w : 0);
    // The byte offset is rows times the stride plus columns times the component step, counted in
    // ptrdiff_t so a large frame cannot wrap int: top 10 on a 1920-byte luma stride is 19200
    // bytes.
    frame->data[component.plane] += static_cast<std::ptrdiff_t>(rows) * frame->linesize[component.plane] +
                                    static_cast<std::ptrdiff_t>(columns) * component.step;
    moved[component.plane] = true;
  }
  return true;
}

// Scales a band to the new size and clears the low bit so it stays even: band 10 of 480 at size
// 720 gives 15, stored as 14. With no initial size the band is kept.
int EvenBand(std::int64_t size, int initialBand, int initialSize) {
  return initialSize ? static_cast<int>(size * initialBand / initialSize) & ~1 : initialBand;
}

}  // namespace

// Deinterlacing and the frame hooks. The hooks change a picture of the run's
// own (the deinterlaced one, or a copy of the decoded one), never the
// decoder's, which may still be a reference of the decoder.
AVFrame* TTranscodeRun::PreProcessVideoFrame(TInputStream& ist, AVFrame* frame) {
  // Counts every decoded picture that reaches this point, including those returned unchanged.
  ++Job.Counters.VideoFrameCount;
  const std::int64_t pts = ist.Pts;
  const bool hooks = Job.OnCustomHook || Settings.UsingVhook;
  // Without deinterlacing or hooks nothing is allocated and the decoder's frame goes on as it is.
  if (!Settings.Deinterlace && !hooks) return frame;
  // HookFrame is allocated once and reused; the unref below drops the previous picture's buffers
  // before it is filled again.
  if (!HookFrame) HookFrame.reset(ff::av_frame_alloc());
  const auto noMemory = [&] {
    GetLogger().Log(&Job, llError, "hook buf malloc error.");
    return frame;
  };
  if (!HookFrame) return noMemory();
  ff::av_frame_unref(HookFrame.get());
  // When deinterlacing fails it has already been logged; the frame then takes the else path,
  // copied for the hooks or passed on undeinterlaced.
  if (Settings.Deinterlace && Deinterlace(frame)) {
    // The filter's output may share buffers with the filter; hooks must write into a picture of
    // the run's own.
    if (hooks && ff::av_frame_make_writable(HookFrame.get()) < 0) return noMemory();
  } else {
    if (!hooks) return frame;
    if (!HookBuffer.Copy(frame, HookFrame.get())) return noMemory();
  }
  // A custom hook takes precedence: plugin hooks run only when none is set.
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
    // "pp=lb" with the input's own pixel format, so later steps see the decoder's format.
    if (Deinterlacer->Configure(input, "pp=lb", input.PixelFormat, "", error) < 0) {
      Deinterlacer.reset();
      GetLogger().Log(&Job, llError, "Cannot deinterlace: " + error);
    }
  }
  // A Pull that yields no picture counts as a failure too.
  if (Deinterlacer && Deinterlacer->Push(frame) >= 0 && Deinterlacer->Pull(HookFrame.get())) return true;
  GetLogger().Log(&Job, llError, "Deinterlacing failed.");
  return false;
}

// The hooks get the four plane pointers and strides of picture itself, so they write straight into
// it.
void TTranscodeRun::PluginHooks(AVFrame* picture, std::int64_t pts) {
  QuibHookPicture planes;
  for (int plane = 0; plane < 4; ++plane) {
    planes.data[plane] = picture->data[plane];
    planes.linesize[plane] = picture->linesize[plane];
  }
  FrameHookProcess(Job.FrameHooks, planes, picture->format, picture->width, picture->height, pts);
}

// Without a filter graph the frame goes straight to DoVideoOut, which crops and scales; with one,
// the frame is pushed and every picture the graph has ready is encoded. A null frame only drains
// the graph, as RebuildFilters uses it.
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
  if (frame && InputSizeChanged(out, *frame)) RebuildFilters(ost, ist, *frame);
  if (frame) {
    const std::int64_t decoded = frame->pts;
    // The graph's input time base is 1/AV_TIME_BASE, so it gets ist.Pts; the decoder's pts is put
    // back so the caller's frame is unchanged.
    frame->pts = ist.Pts;
    const int pushed = out.Filters->Push(frame);
    frame->pts = decoded;
    if (pushed < 0) {
      FailOrSkip("Error while filtering");
      return;
    }
  }
  while (out.Filters->Pull(out.Filtered.get())) {
    // Later steps see the filtered picture's pts; a picture without one keeps the previous value.
    if (out.Filtered->pts != AV_NOPTS_VALUE) ist.Pts = out.Filtered->pts;
    encode(out.Filtered.get());
    ff::av_frame_unref(out.Filtered.get());
  }
}

void TTranscodeRun::DoVideoOut(TOutputStreamState& ost, AVFrame* picture, int& frameSize) {
  TStreamEncoding& out = *ost.Out;
  frameSize = 0;
  // Zero or less means dropped or past the frame limit.
  const std::int64_t frames = SyncVideo(ost);
  if (frames <= 0) return;
  // With a filter graph, crop and scale are already done by it.
  AVFrame* toEncode = out.Filters ? picture : CropAndScale(ost, picture);
  if (!toEncode) return;
  const int quality =
      Settings.SameQuality ? InputStreams[ost.SourceIndex]->Quality : static_cast<int>(std::lround(out.Setup->Quality));
  for (std::int64_t i = 0; i < frames && !Job.BreakRequested; ++i) {
    Job.PauseGate.Pass();
    // Each copy takes a fresh reference to the same buffers, since the unref below releases it.
    if (ff::av_frame_ref(out.EncodeFrame.get(), toEncode) < 0) throw FFmpegException("av_mallocz fail");
    AVFrame* frame = out.EncodeFrame.get();
    SetEncodeFields(*frame, *picture, quality);
    // Copies get consecutive ticks: SyncOpts 100 with 3 frames encodes pts 100, 101, 102 and
    // leaves 103.
    frame->pts = out.SyncOpts;
    frameSize += Encode(out, frame);
    if (Job.PreviewFlags() != 0) Job.PreviewFrame(frame, out.Encoder);
    ff::av_frame_unref(frame);
    ++out.SyncOpts;
    ++out.FrameNumber;
  }
}

// How many times the picture is encoded (0: dropped), counted as duplicates
// and drops and held to the stream's frame limit.
std::int64_t TTranscodeRun::SyncVideo(TOutputStreamState& ost) {
  TStreamEncoding& out = *ost.Out;
  TRunCounters& counters = Job.Counters;
  // Input seconds over the encoder's tick length give ticks: 2.0 s at a 1/25 time base is 50.
  const TVideoSync sync =
      DecideVideoSync({Settings.VideoSyncMethod, (out.File->Context->oformat->flags & AVFMT_VARIABLE_FPS) != 0,
                       SyncInputSeconds(ost) / av_q2d(out.Encoder->time_base), out.SyncOpts});
  out.SyncOpts = sync.OutputTicks;
  if (sync.Frames == 0) {
    ++counters.FramesDrop;
    counters.DupDropPending = true;
    if (Settings.Verbose > 2) GetLogger().Log(&Job, llVerbose, "*** drop!");
  } else if (sync.Frames > 1) {
    // Duplicates and drops are counted before the frame limit below cuts the count.
    counters.FramesDup += static_cast<int>(sync.Frames - 1);
    counters.DupDropPending = true;
    if (Settings.Verbose > 2) GetLogger().LogFmt(&Job, llVerbose, "*** %d dup!", static_cast<int>(sync.Frames - 1));
  }
  // With limit 100, 98 frames written and 3 decided, 2 are encoded; once past the limit the result
  // is zero or negative and DoVideoOut encodes nothing.
  return std::min<std::int64_t>(sync.Frames, Settings.MaxFrames[flVideo] - static_cast<std::int64_t>(out.FrameNumber));
}

// The fields the encoder takes from the frame beside the picture itself.
void TTranscodeRun::SetEncodeFields(AVFrame& frame, const AVFrame& picture, int quality) {
  // top_field_first is set only when the video codec defaults ask for interlaced DCT or motion
  // estimation; TopFieldFirst -1 takes the picture's own.
  const bool interlacedCoding = Job.LibraryOptions.CodecDefaults(AVMEDIA_TYPE_VIDEO)->flags &
                                (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME);
  frame.interlaced_frame = picture.interlaced_frame;
  if (interlacedCoding)
    frame.top_field_first = Settings.TopFieldFirst != -1 ? Settings.TopFieldFirst : picture.top_field_first;
  frame.quality = quality;
  // With MeThreshold 0 the encoder chooses the picture type; otherwise the type the reference
  // carried from the input picture stays.
  if (!Settings.MeThreshold) frame.pict_type = AV_PICTURE_TYPE_NONE;
}

AVFrame* TTranscodeRun::CropAndScale(TOutputStreamState& ost, AVFrame* picture) {
  TStreamEncoding& out = *ost.Out;
  const auto format = static_cast<AVPixelFormat>(picture->format);
  if (InputSizeChanged(out, *picture)) {
    TakeNewInputSize(ost, *picture);
    // The new bands are applied through the scaler from now on, even when the new size matches the
    // encoder's.
    out.VideoResample = true;  // the encoder keeps its size and format: scale from now on
    RebuildScaler(out, out.ResampleWidth, out.ResampleHeight, format);
  }
  const int width = out.ResampleWidth, height = out.ResampleHeight;

  if (!out.VideoCrop && !out.VideoResample) return picture;
  if (!out.Cropped) out.Cropped.reset(ff::av_frame_alloc());
  if (!out.Cropped) throw FFmpegException("av_mallocz fail");
  ff::av_frame_unref(out.Cropped.get());
  // Cropped references the picture's buffers and CropPlanes moves only its own pointers, so the
  // decoder's picture is not changed.
  if (ff::av_frame_ref(out.Cropped.get(), picture) < 0) throw FFmpegException("av_mallocz fail");
  if (out.VideoCrop && !CropPlanes(out.Cropped.get(), out.TopBand, out.LeftBand)) {
    ff::av_frame_unref(out.Cropped.get());
    FailOrSkip("error cropping picture");
    return nullptr;
  }
  out.Cropped->width = width;
  out.Cropped->height = height;
  if (!out.VideoResample) return out.Cropped.get();
  // The encoder may still hold a reference to PictTmp from the last frame; making it writable
  // gives it a buffer of its own first.
  if (ff::av_frame_make_writable(out.PictTmp.get()) < 0) throw FFmpegException("Cannot allocate temp picture, check pix fmt");
  ff::sws_scale(out.Scaler.get(), out.Cropped->data, out.Cropped->linesize, 0, height, out.PictTmp->data,
                out.PictTmp->linesize);
  // pts and the other properties come from the uncropped picture, not from Cropped.
  ff::av_frame_copy_props(out.PictTmp.get(), picture);
  ff::av_frame_unref(out.Cropped.get());
  return out.PictTmp.get();
}

bool TTranscodeRun::InputSizeChanged(const TStreamEncoding& out, const AVFrame& picture) const {
  if (out.Filters)
    return picture.width != out.FilterInput.Width || picture.height != out.FilterInput.Height ||
           picture.format != out.FilterInput.PixelFormat;
  // Without filters the cropped size is compared: 720 wide with left and right bands 8 gives 704,
  // checked against ResampleWidth.
  return picture.width - out.LeftBand - out.RightBand != out.ResampleWidth ||
         picture.height - out.TopBand - out.BottomBand != out.ResampleHeight || picture.format != out.ResamplePixFmt;
}

// Says the new size and scales the crop bands to it.
void TTranscodeRun::TakeNewInputSize(TOutputStreamState& ost, const AVFrame& picture) {
  TStreamEncoding& out = *ost.Out;
  const auto format = static_cast<AVPixelFormat>(picture.format);
  const TInputStream& source = *InputStreams[ost.SourceIndex];
  // The size logged is the new picture less the old bands, before they are rescaled below.
  GetLogger().LogFmt(&Job, llQuiet, "Input Stream #%d.%d frame size changed to %dx%d, %s", source.FileIndex,
                     source.Index, picture.width - out.LeftBand - out.RightBand,
                     picture.height - out.TopBand - out.BottomBand, ff::av_get_pix_fmt_name(format));
  out.TopBand = EvenBand(picture.height, out.InitialTopBand, out.InitialHeight);
  out.BottomBand = EvenBand(picture.height, out.InitialBottomBand, out.InitialHeight);
  out.LeftBand = EvenBand(picture.width, out.InitialLeftBand, out.InitialWidth);
  out.RightBand = EvenBand(picture.width, out.InitialRightBand, out.InitialWidth);
  out.ResampleWidth = picture.width - out.LeftBand - out.RightBand;
  out.ResampleHeight = picture.height - out.TopBand - out.BottomBand;
  out.ResamplePixFmt = format;
}

// The pictures the filters hold are written first; the new filters scale
// to the encoder's size whatever the user's filters make of the new size.
void TTranscodeRun::RebuildFilters(TOutputStreamState& ost, TInputStream& ist, const AVFrame& picture) {
  TStreamEncoding& out = *ost.Out;
  const std::int64_t pts = ist.Pts;  // the held pictures move it
  // Pushing the end drains the old graph through VideoOut, so the pictures it holds are encoded at
  // the old size before it is replaced.
  if (out.Filters->Push(nullptr) >= 0) VideoOut(ost, ist, nullptr);
  ist.Pts = pts;
  TakeNewInputSize(ost, picture);
  const TFrameFilterInput input{picture.width, picture.height, static_cast<AVPixelFormat>(picture.format),
                                AVRational{1, AV_TIME_BASE}, picture.sample_aspect_ratio};
  BuildFilters(out, input);
  const AVFilterLink* link = out.Filters->OutputLink();
  // Rebuilt with a scale filter appended when the user's filters give another size than the
  // encoder was opened with.
  if (link->w != out.Encoder->width || link->h != out.Encoder->height)
    BuildFilters(out, input, Format("scale=%d:%d", out.Encoder->width, out.Encoder->height));
}

void TTranscodeRun::RebuildScaler(TStreamEncoding& out, int width, int height, AVPixelFormat format) {
  const AVCodecContext* encoder = out.Encoder;
  // The scaler flags are read again from the library options at each rebuild.
  Settings.SwsFlags = Job.LibraryOptions.ScalerFlags();
  out.Scaler.reset(ff::sws_getContext(width, height, format, encoder->width, encoder->height, encoder->pix_fmt,
                                      Settings.SwsFlags, nullptr, nullptr, nullptr));
  if (!out.Scaler) throw FFmpegException("Cannot get resampling context");
  // The encoder's size and format do not change, so a PictTmp already in its format with a buffer
  // is kept.
  if (out.PictTmp && out.PictTmp->format == encoder->pix_fmt && out.PictTmp->data[0]) return;
  out.PictTmp.reset(ff::av_frame_alloc());
  if (!out.PictTmp) throw FFmpegException("Cannot allocate temp picture, check pix fmt");
  out.PictTmp->format = encoder->pix_fmt;
  out.PictTmp->width = encoder->width;
  out.PictTmp->height = encoder->height;
  if (ff::av_frame_get_buffer(out.PictTmp.get(), 0) < 0) throw FFmpegException("Cannot allocate temp picture, check pix fmt");
}

}  // namespace quib
