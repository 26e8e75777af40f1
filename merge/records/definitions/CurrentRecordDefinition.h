// The record definition in use: its name, and the loaded set's definition of
// that name (names compare ignoring ASCII case).
//
// The pointer is only a shortcut to the set's entry: whenever definitions
// are freed it is looked up again by the name (null when the set has none),
// so it never points at a freed definition.
#pragma once

#include <cstdint>

#include "records/definitions/RecordDefinition.h"

// Length-prefixed, at most 31 characters; empty when none.
extern uint8_t CurrentRecordDefinitionName[32];
extern RecordDefinition* CurrentRecordDefinition;
// The name that was current before the last change of name (empty until
// one), for clients that put a definition back after a job.
extern uint8_t PreviousRecordDefinitionName[32];
// The preference byte that keeps the plug-in to the one built-in definition
// (1, the merge mode's default, until the preferences are read).
extern uint8_t SingleDefinitionMode;

const uint8_t* GetCurrentRecordDefinitionName();
// Makes the loaded set's definition of `name` current (the name is kept
// even when the set has none of it).
int16_t MakeRecordDefinitionCurrent(const uint8_t* name, int16_t status);
// Looks the current definition up again by its name.
void RefreshCurrentRecordDefinition();
// The current definition, looked up by its name in the loaded set (null when
// there is none); `status` passes as ever.
int16_t FindCurrentRecordDefinition(RecordDefinition** result, int16_t status);
