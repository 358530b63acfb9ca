// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/component/OutputRecord.h"

#include <ctime>

#include "engine/runtime/Conversions.h"
#include "engine/component/TaskFFmpeg.h"
#include "engine/transcoder/OptionValues.h"

namespace quib {
namespace {

// Tags go to the output's metadata in this order; a time stamp of 0 means now.
void ApplyStreamInfo(TTranscoderSettings& settings, const TStreamInfo& info) {
  // A time stamp of 0 means the current time and a positive one is converted to Unix time; a
  // negative one leaves RecTimestamp unchanged.
  if (info.Timestamp == 0)
    settings.RecTimestamp = std::time(nullptr);
  else if (info.Timestamp > 0)
    settings.RecTimestamp = DateTimeToUnix(info.Timestamp);
  // Empty values are skipped, so a text field that is not set adds no tag.
  const auto tag = [&](const char* key, const std::string& value) {
    if (!value.empty()) settings.Metadata.emplace_back(key, value);
  };
  // Year and track are added only when positive.
  if (info.Year > 0) tag("year", std::to_string(info.Year));
  if (info.Track > 0) tag("track", std::to_string(info.Track));
  tag("title", info.Title);
  tag("author", info.Author);
  tag("copyright", info.Copyright);
  tag("comment", info.Comment);
  tag("album", info.Album);
  tag("genre", info.Genre);
}

}  // namespace

void ApplyOutputRecord(TFFmpeg& task, const TOutputOptions& o) {
  TTranscoderSettings& s = task.Settings;
  // An option when the text is set; a library option or the option rule when the number is.
  const auto option = [&](const char* name, const std::string& value) {
    // Empty text leaves the task's current setting untouched.
    if (!value.empty()) task.ParseOption(name, value);
  };
  // Zero or negative means not set, so no option is parsed.
  const auto positive = [&](const char* name, int value) {
    if (value > 0) task.ParseOption(name, std::to_string(value));
  };
  const auto library = [&](const char* name, int value) {
    const std::string text = std::to_string(value);
    // A value the library refuses is passed to RefuseOptionValue with its name and text; the
    // header states that an invalid value raises.
    if (value > 0 && !task.SetLibraryOption(name, text)) RefuseOptionValue(name, text);
  };

  option("f", o.ForceFormat);
  library("packetsize", o.PacketSize);
  library("muxrate", o.MuxRate);
  // Delay and preload are copied only when positive.
  if (o.MuxDelay > 0) s.MuxMaxDelay = o.MuxDelay;
  if (o.MuxPreload > 0) s.MuxPreload = o.MuxPreload;
  if (o.DisableAudio) s.Pending[skAudio].Disable = true;
  // Zero is a real volume here; only negative values mean not set.
  if (o.AudioVolume >= 0) s.AudioVolume = o.AudioVolume;
  positive("ac", o.AudioChannels);
  positive("ar", o.AudioSampleRate);
  library("ab", o.AudioBitrate);
  library("abt", o.AudioBitrateTolerance);
  // Languages are assigned unconditionally, so an empty record language overwrites one set earlier
  // for that stream kind.
  s.Pending[skAudio].Language = o.AudioLanguage;
  // Sync methods are also assigned unconditionally, as are InputSync and the languages below.
  s.AudioSyncMethod = o.AudioSync;
  option("atag", o.AudioTag);
  if (o.DisableVideo) s.Pending[skVideo].Disable = true;
  option("r", o.FrameRate);
  option("aspect", o.AspectRatio);
  positive("croptop", o.CropTop);
  positive("cropbottom", o.CropBottom);
  positive("cropleft", o.CropLeft);
  positive("cropright", o.CropRight);
  library("g", o.GopSize);
  library("vb", o.VideoBitrate);
  library("maxrate", o.MaxRate);
  library("minrate", o.MinRate);
  library("bt", o.VideoBitrateTolerance);
  library("bufsize", o.BufSize);
  s.VideoSyncMethod = o.VideoSync;
  option("vtag", o.VideoTag);
  s.Pending[skVideo].Language = o.VideoLanguage;
  if (o.DisableSubtitle) s.Pending[skSubtitle].Disable = true;
  s.Pending[skSubtitle].Language = o.SubtitleLanguage;
  s.InputSync = o.InputSync;
  // These flags can only be switched on here, never off.
  if (o.CopyTs) s.CopyTs = true;
  if (o.CreateNew) s.CreateNewOutput = true;
  // kNoTime marks a time that is not set.
  if (o.StartTime != kNoTime) s.StartTime = o.StartTime;
  if (o.RecordingTime != kNoTime) {
    s.RecordingTime = o.RecordingTime;
    // The recording time also becomes the task's TotalDuration.
    task.TotalDuration = o.RecordingTime;
  }
  ApplyStreamInfo(s, o.StreamInfo);
}

}  // namespace quib
