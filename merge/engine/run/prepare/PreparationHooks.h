// Steps of the output preparation, each a hook that its owner installs:
// - preflight: the consecutive-numbering dialog (resource 296) before a
//   document that uses consecutive numbers; false on Cancel;
// - reindexDataFile: the data-file dialog (311); false on Cancel;
// - duplicationField: the record-duplication dialog (315), which may choose
//   the duplication link (`*fieldName`); false on Cancel;
// - sheetLayout: the label-sort dialog (314); false on Cancel;
//   the four dialogs are installed at start-up by the merge plug-in's
//   dialogs (ui/data, ui/tools);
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
