// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The transcoder: one conversion job as an object.
//
// Everything a command-line transcoder keeps in process-wide variables lives
// here, so any number of jobs can exist and each can run on a thread of its
// own. A job is configured on one thread (options, inputs, outputs) and then
// run on one thread; the object is owned by that thread at each stage.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "engine/runtime/EngineError.h"
#include "engine/runtime/LibraryHandles.h"
#include "engine/runtime/PictureConverter.h"
#include "engine/transcoder/FrameHookList.h"
#include "engine/runtime/ManualResetEvent.h"
#include "engine/runtime/ThreadPriority.h"
#include "engine/runtime/UnicodeProtocol.h"
#include "engine/transcoder/FrameHooks.h"
#include "engine/transcoder/LibraryOptions.h"
#include "engine/transcoder/PauseGate.h"
#include "engine/transcoder/Previewer.h"
#include "engine/transcoder/TranscoderSettings.h"

namespace quib {

// The transcoder's refusals: option values, setup and run failures.
class FFmpegException : public EEngineError {
public:
  using EEngineError::EEngineError;
};

// One stream of an input file: its decoder, configured when the file opens
// and opened by the run.
struct TInputStreamSetup {
  TCodecContextPtr Decoder;
  const AVCodec* ForcedDecoder = nullptr;  // chosen by name, or null
};

struct TInputFile {
  TInputUrlPtr Context;
  std::string Url;
  std::int64_t TsOffset = 0;           // µs added to every timestamp
  std::array<double, MaxStreams> TsScale{};  // per stream; 0: none
  std::vector<TInputStreamSetup> Streams;
};

// The settings of one stream of an output file, as the stream builders make
// them before the run; the run opens its encoder.
struct TOutputStreamSettings {
  AVStream* Stream = nullptr;          // the muxer's
  TEncoderPtr Encoder;
  const AVCodec* Codec = nullptr;      // the encoder chosen by name, or null
  bool StreamCopy = false;
  TBsfChain BsfChain;
  TDictionaryPtr CodecOptions;         // private options for the encoder
  float Quality = 0;                   // the stream's quality, in lambda units
};

struct TOutputFile {
  TOutputFile() = default;
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;
  // Closes the file it opened and deletes it from disk when it stayed empty.
  ~TOutputFile();

  TFormatContextPtr Context;
  std::string Url;
  std::vector<std::unique_ptr<TOutputStreamSettings>> Streams;
  TDictionaryPtr FormatOptions;        // private options for the muxer
};

// What a progress report measured (sizes in bytes, times in µs).
struct TReportValues {
  int FileIndex;            // input read last; -1 in the final report
  int FrameNumber;          // frames of the first video output; -1 without video
  int FPS;                  // -1 without video
  float Quality;            // lambda / 118; -1 when copying or without video
  float BitRate;            // kbit/s
  std::int64_t TotalSize;
  std::int64_t OutputTime;
  std::int64_t TotalDuration;  // -1 when it cannot be told
};

// Counters of a run, reset with the options.
struct TRunCounters {
  std::int64_t VideoBytes = 0;
  std::int64_t AudioBytes = 0;
  std::int64_t GlobalHeaderBytes = 0;
  int FramesDup = 0;
  int FramesDrop = 0;
  bool DupDropPending = false;  // a frame was duplicated or dropped since the last report line
  int VideoFrameCount = 0;      // video frames pre-processed
};

class TConvertThread;
class TDoTerminateThread;

// Called once when a job ends, on the thread that ended it; the handler may
// free the job.
using TTerminateHandler = std::function<void(TCustomFFmpeg* sender)>;

class TCustomFFmpeg {
public:
  TCustomFFmpeg();
  virtual ~TCustomFFmpeg();
  TCustomFFmpeg(const TCustomFFmpeg&) = delete;
  TCustomFFmpeg& operator=(const TCustomFFmpeg&) = delete;

  // -- Configuration
  void ParseOption(const std::string& name, const std::string& value);
  bool SetLibraryOption(const std::string& name, const std::string& value);
  void ApplyLibraryOptions(void* target, void* source, int flags) { LibraryOptions.Apply(target, source, flags); }
  void ResetOptions();
  // Reads an option list (lines, or "<CRLF>" separators) through ParseOption.
  // The presets, filters and "new" streams are left to the caller; without
  // withCodecs so are the codec names and the frame size "s", which the
  // output side sets per stream.
  void ParseOptions(const std::string& options, bool withCodecs);
  // Needs the converter libraries; does nothing without them.
  void InitContext();
  void ClearContext();

  bool OpenInputFile(const std::string& fileName);
  // The new output count, or -1 with LastErrorMessage set.
  int CreateOutputFile(const std::string& fileName, bool join);
  void NewVideoStream(TOutputFile& output);
  void NewAudioStream(TOutputFile& output);
  void NewSubtitleStream(TOutputFile& output);

  void ApplyTarget(const std::string& target, const std::string& norm, const std::string& fallbackNorm);
  void ApplyPreset(const std::string& optionName, const std::string& preset);

  // -- Run, on the job's worker thread: setup, main loop, finish. Raises
  // FFmpegException; every codec it opened is closed when it returns.
  void Transcode();

  // -- Run control. A job runs once: idle -> working (StartConvert) ->
  // terminated (DoTerminate). Stop, Pause and Resume may come from any thread.

  // Threaded: the worker, already started (its done event reset before a
  // Stop can look at it); the job owns it. Not threaded: runs the job on this thread and returns null. Null
  // too when the job ran or was stopped already, or cannot run (it then
  // terminates at once with the reason).
  TConvertThread* StartConvert(bool threaded, TThreadPriority priority);
  // The job's body: the run, the release of its files, its termination.
  void RunJob();
  // Ends the job's life cycle and calls OnTerminate.
  void DoTerminate();
  // Asks a working job to stop (a paused one is let go); a job that never
  // started terminates on a thread of its own. With wait, returns once the
  // worker or that thread is done, running main-thread calls meanwhile when
  // called on the main thread.
  void Stop(bool wait);
  // Holds a threaded job at its next packet or frame; Resume lets it go on.
  void Pause();
  void Resume();
  bool Working() const { return FWorking.load(); }
  bool Terminated() const { return FTerminated.load(); }
  // The job was started (false for one stopped before its turn came).
  bool Started() const { return FStarted.load(); }
  // Stops a working job and waits for the job's threads (running main-thread
  // calls meanwhile on the main thread). Destructors run it before anything
  // the threads use goes; an owner whose handlers the threads call runs it
  // before those go.
  void EndThreads();

  int InputFileCount() const { return static_cast<int>(InputFiles.size()); }
  int OutputFileCount() const { return static_cast<int>(OutputFiles.size()); }

  // -- State
  TTranscoderSettings Settings;
  TLibraryOptions LibraryOptions;

  std::vector<std::unique_ptr<TInputFile>> InputFiles;
  // The outputs in order; in join mode the one output repeats once per input.
  std::vector<TOutputFile*> OutputFiles;
  std::vector<TStreamMap> StreamMaps;
  std::vector<TMetaDataMap> MetaDataMaps;
  std::array<int, MaxStreams> StreamIdMap{};
  // Time-stamp scales per stream for the input opened next.
  std::array<double, MaxStreams> NextInputTsScale{};

  std::string LastErrorMessage;
  // The files the outputs created (names); a failed run removes them. Owned
  // by the thread that owns the job.
  std::vector<std::string> CreatedFiles;
  std::int64_t TotalDuration = -1;     // µs; -1: cannot be told
  bool JoinMode = false;
  bool UseFilters = false;

  // Run state. The worker owns Counters and VStatsFile while it runs;
  // BreakRequested and PauseGate are set from any thread.
  TRunCounters Counters;
  std::atomic<bool> BreakRequested{false};
  std::atomic<bool> Finished{false};
  TPauseGate PauseGate;
  // Set before the job starts; read by the worker.
  std::int64_t ProgressIntervalUs = 500000;
  // What ended or prevented the job; owned by the thread that runs the job
  // (the caller of StartConvert, then the worker) and read by its
  // termination handler.
  bool ExceptionRaised = false;
  std::string ExceptionMessage;
  // Handlers, set before the job starts; the worker calls them.
  // Called with every progress report; without it the report is logged.
  std::function<void(const TReportValues&)> OnProgress;
  TTerminateHandler OnTerminate;
  std::FILE* VStatsFile = nullptr;     // statistics file, closed by ClearContext

  // Frame hooks, set by the component before the run; the worker reads them.
  // The custom hook runs on the worker for every decoded picture, before any
  // filter; a run clears OnCustomHook when the handler asks to stop.
  TCustomHookHandler OnCustomHook;
  // Called on the worker with the preview lock held: the handler must not
  // wait for anything that changes the preview flags of this job.
  TPreviewBitmapHandler OnPreviewBitmap;
  // The preview flags (TPreviewFlag bits) change under the process-wide
  // preview lock, from any thread; clearing pfPreview closes the preview
  // window. On the main thread, waiting for the lock runs main-thread calls.
  void SetPreviewFlags(int flags);
  int PreviewFlags() const { return Previews; }

  // Owned by the worker during a run; reset with the options and the context.
  TPictureConverter HookRgb;           // decoded picture <-> custom hook bitmap
  TFrameHookList FrameHooks;           // plug-ins of the "vhook" options; released by ClearContext

  // The preview producer; all guarded by PreviewLock().
  TPictureConverter PreviewRgb;        // picture being encoded -> preview bitmap
  std::unique_ptr<TPreviewer> Previewer;  // the engine's preview window, made on first use
  std::int64_t LastPreviewTime = 0;    // µs, wall clock of the last preview
  std::int64_t PreviewNow = 0;
  static constexpr std::int64_t PreviewIntervalUs = 100000;

protected:
  // Called before the inputs close, so views of them can let go first.
  virtual void InputsClosing() {}

private:
  friend struct TOptionTableBuilder;
  friend class TTranscodeRun;

  // Preview frames: called by the run for every encoded picture while preview
  // flags are set; at most one preview per PreviewIntervalUs.
  void PreviewFrame(const AVFrame* picture, const AVCodecContext* encoder);
  // Preview converter, window and pacing back to their start.
  void ResetPreview();
  // Under the preview lock.
  void SetPreviewFlagsLocked(int flags);

  // Run control
  void FailToStart(const std::string& message);
  void RemoveCreatedFiles();
  void RunStep(const std::function<void()>& step);

  // Option handlers
  void SetFormat(const std::string& value);
  void SetCodecName(TStreamKind kind, const std::string& value);
  void SetCodecTag(TStreamKind kind, const std::string& value);
  void SetBitRate(const std::string& name, const std::string& value);
  void SetAspect(const std::string& value);
  void SetCrop(const std::string& name, const std::string& value);
  void SetFrameRate(const std::string& value);
  void SetFrameSize(const std::string& value);
  void SetPixelFormat(const std::string& value);
  void SetSampleFormat(const std::string& value);
  void SetMatrix(const std::string& name, const std::string& value);
  void AddStreamMap(const std::string& value);
  void AddMetaDataMap(const std::string& value);
  void SetTsScale(const std::string& value);
  void SetStreamId(const std::string& name, const std::string& value);
  void AddMetadata(const std::string& value);
  void AddBitstreamFilter(const std::string& name, const std::string& value);
  void SetVStatsFromClock();
  void SetTarget(const std::string& value);
  void AddNewStream(AVMediaType type);
  void AddVideoHook(const std::string& value);

  // Opening
  // Decoders chosen by name for video, audio and subtitles; null: none named.
  using TForcedDecoders = std::array<const AVCodec*, kStreamKindCount>;
  // Why an input cannot open or an output cannot be made; OpenInputFile and
  // CreateOutputFile turn it into their failure result.
  class ERefusal : public FFmpegException {
  public:
    using FFmpegException::FFmpegException;
  };
  // The codec named name, checked against type and strictness; null without a
  // name. Raises ERefusal when no usable codec has that name.
  const AVCodec* FindCodec(const std::string& name, AVMediaType type, bool encoder, int strictness);
  // The input steps, in order; each raises ERefusal when the file cannot open.
  const AVInputFormat* TakeInputFormat();
  void OpenInput(const std::string& fileName, const AVInputFormat* format);
  TForcedDecoders ForceDecoders(AVFormatContext& context);
  void FindStreamInfo(AVFormatContext& context, const std::string& fileName);
  std::int64_t SeekToStart(AVFormatContext& context, const std::string& fileName);
  void ReadInputStreams(TInputFile& input, const TForcedDecoders& forced);
  AVCodecContext* AddDecoder(TInputFile& input, const AVStream& stream);
  void TakeVideoSettings(const AVStream& stream, AVCodecContext& decoder);
  void TakeAudioSettings(const AVCodecContext& decoder);
  void AddInput(std::unique_ptr<TInputFile> input, std::int64_t timestamp);
  void DecideStreamKinds(const AVOutputFormat* format, bool firstInputOnly, bool& video, bool& audio,
                         bool& subtitle);
  // A stream with its encoder context; it takes the pending codec tag and bitstream filters.
  TOutputStreamSettings& AddOutputStream(TOutputFile& output, const AVCodec* codec, AVMediaType type,
                                      TPendingStream& pending);
  // A video or audio stream with the encoder its name chooses, or the
  // format's own for the type; none when the stream is copied.
  struct TNewStream {
    TOutputStreamSettings& Stream;
    const AVCodec* Codec;
    bool Copy;
  };
  TNewStream AddEncodedStream(TOutputFile& output, TPendingStream& pending, AVMediaType type);
  const AVCodec* NamedEncoder(std::string& name, AVMediaType type);
  const AVCodec* ChooseEncoder(TOutputFile& output, std::string& name, AVMediaType type);
  const AVCodec* DefaultSubtitleEncoder(const AVOutputFormat& format);
  void SetVideoEncoding(TOutputFile& output, TOutputStreamSettings& stream, const AVCodec* codec);
  void SetAudioEncoding(TOutputStreamSettings& stream, const AVCodec* codec);
  void SetRateControlOverride(AVCodecContext* encoder);
  // The output steps, in order; each raises ERefusal when the output cannot be made.
  void CreateOutput(const std::string& fileName, bool join);
  void RefuseInputAsOutput(const std::string& fileName) const;
  const AVOutputFormat* ChooseOutputFormat(const std::string& fileName, const std::string& url);
  void BuildOutputStreams(TOutputFile& output, bool join);
  void SetOutputTags(AVFormatContext& context);
  void OpenOutputFile(TOutputFile& output);
  void JoinInputs(TOutputFile& output);

  std::vector<std::unique_ptr<TOutputFile>> OwnedOutputs;
  std::atomic<int> Previews{0};  // TPreviewFlag bits; written under PreviewLock()

  // Run control. The events are shared with the threads that set them, so
  // a thread may outlive a job its own handler freed.
  std::mutex StateLock;
  // -- The following fields change under StateLock; the flags may be read anywhere.
  std::atomic<bool> FWorking{false};
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FStarted{false};
  TConvertThread* Thread = nullptr;                   // the worker while it runs the job
  std::unique_ptr<TConvertThread> ConvertThread;      // joined by EndThreads
  std::unique_ptr<TDoTerminateThread> TerminateThread;  // joined by EndThreads
  // --
  // Reset while the worker runs the job, set when it is done.
  std::shared_ptr<TManualResetEvent> ThreadDoneEvent = std::make_shared<TManualResetEvent>(true);
  // Reset while a TDoTerminateThread delivers the termination.
  std::shared_ptr<TManualResetEvent> TerminateDoneEvent = std::make_shared<TManualResetEvent>(true);
};

// The process-wide lock held while preview frames are produced and while
// preview flags change.
std::mutex& PreviewLock();

}  // namespace quib
