// SPDX-License-Identifier: GPL-2.0-or-later
// The transcoder's life: creation, reset, and the release of what a job holds.

#include <cstdio>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/PathUtils.h"
#include "engine/runtime/TextFormat.h"
#include "engine/runtime/UnicodeProtocol.h"
#include "engine/runtime/WideUrl.h"
#include "engine/transcoder/ConvertThread.h"
#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/OptionList.h"

namespace quib {

TOutputFile::~TOutputFile() {
  // Without a context nothing was set up for this output, so there is nothing to close or delete.
  if (!Context) return;
  // Only a file this output opened may go: one that failed before opening
  // leaves whatever is at its path alone.
  const bool opened = Context->oformat && !(Context->oformat->flags & AVFMT_NOFILE) && Context->pb;
  // Formats flagged AVFMT_NOFILE write no file of their own, so only an output whose format has a
  // file and whose I/O context exists gets CloseUrl.
  if (opened) CloseUrl(Context->pb);
  Streams.clear();
  Context.reset();
  const std::string name = WideUrlToName(Url);
  // An output that was opened but still holds no bytes is deleted from disk after the context is
  // gone.
  if (opened && FileSizeOf(name) == 0) std::remove(name.c_str());
}

TCustomFFmpeg::TCustomFFmpeg() { ResetOptions(); }

TCustomFFmpeg::~TCustomFFmpeg() {
  // Threads are ended before ClearContext frees the files, hooks and options they work with.
  EndThreads();
  ClearContext();
}

void TCustomFFmpeg::ResetOptions() {
  Settings = TTranscoderSettings{};
  Counters = TRunCounters{};
  StreamMaps.clear();
  MetaDataMaps.clear();
  StreamIdMap.fill(0);
  NextInputTsScale.fill(0);
  SetPreviewFlags(0);
  ResetPreview();
  ResetPictureConverter(HookRgb);
}

void TCustomFFmpeg::InitContext() {
  if (!FFLoader().AreLoaded(ConverterLibraries)) return;
  // A second InitContext first releases the previous job's files, hooks and options.
  ClearContext();
  ResetOptions();
  JoinMode = false;
  BreakRequested = false;
  Finished = false;
  TotalDuration = -1;
  CreatedFiles.clear();
  // Created after ResetOptions, so it takes the default SwsFlags; SetLibraryOption refuses every
  // name until this has run.
  LibraryOptions.Create(Settings.SwsFlags);
}

void TCustomFFmpeg::ClearContext() {
  // Hooks are released before the library check, so they go even when the converter libraries are
  // not loaded.
  FrameHookRelease(FrameHooks);
  if (!FFLoader().AreLoaded(ConverterLibraries)) return;
  ResetPreview();
  ResetPictureConverter(HookRgb);
  LibraryOptions.Clear();
  if (VStatsFile) std::fclose(VStatsFile);
  // Nulled after closing, so a second ClearContext cannot close the stats file twice.
  VStatsFile = nullptr;
  OutputFiles.clear();
  OwnedOutputs.clear();
  InputsClosing();
  InputFiles.clear();
}

// Names in kAppliedElsewhere are never parsed here, and codec names only when withCodecs is set;
// for example "vcodec=copy" with withCodecs false is dropped.
void TCustomFFmpeg::ParseOptions(const std::string& options, bool withCodecs) {
  static const char* const kAppliedElsewhere[] = {"newvideo", "newaudio", "newsubtitle", "apre",
                                                  "vpre",     "spre",     "vfilters",    "vf"};
  static const char* const kCodecNames[] = {"acodec", "vcodec", "scodec", "s"};
  for (const auto& [name, value] : SplitOptionList(options)) {
    bool skip = false;
    for (const char* other : kAppliedElsewhere) skip |= name == other;
    for (const char* codec : kCodecNames) skip |= !withCodecs && name == codec;
    if (!skip) ParseOption(name, value);
  }
}

}  // namespace quib
