/*
 * Imports record definitions from a file named by path, after checking that it is a regular file.
 * The import gets a private copy of the current definition's name to work with.
 */
#include "reports/utilities/RecordDefinitionByPath.h"

#include <cstring>

#include "FileUtils.h"
#include "engine/state/VNCVMergeState.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"

namespace {
constexpr int16_t kDefinitionFileUnreadable = 45;
}

int16_t LoadRecordDefinitionFromPath(const char* utf8Path) {
    // An empty file would make the import ask the user for one: a bus
    // request never opens a chooser.
    if (!utf8Path || !utf8Path[0]) return kDefinitionFileUnreadable;
    const IDFile file(utf8Path);
    if (!FileUtils::IsRegularFile(file)) return kDefinitionFileUnreadable;
    uint8_t name[256] = {0};
    if (const uint8_t* current = GetCurrentRecordDefinitionName()) {
        // The name is length-prefixed and cut to 31 bytes: for a length of 40, 32 bytes are
        // copied, and the length byte, still 40, is then set to 31.
        const size_t length = current[0] > 31 ? 31 : current[0];
        std::memcpy(name, current, length + 1);
        name[0] = static_cast<uint8_t>(length);
    }
    int16_t cancelled = 0;
    const int16_t status = ImportRecordDefinitionFile(&cancelled, name, &file, 0);
    // The change is marked whatever the status, so a failed import sets it as well.
    MergeState.recordDefinitionsChanged = 1;
    return status;
}
