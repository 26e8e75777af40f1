/*
 * Supplies the output preparation with the record engine's functions through a table of function
 * pointers. GetOutputSourceEngine hands out the installed table, which starts as kRecordEngine,
 * and SetOutputSourceEngine overwrites it. Callers hold a reference to that one table, so a change
 * shows through references taken earlier.
 */
#include "engine/run/prepare/OutputSourceEngine.h"

#include <algorithm>

#include "IDFile.h"
#include "engine/state/VNCVMergeState.h"
#include "links/TransTable.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/LinkValues.h"
#include "records/sources/RecordEngine.h"
#include "records/utilities/LinkValueUtilities.h"

namespace {

int16_t CurrentDefinition(RecordDefinition** definition) {
    *definition = nullptr;
    const int16_t status = FindCurrentRecordDefinition(definition, 0);
    if (status != 0) return status;
    // A lookup that succeeds without a definition becomes a status of its own, so 0 always comes
    // with a usable pointer.
    return *definition ? 0 : -6002;
}

int16_t OpenCurrentSource(RecordDefinition*, int32_t* count) {
    int16_t result = 0;
    uint8_t opened = 0;
    const int16_t status = GetDataSourceRecordCount(0, count, &result, &opened);
    if (status != 0) return status;
    // With the field-value option the data file's first record holds the
    // field names: the pulls start one record on, and it is no record to
    // merge.
    if (*count > 0 && MergeState.recordIndexBase > 0) *count -= std::min(*count, MergeState.recordIndexBase);
    return opened ? 0 : -6018;
}

bool DataFileMayBeReindexed(RecordDefinition* definition) {
    if (!definition || EngineWork.currentDataFilePath[0] == 0) return false;
    return IDFile(EngineWork.currentDataFilePath).Exists();
}

int16_t LoadTables(RecordDefinition* definition) {
    if (!definition) return 0;
    const uint8_t none[1] = {0};
    // Both loaders are called even for a table that is switched off, with `none` in place of its
    // name. The import table goes first, and its failure ends the loading.
    if (LoadImportTransTable(definition->importTransTableOn ? definition->importTransTable : none) != 0) return 1;
    if (LoadExportTransTable(definition->exportTransTableOn ? definition->exportTransTable : none) != 0) return 1;
    return 0;
}

int16_t FieldCopies(RecordDefinition* definition, const PMString& field, int32_t recordIndex, int32_t* number) {
    int16_t fieldStatus = 0;
    *number = 0;
    if (GetNumericFieldValue(definition, nullptr, field, recordIndex, false, number, &fieldStatus) == 0) return 0;
    // CheckDuplicationData reports the two differently, 2 as a missing field and 1 as invalid
    // data.
    return fieldStatus != 0 ? 2 : 1;
}

constexpr OutputSourceEngine kRecordEngine{CurrentDefinition, OpenCurrentSource, DataFileMayBeReindexed, LoadTables,
                                           FieldCopies};
OutputSourceEngine gInstalled = kRecordEngine;

}  // namespace

const OutputSourceEngine& GetOutputSourceEngine() { return gInstalled; }

void SetOutputSourceEngine(const OutputSourceEngine* engine) {
    // A table with an unset member is refused as a whole, because the callers use the pointers
    // without testing them.
    gInstalled = engine && engine->loadDefinition && engine->openSource && engine->offerReindex &&
                         engine->loadTranslationTables && engine->readCopies
                     ? *engine
                     : kRecordEngine;
}
