/*
 * Finds the active record definition, reads the first record through it when asked, and then loads
 * the import and export tables named by the definition. The steps run in this order because
 * opening the source may set another definition, and the tables come from the final one. False
 * comes back from the first step that fails.
 */
#include "engine/text/PullRecordSource.h"

#include "links/TransTable.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/DataSources.h"
#include "records/sources/RecordEngine.h"

namespace {

constexpr int16_t kImportTableUnreadable = 262;
constexpr int16_t kExportTableUnreadable = 264;

}  // namespace

bool OpenPullRecordSource(bool readRecord, RecordDefinition** definition, DataSource** source, int16_t* sourceStatus,
                          int16_t* encoding, uint8_t* label) {
    if (FindRecordDefinition(GetActiveRecordDefinitionName(), definition, 0) != 0 || !*definition) {
        // A definition that is simply absent leaves EngineStatus at 0, so 1 marks the failure; an
        // error already there is kept.
        if (EngineStatus == 0) EngineStatus = 1;
        return false;
    }
    if (readRecord) {
        int16_t utf8 = 0;
        EngineStatus = GetRecord(*definition, 1, 0, 0, source, sourceStatus, &utf8, label, EngineStatus, nullptr);
        *encoding = utf8 == 1 ? 1 : 0;
        if (EngineStatus != 0 || !*source) return false;
        EngineStatus = OpenDataSourceForDefinition((*definition)->name, *source, definition, EngineStatus);
        if (EngineStatus != 0 || !*definition) return false;
    }
    const RecordDefinition* d = *definition;
    // A table that is switched off is passed as null, so the load call is made in either case.
    if (LoadImportTransTable(d->transTableOn1 ? d->transTable1 : nullptr) != 0) {
        EngineStatus = kImportTableUnreadable;
        return false;
    }
    if (LoadExportTransTable(d->transTableOn2 ? d->transTable2 : nullptr) != 0) {
        EngineStatus = kExportTableUnreadable;
        return false;
    }
    return true;
}
