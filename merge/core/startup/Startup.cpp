#include "core/startup/Startup.h"

#include <cstring>

#include "IIdleTask.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "InterfacePtr.h"
#include "core/CoreGlobals.h"
#include "core/prefs/AppPrefs.h"
#include "core/menus/PluginMenus.h"
#include "core/menus/ProductModeSwitch.h"
#include "batch/IBNXBatchProcessor.h"
#include "docops/documents/FontBox.h"
#include "engine/run/OutputJob.h"
#include "engine/run/LinkCheckHooks.h"
#include "engine/run/LinkConversionHooks.h"
#include "engine/run/output/PageSetPreparation.h"
#include "engine/bus/in/definitions/AttachRecordDefinition.h"
#include "engine/bus/in/queries/inline/BusWorkHooks.h"
#include "engine/walk/VNCVDeleteTessaryCallback.h"
#include "engine/run/PendingSteps.h"
#include "engine/run/output/WorkingCopy.h"
#include "engine/state/records/MergeTablesLifetime.h"
#include "links/TransTable.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/settings/FolderWriteTest.h"
#include "records/settings/SettingsFolders.h"
#include "records/sources/RecordEngine.h"
#include "records/sources/RecordEngineGlobals.h"
#include "reports/assets/AssetCollection.h"
#include "reports/assets/AssetUseList.h"
#include "reports/placeholders/PlaceholderHooks.h"
#include "reports/scripts/ScriptHookInstall.h"
#include "ui/charttags/SarnetSetupDialogs.h"
#include "ui/data/VerifyDataFileDialog.h"
#include "ui/merge/DataPreviewDialog.h"
#include "ui/prefs/PdfPlaceDialogs.h"
#include "ui/reports/ReportHooks.h"
#include "ui/tools/ToolDialogHooks.h"
#include "ui/links/panel/VarLinkPanelRefresh.h"

namespace {

constexpr PMIID kIdleTaskIID{0x1B9B04};
constexpr PluginID kCorvanePrefix{0x1B9B00};

InterfacePtr<IIdleTask> QueryIdleTask() {
    return InterfacePtr<IIdleTask>(GetExecutionContextSession(), kIdleTaskIID);
}

InterfacePtr<IBNXBatchProcessor> QueryBatchProcessor() {
    return InterfacePtr<IBNXBatchProcessor>(GetExecutionContextSession(), IID_IBNXBATCHPROCESSOR);
}

// Steps that take the status along: each does nothing once it is set.
void PrepareEngine() {
    EngineStatus = AllocMergeTables(EngineStatus);
    const int32_t read = ReadAppPrefs();
    if (EngineStatus == 0) EngineStatus = static_cast<int16_t>(read);
    EngineStatus = AllocateIndexHeaderBuffer(EngineStatus);
    uint8_t recreated = 0;
    uint8_t name[32] = {0};
    EngineStatus = LoadRecordDefinitions(0, &recreated, name, EngineStatus);
    if (EngineStatus == 0) LoadRecordDefinitionAndRules(name);
    EngineStatus = EnsureStandardTransTable(EngineStatus);
}

// The run-time fields describe this process: only the bar-code plug-in's
// flag, sessionFlagE and the chosen driver type are kept from the file (the
// bar-code plug-in reports itself later, and a stored 1 keeps its work on
// until then).
void ResetRunTimeFields() {
    VNCVAppPrefsRec& prefs = AppPrefs();
    prefs.sessionFlags[0] = 1;
    prefs.sessionFlags[1] = 1;
    prefs.sessionFlags[3] = 1;
    prefs.copyFitAvailable = 0;
    prefs.tableTaggingEnabled = 0;
    prefs.tableTaggingEnabledAlso = 0;
    prefs.moduleFlagC = 0;
    prefs.priceFunctionsInCorvane = 0;
    prefs.httpLinksEnabled = 0;
    prefs.actionFramesEnabled = 0;
}

void ReadHostLanguage() {
    InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    if (!strings) return;
    const PMString name = strings->GetDefaultLanguageName();
    if (name.IsEmpty()) return;
    uiLanguageIsEnglish = name.GetUTF8String() == "English" ? 1 : 0;
}

// The mode the preferences keep, built in full: the common menus, the mode's
// menus and its driver items exist from the start. A mode not yet chosen
// (-1), or any value that is no mode, enters the merge mode.
void EnterKeptProductMode() {
    const int16_t kept = AppPrefs().savedProductMode;
    SwitchProductMode(kept == 1 ? 1 : 0, 0);
}

}  // namespace

void ResetDriverRegistry() {
    VNCVAppPrefsRec& prefs = AppPrefs();
    std::memset(prefs.driverRegistry, 0, sizeof prefs.driverRegistry);
    const PMString name("0x1B9D00kVNCVCorvanePSDriverNotInstalledKey", PMString::kTranslateDuringCall);
    SetDriverPlaceholder(prefs.driverRegistry[0], &name);
}

void StartCorvane() {
    InterfacePtr<IIdleTask> idleTask = QueryIdleTask();
    if (!idleTask) return;
    idleTask->InstallTask(0);
    InterfacePtr<IBNXBatchProcessor> batch = QueryBatchProcessor();
    if (batch) batch->SetClient(kCorvanePrefix, PMString("Corvane", PMString::kNoTranslate));

    idleTaskBusy = 0;
    copyFitProbeDone = 0;
    viewsNeedRedraw = 0;
    commonMenusAdded = 0;
    panelTitlesDone = 0;
    InitRecordEngineGlobals();
    GetMakerConfigFolder();
    TestMakerFolderWritable();
    PrepareEngine();
    InstallLinkCheckHooks();
    InstallLinkConversionHooks();
    InstallPageSetPreparation();
    BusWork().deleteTessaryItems = DeleteTessaryItemsFromBus;
    BusWork().attachRecordDefinition = AttachRecordDefinition;
    InstallDataPlaceholderHooks();
    InstallFontBoxHooks();
    InstallRecordDialogHooks();
    InstallPdfPageDialog();
    InstallReports();
    InstallSarnetSetup();
    InstallDataPreview();
    InstallToolDialogHooks();
    InstallScriptHooks();
    InstallPendingSteps();
    InstallAssetCollectionHook();
    InstallLinkPanelRefreshHook();
    ResetRunTimeFields();
    ResetDriverRegistry();
    AppPrefs().linkPanelExpanded = 1;
    WriteAppPrefs();
    ReadHostLanguage();
    ArrangePluginMenus();
    AddPluginMenuItems();
    EnterKeptProductMode();
}

// Every step frees what it owns whatever an earlier one answered, so each
// starts from status 0. The record definitions are saved when dirty before
// they go: the last idle call may not have saved them yet.
void StopCorvane() {
    // A job still living at shutdown is cancelled: what it owns is freed.
    EndOutputJob(OutputJobEnd::kCancelled);
    ResetWorkingCopy();  // what a request without a job kept aside
    SaveAndClearRecordDefinitionSet(0);
    ShutdownDataSources(0);
    FreeMergeTables(0);
    EndAssetUseList(0);
    CloseAllDataSources();
    if (InterfacePtr<IBNXBatchProcessor> batch = QueryBatchProcessor()) batch->ClearClient(kCorvanePrefix);
    if (InterfacePtr<IIdleTask> idleTask = QueryIdleTask()) idleTask->UninstallTask();
}
