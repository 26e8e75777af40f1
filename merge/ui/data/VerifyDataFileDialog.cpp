/*
 * Runs the verify question and passes its answer back through one static pair of words. The runner
 * clears them and opens the dialog; the controller sets the cancel word, the observer sets the
 * rebuild word and closes the dialog, and the runner returns a copy. Two adapters turn that copy
 * into what their callers expect: an answer code for the record search, and go on or stop for the
 * output preparation, where a rebuild also reopens the source. The check box travels separately,
 * through a working copy of the preferences that StoreChoice writes back.
 */
#include "ui/data/VerifyDataFileDialog.h"

#include <new>
#include <string>

#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "engine/run/prepare/PreparationHooks.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/sources/DataSources.h"
#include "records/sources/FilteredRecordSearch.h"
#include "records/sources/RecordEngine.h"
#include "records/utilities/DataFileInfo.h"
#include "system/SystemServices.h"
#include "ui/data/DataDialogIDs.h"

VerifyDataFileWords& VerifyDataFileResult() {
    static VerifyDataFileWords words;
    return words;
}

VerifyDataFileWords RunVerifyDataFileDialog() {
    // Cleared here as well as in InitializeDialogFields, so that a rebuild answer from an earlier
    // run cannot survive an opening that fails before the fields are set up.
    VerifyDataFileResult() = VerifyDataFileWords{};
    IDialog* dialog = OpenPluginDialogAt(kVerifyDataFileDialogRsrcID, IDialog::kMovableModal, -1, -1, 1);
    if (!dialog) {
        // A question that cannot be asked stops rather than reading an
        // unconfirmed file.
        VerifyDataFileResult().cancelled = 1;
        return VerifyDataFileResult();
    }
    dialog->Release();
    return VerifyDataFileResult();
}

namespace {

// Cancel is tested first and so wins over rebuild; with both words zero the search goes on with
// the index as it is. The arguments are unused, since the dialog fetches the path and count
// itself.
VerifyDataFileAnswer VerifyForSearch(const char*, int32_t) {
    const VerifyDataFileWords words = RunVerifyDataFileDialog();
    if (words.cancelled) return kVerifyCancel;
    return words.rebuild ? kVerifyReindex : kVerifyContinue;
}

// The output preparation asks after it opened the source; a rebuild opens
// the source again with its index made anew from the current data file.
bool VerifyForOutput() {
    const VerifyDataFileWords words = RunVerifyDataFileDialog();
    if (words.cancelled) return false;
    if (!words.rebuild) return true;
    RecordDefinition* definition = CurrentRecordDefinition;
    if (!definition) return true;
    // Copied into a local string, so the pointer given to GetRecord does not depend on EngineWork
    // staying unchanged during the call. An empty path is passed as null.
    const std::string dataFile = EngineWork.currentDataFilePath;
    DataSource* source = nullptr;
    int16_t sourceStatus = kSourceNone;
    int16_t status = GetRecord(definition, 0, 1, 1, &source, &sourceStatus, nullptr, nullptr, 0,
                               dataFile.empty() ? nullptr : dataFile.c_str());
    if (status == 0 && source) status = OpenDataSourceForDefinition(definition->name, source, &definition, status);
    if (status != 0) {
        // An error already recorded in EngineStatus is kept; the false return stops the
        // preparation either way.
        if (EngineStatus == 0) EngineStatus = status;
        return false;
    }
    return true;
}

const FilteredSearchServices kSearchServices = {&VerifyForSearch, &FormatRecordNumberList};

}  // namespace

void InstallRecordDialogHooks() {
    SetFilteredSearchServices(&kSearchServices);
    PreparationHooks().reindexDataFile = &VerifyForOutput;
}

VNCVVerifyDataFileDialogController::VNCVVerifyDataFileDialogController(IPMUnknown* boss) : CDialogController(boss) {
    // When the allocation fails the dialog still works: the box is shown from the live
    // preferences, and StoreChoice then stores nothing.
    copy_ = new (std::nothrow) VNCVAppPrefsRec;
    if (!copy_) SysBeep(0);
}

VNCVVerifyDataFileDialogController::~VNCVVerifyDataFileDialogController() { delete copy_; }

void VNCVVerifyDataFileDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (copy_) *copy_ = AppPrefs();
    PMString name, path;
    GetDataFilePath(&name, &path);
    path.SetTranslatable(false);
    SetWidgetText(panel, kVerifyDataFilePathText, path);
    PMString count;
    FormatRecordCountDisplay(&count, true);
    count.SetTranslatable(false);
    SetWidgetText(panel, kVerifyDataFileCountText, count);
    SetWidgetOn(panel, kVerifyDataFileBox, (copy_ ? copy_->reindexAttachedData : AppPrefs().reindexAttachedData) != 0);
    VerifyDataFileResult() = VerifyDataFileWords{};
}

void VNCVVerifyDataFileDialogController::StoreChoice() {
    if (!copy_) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    copy_->reindexAttachedData = IsWidgetOn(panel, kVerifyDataFileBox) ? 1 : 0;
    // Replaces the whole preferences record, not just the box, which is why the copy is taken
    // afresh at each opening.
    AppPrefs() = *copy_;
    WriteAppPrefs();
}

// OK leaves both words zero, which the callers read as going on without a rebuild.
void VNCVVerifyDataFileDialogController::ApplyDialogFields(WidgetID) { StoreChoice(); }

void VNCVVerifyDataFileDialogController::UserCancelled() { VerifyDataFileResult().cancelled = 1; }

void VNCVVerifyDataFileDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kVerifyDataFileRebuildButton, IID_IBOOLEANCONTROLDATA);
}

void VNCVVerifyDataFileDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kVerifyDataFileRebuildButton, IID_IBOOLEANCONTROLDATA);
}

// Rebuild confirms the dialog: the box is stored as on OK, and the caller
// rebuilds the index.
void VNCVVerifyDataFileDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                              IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    if (change != kTrueStateMessage) return;
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view || view->GetWidgetID() != kVerifyDataFileRebuildButton) return;
    InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
    // The box has to be read before the dialog is closed below, while its widget is still there.
    if (auto* own = dynamic_cast<VNCVVerifyDataFileDialogController*>(controller.get())) own->StoreChoice();
    VerifyDataFileResult().rebuild = 1;
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    if (dialog) dialog->Close();
}
