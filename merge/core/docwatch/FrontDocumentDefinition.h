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

// The document rule (ReloadDocumentRecordDefinition) for `document` under
// the preferences documentCarriesDefinition and docDefinitionSwitchOption,
// which it reads through two bytes of the record engine; the bytes are put
// back afterwards.
void ReloadWithDocumentRulePreferences(const UIDRef& document);
