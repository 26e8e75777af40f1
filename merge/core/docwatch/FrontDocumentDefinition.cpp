/*
 * Reloads a document's record definition under the user's preferences and flags the definitions as
 * changed.
 */
#include "core/docwatch/FrontDocumentDefinition.h"

#include "core/DocumentSettingsSeam.h"
#include "core/prefs/AppPrefs.h"
#include "engine/state/VNCVMergeState.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DocumentRecordDefinition.h"

void ReloadWithDocumentRulePreferences(const UIDRef& document) {
    // These bytes are globals that steer the reload, so they are set before it and restored after
    // it. An early return in between would leave the preferences' values in force for other
    // callers.
    const uint8_t single = SingleDefinitionMode, report = ReportMissingDefinition;
    const VNCVAppPrefsRec& prefs = AppPrefs();
    SingleDefinitionMode = prefs.documentCarriesDefinition == 1 ? 1 : 0;
    ReportMissingDefinition = prefs.docDefinitionSwitchOption != 0 ? 1 : 0;
    ReloadDocumentRecordDefinition(document);
    SingleDefinitionMode = single;
    ReportMissingDefinition = report;
}

void FrontDocumentDefinition(const UIDRef& document) {
    if (document.IsNil()) {
        DocumentSettingsCopy = DocumentSettingsRecord{};
    } else {
        ReloadWithDocumentRulePreferences(document);
    }
    MergeState.recordDefinitionsChanged = 1;
}
