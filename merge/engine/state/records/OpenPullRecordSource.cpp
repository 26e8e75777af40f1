#include "engine/state/records/OpenPullRecordSource.h"

#include <cstring>

#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/state/VNCVMergeState.h"
#include "links/TransTable.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/DataSources.h"
#include "records/sources/RecordEngine.h"
#include "strings/PStrCompare.h"
#include "strings/PStrCopy.h"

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

// What the last open of a running output job found: every pass of every
// record opens the source again (find the definition, check the index and
// copy the definition into the source, settle the definition), so within a
// job the open is kept, and taken again while the active definition is the
// one it was opened for and a stat shows the data file unchanged.
struct KeptPullSource {
    bool kept = false;
    RecordDefinition* found = nullptr;  // the active definition, as found
    RecordDefinition* definition = nullptr;  // as settled
    DataSource* source = nullptr;
    int16_t sourceStatus = 0;
    int16_t encoding = 0;
    bool labelWritten = false;  // the open wrote the label: so does a reuse
    PStr255 label{};
    PStr255 name{};
    char databasePath[sizeof RecordDefinition::databasePath] = {};
    char databaseFullPath[sizeof RecordDefinition::databaseFullPath] = {};
};
KeptPullSource keptSource;
int32_t pullSourceOpens = 0;

bool JobRunning() { return MergeState.outputState == 2; }

// The definition the kept source was opened for: the same one, under the
// same name, naming the same index and data file.
bool SameDefinition(const KeptPullSource& k, const RecordDefinition* found) {
    return found == k.found && SamePStrBytes(found->name, k.name) &&
           std::strncmp(found->databasePath, k.databasePath, sizeof k.databasePath) == 0 &&
           std::strncmp(found->databaseFullPath, k.databaseFullPath, sizeof k.databaseFullPath) == 0;
}

bool TakeKeptSource(RecordDefinition* found, RecordDefinition** definition, DataSource** source,
                    int16_t* sourceStatus, int16_t* encoding, uint8_t* label) {
    const KeptPullSource& k = keptSource;
    if (!k.kept || !JobRunning() || EngineStatus != 0 || !SameDefinition(k, found) || !ReuseOpenFileSource(k.source))
        return false;
    // The same index as the definition names (a source closed and another
    // opened in its place is not taken for it).
    if (std::strncmp(k.source->indexPath, found->databasePath, sizeof found->databasePath) != 0) return false;
    *definition = k.definition;
    *source = k.source;
    *sourceStatus = k.sourceStatus;
    *encoding = k.encoding;
    if (label && k.labelWritten) CopyPStr(label, k.label);
    RefreshCurrentRecordDefinition();
    return true;
}

}  // namespace

void ForgetKeptPullSource() { keptSource = KeptPullSource{}; }

int32_t PullSourceOpens() { return pullSourceOpens; }

bool OpenPullRecordSource(bool readRecord, RecordDefinition** definition, DataSource** source, int16_t* sourceStatus,
                          int16_t* encoding, uint8_t* label) {
    if (FindRecordDefinition(GetActiveRecordDefinitionName(), definition, 0) != 0 || !*definition) {
        if (EngineStatus == 0) EngineStatus = 1;
        return false;
    }
    if (readRecord && !TakeKeptSource(*definition, definition, source, sourceStatus, encoding, label)) {
        keptSource.kept = false;
        RecordDefinition* const found = *definition;
        PStr255 labelBefore{};
        if (label) CopyPStr(labelBefore, label);
        int16_t utf8 = 0;
        ++pullSourceOpens;
        // A batch pass fetches with the batch's offset and record choice, as
        // the document merge does.
        uint8_t first = 1, second = 0;
        if (MergeState.batchFlag != 0) {
            const VNCVAppPrefsRec& prefs = AppPrefs();
            first = static_cast<uint8_t>(prefs.useDocumentNameForOutput ? prefs.firstRecordOffset - 1 : 0);
            second = static_cast<uint8_t>(prefs.batchRecordSource);
        }
        EngineStatus = GetRecord(*definition, first, second, 0, source, sourceStatus, &utf8, label, EngineStatus,
                                 nullptr);
        *encoding = utf8 == 1 ? 1 : 0;
        if (EngineStatus != 0 || !*source) return false;
        EngineStatus = SettleSourceDefinition(*source, definition);
        if (EngineStatus != 0 || !*definition) return false;
        if (JobRunning()) {
            KeptPullSource& k = keptSource;
            k = KeptPullSource{};
            k.kept = true;
            k.found = found;
            k.definition = *definition;
            k.source = *source;
            k.sourceStatus = *sourceStatus;
            k.encoding = *encoding;
            CopyPStr(k.name, found->name);
            std::memcpy(k.databasePath, found->databasePath, sizeof k.databasePath);
            std::memcpy(k.databaseFullPath, found->databaseFullPath, sizeof k.databaseFullPath);
            if (label) {
                k.labelWritten = std::memcmp(labelBefore, label, std::size_t(label[0]) + 1) != 0;
                CopyPStr(k.label, label);
            }
        }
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
