/*
 * Writes the name of the definition in use into the front document's settings by reading the
 * record, replacing the name and writing the record back.
 */
#include "ui/data/DefinitionNameWithDocument.h"

#include <algorithm>
#include <cstring>

#include "alerts/Alerts.h"
#include "links/AttachedData.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/settings/MergeModuleMode.h"

void StoreDefinitionNameWithFrontDocument() {
    const UIDRef document = FrontDocumentRef();
    if (document.IsNil()) return;
    DocumentSettingsRecord record{};
    SetDocumentAttachedData(document, 1, &record, MergeModuleMode);  // absent: a cleared record
    const uint8_t* name = GetCurrentRecordDefinitionName();
    // Cleared first, so that no bytes of a longer old name remain behind a shorter new one.
    std::memset(record.definitionName, 0, sizeof record.definitionName);
    // Leaves room for the length byte in front.
    const std::size_t length = std::min<std::size_t>(name[0], sizeof record.definitionName - 1);
    record.definitionName[0] = static_cast<uint8_t>(length);
    std::memcpy(record.definitionName + 1, name + 1, length);
    if (SetDocumentAttachedData(document, 2, &record, MergeModuleMode) != 1)
        ShowErrorAlertCStr("0x1B9B00kVNCVErrorSavingSlugWithDocument");
}
