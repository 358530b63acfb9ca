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
#include "app/core/SettingsStore.h"
#include "app/core/SourceFacts.h"
#include "app/core/UserPrompts.h"
#include "engine/component/TaskOptions.h"

namespace quib {

// A value of the settings or format file that is not a number where one is needed.
class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Fills the records for a conversion in the format of the given code. The
// records hold their initial values, the output file name, the item's crop
// bands and trim, as the run control set them. May ask the user one question
// (an unusable frame size). Raises EConvertError.
void BuildConversionOptions(int formatCode, const TlvFilesRecord& item, const TSourceFacts& source,
                            const TSettingsStore& settings, TUserPrompts& prompts, TOutputOptions& output,
                            TInputOptions& input);

// Whether a source value lies within a format's choice list (the "as source"
// range test): sample rates in Hz, bit rates in kbit/s.
bool InChoiceRange(const std::string& listText, double value);

}  // namespace quib
