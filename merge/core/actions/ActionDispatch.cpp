/*
 * Routes a chosen menu action to the code that carries it out. DispatchMenuAction first runs the
 * definition check for the IDs that need it, then tries the layers action, the kActions table,
 * three handler functions and last the Options menu's scripts; the first taker ends the search.
 * The table's operations take no arguments, so they find the document, definition and preferences
 * themselves. Some report through two shared words: EngineStatus carries a status on to the idle
 * task, and RecordDefinitionsChangedFlag tells the links panel to reload.
 */
#include "core/actions/ActionDispatch.h"

#include <cstring>

#include "SDKFileOpenChooser.h"
#include "IActiveContext.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "alerts/Alerts.h"
#include "core/prefs/AppPrefs.h"
#include "docops/documents/FixedAndVariableLayers.h"
#include "docops/documents/OrphanedStories.h"
#include "core/actions/ControlBoxAction.h"
#include "core/actions/MenuScripts.h"
#include "core/actions/ToolActions.h"
#include "core/menus/IKVTActionIDToPMStringData.h"
#include "dialogs/PlugInDialogs.h"
#include "docops/suites/DocumentLinkPasses.h"
#include "engine/bus/out/AddOnCalls.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "engine/convert/LinkConversions.h"
#include "engine/run/prepare/OutputPreparation.h"
#include "engine/run/MergePasses.h"
#include "engine/run/MergeRun.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/DataSourceModules.h"
#include "records/sources/RecordEngine.h"
#include "records/sources/RecordEngineGlobals.h"
#include "reports/utilities/DocumentViews.h"
#include "reports/utilities/MergeKinds.h"
#include "ui/data/DbDefsDialog.h"
#include "ui/data/QuickSetupFlow.h"
#include "ui/links/LinkDialogActions.h"
#include "ui/tools/ToolDialogActions.h"
#include "ui/data/SearchCriteriaDialog.h"
#include "ui/links/VariableLinksDialog.h"
#include "ui/merge/MainPrefsDialog.h"

int16_t RecordDefinitionsChangedFlag = 0;

namespace {

constexpr int32_t kModuleNotReady = -5001;

void ToggleFrontDocumentTagDisplay() { ToggleTagDisplay(); }

// Asks first (Continue the default); Abort leaves the document as it was.
void RemoveFrontDocumentLinkInfo() {
    if (AskAbortOrContinueKey("0x1B9E00kVNCVConfirmRemovePlugInInfo", false, 2)) RemoveLinkInfo();
}

void DeleteFrontDocumentOrphanedStories() {
    if (IDocument* document = GetFrontDocument()) DeleteOrphanedStories(document);
}

using ActionOp = void (*)();
struct ActionEntry {
    uint32_t id;
    ActionOp op;
};

// Lists the IDs that may run only after the document's definition has been checked. Some, such as
// 0x1B9B11, are not in kActions and go on to the later handlers. Four merge IDs and the output IDs
// are tested as ranges: 0x1B9BA9 needs the check because it lies between 0x1B9BA8 and 0x1B9BAB.
bool NeedsDefinitionCheck(uint32_t id) {
    switch (id) {
    case 0x1B9B03: case 0x1B9B08: case 0x1B9B11: case 0x1B9B14: case 0x1B9B15: case 0x1B9B1B:
    case 0x1B9B1C: case 0x1B9B1D: case 0x1B9B1E: case 0x1B9C03: case 0x1B9D03: case 0x1B9D04:
        return true;
    default:
        return (id >= 0x1B9BA8 && id <= 0x1B9BAB) || (id >= 0x1B9D30 && id <= 0x1B9D3C);
    }
}

// Passes the current status in and stores what StartMerge answers, so a waiting error is seen by
// the call. Mode is a template argument because a table operation takes no parameters.
template <int16_t Mode>
void Merge() {
    EngineStatus = StartMerge(EngineStatus, Mode);
}

// A refusal the checks answer without showing it themselves (no links, no
// data source, ...) is left for the idle task, which reports it; dropping it
// would end the action in silence.
template <int32_t OutputType, int32_t DriverType>
void Output() {
    const int16_t status = SelectOutputFormat(OutputType, DriverType);
    // An error that already waits is kept: with -1 in EngineStatus and 5 returned, -1 stays.
    if (status != 0 && EngineStatus == 0) EngineStatus = status;
}

template <int16_t Resource, int16_t Flag>
void OpenDialog() {
    OpenPluginDialogEx(RsrcID{Resource}, 1, Flag, -1, -1, 0);
}

// A true answer makes each caller return before it has changed anything.
bool PreviewOpen() { return WarnCannotChangeDefinitionDuringPreview(1) != 0; }

// The definitions dialogs tell the plug-in what they changed through its
// change word, which reloads the panel.
void DefinitionsDialog() {
    if (PreviewOpen()) return;
    // The dialog gets the change word for this call only; the reset below keeps a later opening
    // from inheriting it.
    DbDefsOpenerFlags = &RecordDefinitionsChangedFlag;
    OpenDialog<252, 0>();
    DbDefsOpenerFlags = nullptr;
}

void SearchCriteriaDialog() { OpenSearchCriteriaDialog(nullptr, &RecordDefinitionsChangedFlag); }

void Preflight() { EngineStatus = RunPreflightCheck(EngineStatus, true); }

void Pruvo() {
    if (RunPruvoWithMergeSettings() == kCompanionAbsent) ShowErrorAlertCStr("0x1B9E00kVNCVErrorPruvoNotPresent");
}

void SyncDefinition() {
    if (PreviewOpen()) return;
    uint8_t failed = 0;
    EngineStatus = SaveCurrentRecordDefinitionSlug(&failed, EngineStatus, nullptr);
    // Failure can come back by two routes, the byte and the status, and the panel reloads only
    // when both are zero. An error that was passed in and comes back unchanged also prevents the
    // reload.
    if (failed == 0 && EngineStatus == 0) RecordDefinitionsChangedFlag = 1;
}

// The menu opens the links dialog on its first record, with the plug-in's
// change word, so that the panel reloads after it.
void VariableLinksDialog() { OpenVariableLinksDialog(nullptr, &RecordDefinitionsChangedFlag); }

DataSourceAccount AccountOf(bool http) {
    // Static, so the blank texts outlive the call even if the account only refers to them.
    static uint8_t empty[3][256];
    std::memset(empty, 0, sizeof empty);
    // The refresh must come before CurrentRecordDefinition is read, so that the pointer taken is
    // the one it leaves behind.
    RefreshCurrentRecordDefinition();
    RecordDefinition* d = CurrentRecordDefinition;
    if (!d) return DataSourceAccount{empty[0], empty[1], empty[2]};
    if (http) return DataSourceAccount{d->httpDataSourceName, d->httpUserId, d->httpPassword};
    return DataSourceAccount{d->odbcDataSourceName, d->odbcUserId, d->odbcPassword};
}

void SqlModule() {
    const int16_t result = SetUpSqlDataModule(AccountOf(false));
    // Both codes lead to the same alert; other results show none here.
    if (result == kCompanionAbsent || result == kModuleNotReady)
        ShowErrorAlertCStr("0x1B9E00kVNCVErrorODBCModuleNotPresent");
}

void HttpModule() {
    const int16_t result = SetUpHttpDataModule(AccountOf(true));
    if (result == kCompanionAbsent || result == kModuleNotReady)
        ShowErrorAlertCStr("0x1B9E00kVNCVErrorHTTPModuleNotPresent");
}

void RulesModule() {
    if (CheckRuleWithModule(GetCurrentRecordDefinitionName(), nullptr) == kCompanionAbsent)
        ShowErrorAlertCStr("0x1B9E00kVNCVErrorRulesModuleNotPresent");
}

void ImportDefinitionSet() {
    if (PreviewOpen()) return;
    uint8_t name[256] = {0};
    // Takes the length byte and up to 31 characters; the rest of the buffer stays zero.
    std::memcpy(name, GetCurrentRecordDefinitionName(), 32);
    int16_t cancelled = 0;
    ImportRecordDefinitionFile(&cancelled, name, nullptr, 0);
    RecordDefinitionsChangedFlag = 1;
    LoadRecordDefinitionAndRules(name);
}

// The definition and its rules are read again only when the setup changed
// them.
void QuickSetup() {
    const int16_t status = ShowDataSourceSetupWarning();
    if (status != 0 && EngineStatus == 0) EngineStatus = status;
    if (QuickSetupApplied()) LoadRecordDefinitionAndRules(GetCurrentRecordDefinitionName());
}

void ExportDefinition() {
    uint8_t cancelled = 0;
    ExportRecordDefinition(&cancelled, 0);
}

// The frame pull over the front document, as a merge pass runs it.
void PullFramesOfDocument() {
    IDocument* document = GetFrontDocument();
    if (!document) return;
    int16_t result = 0;
    int16_t stop = 0;
    PStr255 message = {0};
    PullFramesPass(document, &result, message, &stop);
}

void ImportDefinitionFromDocument() {
    if (PreviewOpen()) return;
    SDKFileOpenChooser chooser;
    chooser.AddFilter(PMString("Documents", PMString::kNoTranslate), PMString("indd", PMString::kNoTranslate));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return;
    ImportRecordDefinitionIntoDocument(chooser.GetIDFile(), 1, nullptr);
}

void ToggleHighlightDataTags() {
    VNCVAppPrefsRec& prefs = AppPrefs();
    // Any nonzero value counts as on and becomes 0; 0 becomes 1.
    prefs.highlightDataTags = prefs.highlightDataTags ? 0 : 1;
    WriteAppPrefs();
    QueryFrontLayoutControl();  // every open document's views
}

void MainPreferences() { OpenMainPrefsFromMenu(&RecordDefinitionsChangedFlag); }

// Searched from the top, so an ID should stand here once, while several IDs may share an
// operation, as 0x1B9B08 and 0x1B9B14 do. An action that needs the context or the component has no
// place here, because operations get neither. A new entry that depends on the document's
// definition must also be added to NeedsDefinitionCheck.
constexpr ActionEntry kActions[] = {
    {0x1B9B09, PullFramesOfDocument},
    {0x1B9D20, ImportDefinitionFromDocument},
    {0x1B9B0C, ToggleHighlightDataTags},
    {0x1B9B18, MainPreferences},
    {0x1B9B08, Merge<-1>},
    {0x1B9B14, Merge<-1>},
    {0x1B9BA8, Merge<0>},
    {0x1B9BA9, Merge<1>},
    {0x1B9BAA, Merge<2>},
    {0x1B9BAB, Merge<3>},
    {0x1B9D03, Preflight},
    {0x1B9D30, Output<1, 11011>},
    {0x1B9D31, Output<1, 11007>},
    {0x1B9D32, Output<1, 11001>},
    {0x1B9D33, Output<1, 11003>},
    {0x1B9D34, Output<0x10002, -1>},
    {0x1B9D35, Output<0x10001, -1>},
    {0x1B9D36, Output<0x20001, -1>},
    {0x1B9D37, Output<0x20002, -1>},
    {0x1B9D38, Output<0x20003, -1>},
    {0x1B9D39, Output<0x20004, -1>},
    {0x1B9D3A, Output<0x20005, -1>},
    {0x1B9D3B, Output<0x20006, -1>},
    {0x1B9D3C, Output<0x20009, -1>},
    {0x1B9D26, Pruvo},
    {0x1B9D3F, OpenDialog<314, 0>},
    {0x1B9B15, RunReportSetupDialog},
    {0x1B9B16, RunBatchSetupDialog},
    {0x1B9B03, SyncDefinition},
    {0x1B9B19, DefinitionsDialog},
    {0x1B9B1B, OpenDialog<255, 1>},
    {0x1B9B1C, VariableLinksDialog},
    {0x1B9B1D, SearchCriteriaDialog},
    {0x1B9B1E, OpenDialog<261, 0>},
    {0x1B9B21, OpenDialog<274, 0>},
    {0x1B9D05, OpenDialog<274, 0>},
    {0x1B9D06, OpenDialog<276, 1>},
    {0x1B9B32, SqlModule},
    {0x1B9BA6, HttpModule},
    {0x1B9D04, RulesModule},
    {0x1B9D28, ImportDefinitionSet},
    {0x1B9D29, ExportDefinition},
    {0x1B9C03, QuickSetup},
    {0x1B9C00, ConvertFrontDocumentTextTags},
    {0x1B9C01, ConvertFrontDocumentLinksToTags},
    {0x1B9B0B, ToggleFrontDocumentTagDisplay},
    {0x1B9B25, RemoveFrontDocumentLinkInfo},
    {0x1B9B36, DeleteFrontDocumentOrphanedStories},
    {0x1B9D0D, CreateOrEditControlBox},
    {0x1B9D3E, SetPdfPageOfSelection},
};

void RunOptionsEntry(IPMUnknown* component, ActionID action) {
    PMString script, second;
    // 0 means the Options menu has no such entry; an entry with an empty script does nothing
    // either.
    if (GetOptionsMenuEntry(component, action, &script, &second) == 0) return;
    if (!script.IsEmpty()) RunMenuScript(component, script);
}

}  // namespace

void DispatchMenuAction(IActiveContext* context, ActionID action, IPMUnknown* component) {
    const uint32_t id = action.Get();
    if (NeedsDefinitionCheck(id)) {
        // A nonzero answer ends the action before any operation runs. For 0x1B9B19 below the
        // answer is ignored, so the definitions dialog is still tried when the definition was not
        // brought in.
        if (LoadDocumentRecordDefinition(&RecordDefinitionsChangedFlag) != 0) return;
    } else if (id == 0x1B9B19) {
        LoadDocumentRecordDefinition(&RecordDefinitionsChangedFlag);
    }
    if (id == 0x1B9D1C) {
        // Handled apart from the table because it works on the context's document, not the front
        // one. The InterfacePtr releases the queried reference at the end of the block.
        InterfacePtr<IDocument> document(context ? context->QueryContextDocument() : nullptr);
        if (document) CreateFixedAndVariableLayers(::GetUIDRef(document.get()));
        return;
    }
    for (const ActionEntry& entry : kActions) {
        if (entry.id == id) {
            entry.op();
            return;
        }
    }
    // Each handler returns true when it took the ID, so the script table is asked only about IDs
    // that none of them claimed.
    if (RunToolAction(id, context, component)) return;
    if (RunToolDialogAction(id, context)) return;
    if (RunLinkDialogAction(id, context)) return;
    RunOptionsEntry(component, action);
}
