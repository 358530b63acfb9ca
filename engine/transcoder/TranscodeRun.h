// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One run of a job: the tables it builds from the job's open files, the
// main loop that reads, decodes, converts, encodes and writes, and the
// cleanup that closes every codec it opened. A run lives on the job's worker
// thread and owns everything below; the job's files stay the job's.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/LibraryHandles.h"
#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/FrameFilter.h"
#include "engine/transcoder/HookBuffer.h"

namespace quib {

struct TInputFileState {
  bool EofReached = false;
  int FirstStreamIndex = 0;
  int StreamCount = 0;   // streams that appear later are ignored
};

struct TInputStream {
  int FileIndex = 0;
  int Index = 0;
  AVStream* Stream = nullptr;
  AVCodecContext* Decoder = nullptr;   // the input file's
  const AVCodec* ForcedDecoder = nullptr;
  bool Discard = true;                 // no output stream takes it
  bool DecodingNeeded = false;
  bool DecoderOpen = false;
  std::int64_t Start = 0;              // wall clock at the start, for rate emulation
  std::int64_t NextPts = AV_NOPTS_VALUE;  // µs, of the next frame
  std::int64_t Pts = 0;                // µs, of the frame being processed
  bool IsStart = true;                 // no silence inserted or samples discarded yet
  bool ShowedMultiPacketWarning = false;
  bool IsPastRecordingTime = false;
  bool Flushed = false;                // join mode: drained at the end of its input
  int Quality = 0;                     // of the last decoded picture
};

// The encoder side of one muxer stream: its encoder, converters, queues and
// counters while it is written. In join mode the
// stream groups of all inputs share the one of the first group, so frame and
// sample counters, queued samples and the encoder simply continue.
struct TStreamEncoding {
  TStreamEncoding() = default;
  TStreamEncoding(const TStreamEncoding&) = delete;
  TStreamEncoding& operator=(const TStreamEncoding&) = delete;
  ~TStreamEncoding();

  int FileIndex = 0;
  TOutputFile* File = nullptr;
  TOutputStreamSettings* Setup = nullptr;
  AVStream* Stream = nullptr;
  AVCodecContext* Encoder = nullptr;   // the setup's
  bool EncodingNeeded = false;
  bool EncoderOpen = false;
  bool Drained = false;                // the run drained the encoder (told it the end once it took a frame)
  bool Fed = false;                    // the encoder took a frame
  int FrameNumber = 0;                 // frames encoded, or packets copied
  std::int64_t SyncOpts = 0;           // output position in encoder ticks (frames, samples)
  std::int64_t EndTime = 0;            // µs: end of what was written so far
  bool Written = false;

  // Video without filters: crop bands and the scaler to the encoder's size and format
  bool VideoCrop = false;
  bool VideoResample = false;
  int TopBand = 0, BottomBand = 0, LeftBand = 0, RightBand = 0;
  int InitialTopBand = 0, InitialBottomBand = 0, InitialLeftBand = 0, InitialRightBand = 0;
  int InitialWidth = 0, InitialHeight = 0;
  int ResampleWidth = 0, ResampleHeight = 0;
  int ResamplePixFmt = AV_PIX_FMT_NONE;
  TScalerPtr Scaler;
  TFramePtr PictTmp;                   // scaler output
  TFramePtr Cropped;                   // the decoded picture seen through the crop bands
  // Video with filters
  std::unique_ptr<TFrameFilter> Filters;
  TFrameFilterInput FilterInput{};     // the pictures the filters were built for
  int FilterHeadWidth = 0, FilterHeadHeight = 0;  // the size the user's filters take
  TFramePtr Filtered;
  // Video encoding
  TFramePtr EncodeFrame;               // what is handed to the encoder

  // Audio: conversion to the encoder's format, rate and layout, and the samples
  // waiting for a whole encoder frame
  bool AudioResample = false;
  TResamplerPtr Resampler;
  int ResamplerFormat = -1;            // the input the resampler was built for
  int ResamplerRate = 0;
  AVChannelLayout ResamplerLayout{};
  std::vector<const std::uint8_t*> InputPlanes;  // a frame's planes after skipped samples, grow only
  TAudioFifoPtr Fifo;
  bool SamplesQueued = false;          // the queue took samples before
  TSampleArraysPtr Converted;          // conversion buffer, grow only
  int ConvertedCapacity = 0;           // samples
  TFramePtr AudioFrame;                // what is handed to the encoder
  int AudioFrameCapacity = 0;          // samples its buffer holds

  std::FILE* LogFile = nullptr;        // two-pass statistics, pass 1
  TLibraryMemoryPtr<char> StatsIn;     // two-pass statistics, pass 2 (handed to the encoder)
  std::vector<TBitstreamFilterPtr> Bitstream;
  std::vector<TPacketPtr> BitstreamPackets;  // what each filter hands out

  // From the encoder's packets: quality (lambda), picture type, plane errors
  int Quality = 0;
  int PictType = 0;
  std::uint64_t Error[4] = {};
};

// The planes of an audio frame and the bytes one sample takes in a plane.
struct TSamplePlanes {
  int Count;
  int Step;
};
TSamplePlanes SamplePlanesOf(const AVFrame& frame);

// The run's entry for an output stream of one input group: where its
// pictures or samples come from and whether it is written.
struct TOutputStreamState {
  int FileIndex = 0;                   // entry in the job's output table
  int Index = 0;
  int SourceIndex = -1;
  TInputStream* SyncInput = nullptr;
  bool Active = false;
  TStreamEncoding* Out = nullptr;
};

// One progress report as it is put together.
struct TReportLine {
  std::string Text;
  int FrameNumber = -1;   // of the first video output; -1 without video
  int Fps = -1;
  float Quality = -1;
  double OutputTime = 0;  // seconds
};

class TTranscodeRun {
public:
  explicit TTranscodeRun(TCustomFFmpeg& job);
  ~TTranscodeRun();
  TTranscodeRun(const TTranscodeRun&) = delete;
  TTranscodeRun& operator=(const TTranscodeRun&) = delete;

  // Setup, main loop and finish; raises FFmpegException.
  void Execute();
  // Closes every codec the run opened (each under the codec lock).
  void CloseCodecs();

private:
  // In join mode the output table repeats one file; each is written once.
  bool RepeatsPreviousOutput(int j) const { return j > 0 && Job.OutputFiles[j] == Job.OutputFiles[j - 1]; }

  // Setup
  void BuildInputStreams();
  void BuildOutputStreams();
  [[noreturn]] void FailForOutput(int file, const std::string& message);
  int CountOutputStreams();
  void CheckStreamMaps(int outputStreams) const;
  void MapOutputStream(int j, int k);
  int FindSource(const TOutputStreamState& ost, AVMediaType type) const;
  void SetCodecParameters();
  void SetCopyParameters(TStreamEncoding& out, const TInputStream& ist);
  void SetEncodingParameters(TStreamEncoding& out, TInputStream& ist, int index);
  void SetVideoEncoding(TStreamEncoding& out, TInputStream& ist);
  void ConfigureFilters(TStreamEncoding& out, const TInputStream& ist);
  std::string FilterDescription(const TStreamEncoding& out, int width, int height) const;
  void BuildFilters(TStreamEncoding& out, const TFrameFilterInput& input, const std::string& extra = "");
  void SetTwoPass(TStreamEncoding& out, int index);
  void OpenEncoders();
  void OpenBitstreamFilters(TStreamEncoding& out);
  void OpenDecoders();
  void CopyMetaData();
  void CopyChapters();
  void WriteHeaders();
  void ReportMapping();
  void DumpOutputs();
  [[noreturn]] void FailAfterMapping(const std::string& message);

  // Main loop
  void MainLoop();
  bool SegmentReachedFrameLimit(int file) const;
  bool EndInput(int file, int code, int& current);
  void HandlePacket(int file);
  int ChooseInput();
  bool DeliverPacket(TInputStream& ist);
  // With "xerror" the run stops with message; without, it is logged and what
  // failed is skipped.
  void FailOrSkip(const std::string& message, TLogLevel level = llError);
  void ReportReadError(int file, int code);
  void CorrectTimestamps(TInputStream& ist, AVPacket* packet);
  void EndInputSegment(int file);
  std::int64_t SentEnd(const TStreamEncoding& out) const;
  void Finish();
  void RequireWrittenFrames() const;
  int OutputPacket(TInputStream& ist, AVPacket* packet);
  bool Feeds(const TOutputStreamState& ost, const TInputStream& ist) const;
  bool ReachedStartTime(std::int64_t time) const;  // µs
  void CopyToOutputs(TInputStream& ist, const AVPacket* packet);
  int DecodeSubtitle(TInputStream& ist, AVPacket& packet);
  int DecodeFrames(TInputStream& ist, const AVPacket* packet);
  void HandleDecodedFrame(TInputStream& ist, AVFrame* frame);
  std::int64_t FrameDuration(const TInputStream& ist, const AVFrame& frame) const;
  void DrainOutputsOf(TInputStream& ist);
  void CopyPacket(TOutputStreamState& ost, TInputStream& ist, const AVPacket* packet);
  void DispatchFrame(TInputStream& ist, AVFrame* frame);
  bool KeepWithinOutputTime(TInputStream& ist, AVFrame* frame, std::int64_t duration);
  void ApplyVolume(AVFrame* frame);
  void EmulateRate(const TInputStream& ist);
  void DrainEncoder(TStreamEncoding& out);
  void DoSubtitleOut(TStreamEncoding& out, AVSubtitle& subtitle, std::int64_t packetPts);

  // Video path
  AVFrame* PreProcessVideoFrame(TInputStream& ist, AVFrame* frame);
  bool Deinterlace(AVFrame* frame);
  void CustomHook(AVFrame* picture, std::int64_t pts);
  void PluginHooks(AVFrame* picture, std::int64_t pts);
  void StopHooks();
  void VideoOut(TOutputStreamState& ost, TInputStream& ist, AVFrame* frame);
  void DoVideoOut(TOutputStreamState& ost, AVFrame* picture, int& frameSize);
  std::int64_t SyncVideo(TOutputStreamState& ost);
  void SetEncodeFields(AVFrame& frame, const AVFrame& picture, int quality);
  AVFrame* CropAndScale(TOutputStreamState& ost, AVFrame* picture);
  bool InputSizeChanged(const TStreamEncoding& out, const AVFrame& picture) const;
  void TakeNewInputSize(TOutputStreamState& ost, const AVFrame& picture);
  void RebuildFilters(TOutputStreamState& ost, TInputStream& ist, const AVFrame& picture);
  void RebuildScaler(TStreamEncoding& out, int width, int height, AVPixelFormat format);

  // Audio path
  void DoAudioOut(TOutputStreamState& ost, TInputStream& ist, AVFrame* frame);
  std::optional<int> SyncAudio(TOutputStreamState& ost, TInputStream& ist, const AVFrame& frame);
  void QueueSamples(TStreamEncoding& out, const AVFrame& frame, int skip);
  void PrepareResampler(TStreamEncoding& out, const AVFrame* frame);
  int ConvertSamples(TStreamEncoding& out, const std::uint8_t** input, int count);
  void QueueSilence(TStreamEncoding& out, int count);
  void EncodeQueuedAudio(TStreamEncoding& out, bool flush);
  void QueueResamplerRest(TStreamEncoding& out);
  AVFrame* WritableAudioFrame(TStreamEncoding& out, int samples);

  // Encoding and writing
  int Encode(TStreamEncoding& out, const AVFrame* frame);
  void WriteFrame(TStreamEncoding& out, AVPacket* packet);
  void FilterAndWrite(TStreamEncoding& out, std::size_t level, AVPacket* packet);
  void WriteFiltered(TStreamEncoding& out, AVPacket* packet);
  // The line that says a bitstream filter failed on the stream.
  std::string BitstreamFailure(const TStreamEncoding& out, const char* filter, int code) const;
  void TakeQualityStats(TStreamEncoding& out, const AVPacket* packet);

  // Report
  void PrintReport(bool last, int fileIndex);
  bool DescribeStreams(bool last, TReportLine& line);
  void DescribeVideo(const TStreamEncoding& out, float quality, bool last, TReportLine& line);
  void DeliverReport(TReportLine& line, std::int64_t totalSize, int fileIndex);
  void LogTotals(std::int64_t totalSize);
  void DoVideoStats(TStreamEncoding& out, int frameSize);

  double SyncInputSeconds(const TOutputStreamState& ost) const;
  TStreamEncoding& OutputOf(int outputFile, int stream);

  TCustomFFmpeg& Job;
  TTranscoderSettings& Settings;
  std::vector<TInputFileState> InputFileStates;
  std::vector<std::unique_ptr<TInputStream>> InputStreams;
  std::vector<TOutputStreamState> OutputStreams;
  std::vector<std::unique_ptr<TStreamEncoding>> StreamOutputs;  // one per muxer stream
  int StreamsPerInput = 0;
  std::vector<bool> NoPacket;
  int NoPacketCount = 0;
  std::int64_t TimerStart = 0;
  std::int64_t LastReportTime = 0;
  TPacketPtr Packet;                   // the packet being read
  TPacketPtr Encoded;                  // what encoders hand out
  TFramePtr Decoded;
  std::vector<std::uint8_t> SubtitleBuffer;  // one encoded subtitle
  std::unique_ptr<TFrameFilter> Deinterlacer;
  TFrameFilterInput DeinterlacerInput{};
  THookBuffer HookBuffer;              // memory of the pictures the hooks change
  TFramePtr HookFrame;                 // the pre-processed picture
};

}  // namespace quib
