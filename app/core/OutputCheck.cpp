// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/OutputCheck.h"

#include <algorithm>
#include <cstdlib>

#include "app/core/PacketSpan.h"
#include "engine/probe/AVProbe.h"
#include "engine/runtime/NoTime.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

std::int64_t SourceDurationUs(TAVProbe& source) {
  TFileStreamInfo info;
  // A length of 0 or less, or one that cannot be read, counts as unknown (-1).
  return source.GetFileStreamInfo(info) && info.Duration > 0 ? info.Duration : -1;
}

// The source's length from the start time on, cut to the recording time.
std::int64_t ExpectedDurationUs(std::int64_t sourceUs, const TInputOptions& input, const TOutputOptions& output) {
  const bool trimmed = output.RecordingTime != kNoTime && output.RecordingTime > 0;
  // With an unknown source length only a trim gives an expected length; otherwise the length is
  // not checked.
  if (sourceUs <= 0) return trimmed ? output.RecordingTime : -1;
  const std::int64_t start = input.StartTime != kNoTime && input.StartTime > 0 ? input.StartTime : 0;
  const std::int64_t rest = std::max<std::int64_t>(sourceUs - start, 0);
  // Source 60 s, start 10 s, recording time 30 s: the rest is 50 s, cut to 30 s. A start past the
  // end gives 0.
  return trimmed ? std::min(rest, output.RecordingTime) : rest;
}

double Seconds(std::int64_t us) { return static_cast<double>(us) / 1000000; }

}  // namespace

TExpectedOutput ExpectedOutputOf(TAVProbe& source, const TInputOptions& input, const TOutputOptions& output) {
  TExpectedOutput expected;
  // A stream is expected only when the source has one and the output does not disable it.
  expected.Video = !output.DisableVideo && source.VideoStreamCount() > 0;
  expected.Audio = !output.DisableAudio && source.AudioStreamCount() > 0;
  expected.DurationUs = ExpectedDurationUs(SourceDurationUs(source), input, output);
  return expected;
}

std::int64_t DurationToleranceUs(std::int64_t expectedUs) {
  constexpr std::int64_t kLeastUs = 1000000;
  // 2 % is expectedUs / 50; the 1 s floor wins up to 50 s, and 600 s allows 12 s.
  return std::max(kLeastUs, expectedUs / 50);
}

std::string OutputProblem(const std::string& file, const TExpectedOutput& expected) {
  TAVProbe probe;
  if (!probe.LoadFile(file)) return "the output cannot be read back: " + probe.LastErrMsg();
  if (expected.Video && probe.VideoStreamCount() <= 0) return "the output holds no video stream";
  if (expected.Audio && probe.AudioStreamCount() <= 0) return "the output holds no audio stream";
  // Past the stream checks, an unknown expected length passes.
  if (expected.DurationUs < 0) return {};
  std::int64_t lasts = SourceDurationUs(probe);
  // When the container states no length, the packet span is measured; a span that cannot be found
  // counts as 0 s and so fails against any expected length above the tolerance.
  if (lasts < 0) lasts = std::max<std::int64_t>(PacketSpanUs(file), 0);
  if (std::llabs(lasts - expected.DurationUs) <= DurationToleranceUs(expected.DurationUs)) return {};
  return Format("output lasts %.1f s, expected %.1f s", Seconds(lasts), Seconds(expected.DurationUs));
}

}  // namespace quib
