#include "engine/state/records/OpenPullRecordSource.h"

#include <cstring>

#include "links/TransTable.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/DataSources.h"
#include "records/sources/RecordEngine.h"

namespace {

constexpr int16_t kImportTableUnreadable = 262;
constexpr int16_t kExportTableUnreadable = 264;

// The source's definition as it stands after the source was opened. When
// the stored definition already names the open index file there is nothing
// to write back, and it is only found again, as the write-back would leave
// it; this skips the definition's edit copy (two images of the whole
// definition) that a pull would otherwise make for every record. A module
// source, or an index the definition does not name yet, takes the full
// write-back.
int16_t SettleSourceDefinition(DataSource* source, RecordDefinition** definition) {
    const uint8_t* name = (*definition)->name;
    RecordDefinition* stored = nullptr;
    if (name[0] != 0 && source->file && FindRecordDefinition(name, &stored, 0) == 0 && stored &&
        std::strncmp(source->indexPath, stored->databasePath, sizeof stored->databasePath) == 0) {
        *definition = stored;
        RefreshCurrentRecordDefinition();
        return 0;
    }
    return OpenDataSourceForDefinition(name, source, definition, 0);
}

}  // namespace

bool OpenPullRecordSource(bool readRecord, RecordDefinition** definition, DataSource** source, int16_t* sourceStatus,
                          int16_t* encoding, uint8_t* label) {
    if (FindRecordDefinition(GetActiveRecordDefinitionName(), definition, 0) != 0 || !*definition) {
        if (EngineStatus == 0) EngineStatus = 1;
        return false;
    }
    if (readRecord) {
        int16_t utf8 = 0;
        EngineStatus = GetRecord(*definition, 1, 0, 0, source, sourceStatus, &utf8, label, EngineStatus, nullptr);
        *encoding = utf8 == 1 ? 1 : 0;
        if (EngineStatus != 0 || !*source) return false;
        EngineStatus = SettleSourceDefinition(*source, definition);
        if (EngineStatus != 0 || !*definition) return false;
    }
    const RecordDefinition* d = *definition;
    if (LoadImportTransTable(d->importTransTableOn ? d->importTransTable : nullptr) != 0) {
        EngineStatus = kImportTableUnreadable;
        return false;
    }
    if (LoadExportTransTable(d->exportTransTableOn ? d->exportTransTable : nullptr) != 0) {
        EngineStatus = kExportTableUnreadable;
        return false;
    }
    return true;
}
