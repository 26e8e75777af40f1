/*
 * Holds back a definition's SQL or HTTP module source until the user has agreed to it. Marking
 * sets a flag on the definition; confirming passes at once when the flag is clear, and otherwise
 * asks and clears it on a yes. A refusal leaves the flag set, so the next confirmation asks again.
 */
#include "records/sources/ModuleSourceConfirmation.h"

#include "CAlert.h"
#include "ScopedAlertsShown.h"
#include "alerts/CaretParams.h"
#include "bus/ModuleCodes.h"
#include "core/AlertSeam.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrCopy.h"

namespace {

constexpr const char* kQuestionKey = "0x1B9E00kVNCVWarningUnconfirmedModuleSource";

// Yes/No with No as the default: whoever only presses Return keeps the
// source switched off.
bool AskUseSource(const RecordDefinition* definition, const DataSourceModule& module) {
    PStr255 text;
    CopyCStrToPStrEncoded(kQuestionKey, text);
    PStr255 kind;
    CopyCStrToPStr(kind, module.code == kCodeHttpSource ? "HTTP" : "SQL");
    const uint8_t* source =
        module.code == kCodeHttpSource ? definition->httpDataSourceName : definition->odbcDataSourceName;
    ReplaceCaretParams(text, definition->name, kind, source);
    PMString question;
    MakePMStringFromPStr(question, text, false);
    ScopedAlertsShown alertsOn;
    // The alert returns the number of the button pressed, and only 1, Yes, counts as agreement.
    return CAlert::ModalAlert(question, PMString("Yes", PMString::kNoTranslate),
                              PMString("No", PMString::kNoTranslate), PMString(), 2, CAlert::kCautionIcon) == 1;
}

}  // namespace

void MarkModuleSourceUnconfirmed(RecordDefinition* definition) {
    if (!definition) return;
    if (definition->dataAccessMode == kAccessSqlModule || definition->dataAccessMode == kAccessHttpModule)
        definition->moduleSourceUnconfirmed = 1;
}

bool ConfirmModuleSource(RecordDefinition* definition, const DataSourceModule& module) {
    if (!definition) return false;
    if (!definition->moduleSourceUnconfirmed) return true;
    // When questions are skipped the answer is no, and the flag stays set.
    if (MergeQuestionsSkipped() || !AskUseSource(definition, module)) return false;
    definition->moduleSourceUnconfirmed = 0;
    RecordDefinition* loaded = nullptr;
    // The definition passed in may be a separate copy, so the loaded one of the same name is
    // cleared as well.
    FindRecordDefinition(definition->name, &loaded, 0);
    if (loaded && LoadedRecordDefinitionSets) {
        loaded->moduleSourceUnconfirmed = 0;
        LoadedRecordDefinitionSets->dirty = 1;
    }
    return true;
}
