/*
 * Keeps the name of the definition in use and a pointer to the loaded set's entry of that name.
 * The name is what lasts: the pointer is cleared before each lookup, so a lookup that finds
 * nothing cannot leave an old address behind.
 */
#include "records/definitions/CurrentRecordDefinition.h"

#include <cstring>

#include "records/definitions/RecordDefinitionSet.h"
#include "strings/PStrCopy.h"

uint8_t CurrentRecordDefinitionName[32] = {0};
RecordDefinition* CurrentRecordDefinition = nullptr;
uint8_t PreviousRecordDefinitionName[32] = {0};
uint8_t SingleDefinitionMode = 1;

const uint8_t* GetCurrentRecordDefinitionName() { return CurrentRecordDefinitionName; }

int16_t MakeRecordDefinitionCurrent(const uint8_t* name, int16_t status) {
    if (status) return status;
    uint8_t copy[sizeof CurrentRecordDefinitionName] = {0};  // `name` may be the current name itself
    if (name) CopySpanToPStr(copy, name[0], name + 1, sizeof copy);
    // Making the same name current twice leaves the previous name alone. The comparison covers the
    // whole zero-padded buffers, so a change of case alone counts as a change.
    if (std::memcmp(CurrentRecordDefinitionName, copy, sizeof copy) != 0)
        std::memcpy(PreviousRecordDefinitionName, CurrentRecordDefinitionName, sizeof copy);
    std::memcpy(CurrentRecordDefinitionName, copy, sizeof copy);
    CurrentRecordDefinition = nullptr;
    return FindRecordDefinition(CurrentRecordDefinitionName, &CurrentRecordDefinition, 0);
}

void RefreshCurrentRecordDefinition() {
    CurrentRecordDefinition = nullptr;
    FindRecordDefinition(CurrentRecordDefinitionName, &CurrentRecordDefinition, 0);
}

int16_t FindCurrentRecordDefinition(RecordDefinition** result, int16_t status) {
    if (status) return status;
    if (result) *result = nullptr;
    return FindRecordDefinition(CurrentRecordDefinitionName, result, 0);
}
