// Replacing every variable link of the definition in use by new ones, as
// the field-names dialog and quick setup do: while the old links go, a
// placeholder link ("__*Default*__") keeps the definition from ever being
// left without one; it goes once the new links are in.
//
// All edits run through the definition edit operations and chain on
// EngineStatus. Main thread only.
#pragma once

#include <string>

#include "records/definitions/RecordDefinitionEdits.h"

inline constexpr const char* kPlaceholderLinkName = "__*Default*__";

// The put block of a new link: a cleared record with its name and field
// (both cut to 31 bytes).
ExtractionRecordEdit NewLinkEdit(const std::string& name, const std::string& field);
// A get (or delete) of the current definition's link `name`; its result
// word (0 found, -1 none).
int16_t EditCurrentLinkNamed(const std::string& name, int16_t action);
// Puts the placeholder (when the definition has links), then deletes every
// other link, the last first.
void BeginLinkReplacement();
// Deletes the placeholder when it is there.
void EndLinkReplacement();
