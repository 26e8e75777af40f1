#include "core/docwatch/FrontDocumentDefinition.h"

#include "core/DocumentSettingsSeam.h"
#include "core/prefs/AppPrefs.h"
#include "engine/state/VNCVMergeState.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DocumentRecordDefinition.h"

void SyncDocumentRulePreferences() {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    SingleDefinitionMode = prefs.documentCarriesDefinition == 1 ? 1 : 0;
    ReportMissingDefinition = prefs.docDefinitionSwitchOption != 0 ? 1 : 0;
}

void FrontDocumentDefinition(const UIDRef& document) {
    if (document.IsNil()) {
        DocumentSettingsCopy = DocumentSettingsRecord{};
    } else {
        SyncDocumentRulePreferences();
        ReloadDocumentRecordDefinition(document);
    }
    MergeState.recordDefinitionsChanged = 1;
}
