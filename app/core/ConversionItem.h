// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The conversion item attached to each row of the task list: what to convert,
// where to, and the trim, crop, colour and watermark choices of the editors.

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/WaterMark.h"

namespace quib {

struct TlvFilesRecord {
  std::string SourceFile;
  std::string DestinationFile;  // shown in the list; a run forms its own
  std::int32_t DurationSeconds = 0;
  std::int64_t TrimStart = 0;   // microseconds; 0: from the beginning
  std::int64_t TrimLength = 0;  // microseconds; 0: to the end
  std::string ZoomMode = "lbox";  // "full", "lbox", "pan" or "center"

  // Crop margins in source pixels, and the crop editor's own values at preview scale.
  std::int32_t CropTop = 0;
  std::int32_t CropLeft = 0;
  std::int32_t CropBottom = 0;
  std::int32_t CropRight = 0;
  std::int32_t CropTopView = 0;
  std::int32_t CropLeftView = 0;
  std::int32_t CropBottomView = 0;
  std::int32_t CropRightView = 0;

  std::vector<TWmRec> WaterMarks;  // in drawing order: the first is drawn first

  // Colour effects; 255, 0, 255, 0 is neutral.
  std::int32_t Brightness = 255;  // 0..512
  std::int32_t Contrast = 0;      // -100..100
  std::int32_t Saturation = 255;  // 0..512
  std::int32_t Exposure = 0;      // -255..512
};

// The item of a newly added file. durationUs is the probed duration; an
// unknown (negative) duration gives 0 seconds.
TlvFilesRecord NewFilesRecord(const std::string& sourceFile, const std::string& destinationFile,
                              std::int64_t durationUs, const std::string& zoomMode);

// The media time a conversion of the item covers, µs: its trim, or from the
// trim start to the end; 0 when the source's duration is not known.
std::int64_t ConvertedLength(const TlvFilesRecord& item);

}  // namespace quib
