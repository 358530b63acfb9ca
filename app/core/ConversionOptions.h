// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The option builder: turns one conversion item, the selected output format
// (its definition in the format file, the user's values in the settings
// file) and what the prober found in the source into the engine's task
// records. This is where the converter's knowledge of formats lives: targets,
// forced containers, encoders, the H.264 preset per device, H.263 sizes, the
// "as source" choices and the zoom modes.

#include <stdexcept>
#include <string>

#include "app/core/ConversionItem.h"
#include "app/core/FormatChoices.h"
#include "app/core/SourceFacts.h"
#include "app/core/UserPrompts.h"
#include "engine/component/TaskOptions.h"

namespace quib {

// A value of the settings or format file that is not a number where one is needed.
class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Fills the records for a conversion in the format whose choices are given. The
// records hold their initial values, the output file name, the item's crop
// bands and trim, as the run control set them. May ask the user one question
// (an unusable frame size). Raises EConvertError.
void BuildConversionOptions(const TFormatChoices& choices, const TlvFilesRecord& item, const TSourceFacts& source,
                            TUserPrompts& prompts, TOutputOptions& output, TInputOptions& input);

// Whether the builder hands a video encoder name to the engine as it is;
// other names leave the encoder to the container.
bool IsPassedVideoEncoder(const std::string& name);

// Whether a source value lies within a format's choice list (the "as source"
// range test): sample rates in Hz, bit rates in kbit/s.
bool InChoiceRange(const std::string& listText, double value);

}  // namespace quib
