// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What a job's named-option store holds for video, for the option tests.

#include <cstdint>
#include <string>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/transcoder/FFmpeg.h"

namespace quib::test {

// A codec option of the job's video defaults as an integer; 0 when unknown.
inline std::int64_t VideoDefault(const TCustomFFmpeg& job, const char* name) {
  std::int64_t value = 0;
  ff::av_opt_get_int(job.LibraryOptions.CodecDefaults(AVMEDIA_TYPE_VIDEO), name, 0, &value);
  return value;
}

// A private option the job keeps for video encoders; "<none>" when it keeps none.
inline std::string PrivateVideoOption(const TCustomFFmpeg& job, const char* name) {
  const TDictionaryPtr options = job.LibraryOptions.PrivateCodecOptions(AVMEDIA_TYPE_VIDEO);
  const AVDictionaryEntry* entry = ff::av_dict_get(options.get(), name, nullptr, 0);
  return entry ? entry->value : "<none>";
}

}  // namespace quib::test
