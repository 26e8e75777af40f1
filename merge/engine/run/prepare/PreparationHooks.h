// Steps of the output preparation whose owners come later, each a hook
// that the owner installs:
// - preflight: the preflight dialog (resource 296), [preflight, collection,
//   reports] with the document operations; false when dismissed;
// - reindexDataFile: the data-file dialog (311); false on Cancel;
// - duplicationField: the duplication dialog (315), which may choose the
//   duplication field (`*fieldName`); false on Cancel;
// - sheetLayout: the duplication dialog (314) and the sheet arrangement of
//   the run's record table; false on Cancel;
//   the three dialogs come with [data and record dialogs];
// - preprocessingScript: the pre-processing script run before an output
//   (RunPreprocessingVeto, installed at start-up by the script hooks);
//   non-zero stops the run.
// An unset hook is a step not built yet: a dialog counts as confirmed with
// nothing changed, the script as run without objection.
#pragma once

#include <cstdint>

#include "PMString.h"

struct OutputPreparationHooks {
    bool (*preflight)() = nullptr;
    bool (*reindexDataFile)() = nullptr;
    bool (*duplicationField)(PMString* fieldName) = nullptr;
    bool (*sheetLayout)() = nullptr;
    int16_t (*preprocessingScript)() = nullptr;
};

OutputPreparationHooks& PreparationHooks();
