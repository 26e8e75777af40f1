// The record definition that belongs to a document coming to the front:
// the definition the document names, taken from the loaded set, or with
// documentCarriesDefinition 1 the definition stored inside the document. A
// name that is not loaded is reported (error 64 with the name, on the next
// idle call) only when docDefinitionSwitchOption is on; the rules module
// hears that there are no rules either way. Main thread only.
#pragma once

#include "UIDRef.h"

// For `document`; a nil reference (no front document) clears the
// document-settings copy instead. Either way the panels are told that the
// definitions changed.
void FrontDocumentDefinition(const UIDRef& document);

// The document rule reads documentCarriesDefinition and
// docDefinitionSwitchOption through the record engine's two bytes; this
// brings them in line with the preferences.
void SyncDocumentRulePreferences();
