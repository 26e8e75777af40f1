// The build dialog: output type, layer scope and the batch's file list.
#include "CAlert.h"
#include "CDialogController.h"
#include "CDialogObserver.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "batch/TabulonBatch.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "IDocument.h"
#include "TabulonIDs.h"
#include "build/IndexBuild.h"
#include "build/IndexBuildState.h"
#include "proof/PageProof.h"
#include "ui/TabulonDialogData.h"
#include "ui/TabulonDialogOpen.h"
#include "ui/TabulonPrefsDialog.h"

namespace {

// Runs the build dialog, which chooses the output type and layer scope and leads to the file list,
// the preferences and a page proof. RunTabulonBuildDialog lends the caller's record to the
// controller through a static pointer while it waits. The controller fills the widgets, refuses to
// go on without files and writes the choices back. The observer handles the buttons and the output
// type list, and after each change it refreshes the file count and the page-proof button. Both
// share ShowBuildDialogState for that.
constexpr WidgetID kBuildOutputTypeList{0x13C77E};
constexpr WidgetID kBuildLayerScopeList{0x13C7FE};
constexpr WidgetID kBuildFileListButton{0x13C77F};
constexpr WidgetID kBuildPrefsButton{0x13C780};
constexpr WidgetID kBuildPageProofButton{0x13C724};
constexpr WidgetID kBuildFileCountText{0x13C7CC};
// The entry at this position stays in the list but is disabled when the dialog opens.
constexpr int32_t kBuildNoOutputTypePosition = 5;

TabulonDialogData*& BuildDialogData() {
    static TabulonDialogData* data = nullptr;
    return data;
}

// The count starts at zero, so a missing batch processor looks the same as an empty file list and
// is stopped by the same check in ValidateDialogFields.
int32_t TabulonFileCount() {
    InterfacePtr<IBNXBatchProcessor> batch = QueryTabulonBatchProcessor();
    int32_t count = 0;
    if (batch) batch->GetFileCount(PluginID{kTabulonPrefix}, &count);
    return count;
}

bool IsTabulonCurrentClient() {
    InterfacePtr<IBNXBatchProcessor> batch = QueryTabulonBatchProcessor();
    return batch && batch->IsCurrentClient(PluginID{kTabulonPrefix});
}

bool HasFrontDocument() {
    InterfacePtr<IDocument> front(GetFrontDocument());
    return front != nullptr;
}

// Reads the output type from the list and not from the record, so the button follows a choice that
// hasn't been applied yet. With a document in front, choosing RenumberDocuments disables the page
// proof and choosing another type enables it again. Without a front document it stays disabled.
void ShowBuildDialogState(const IPanelControlData* panel) {
    SetWidgetTextTranslatable(panel, kBuildFileCountText, PMString::AsNumber(TabulonFileCount()), false);
    const bool proof = HasFrontDocument() && GetDropDownSelection(panel, kBuildOutputTypeList) != RenumberDocuments;
    EnableWidget(panel, kBuildPageProofButton, proof ? 1 : 0);
}

class TabulonDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override {
        TabulonDialogData* data = BuildDialogData();
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!data) return;
        data->cancelled = 0;
        EnableDropDownItem(panel, kBuildOutputTypeList, kBuildNoOutputTypePosition, 0);
        SelectDropDownItem(panel, kBuildOutputTypeList, data->outputType);
        SelectDropDownItem(panel, kBuildLayerScopeList, data->layerScope);
        // Decided once, on opening. ShowBuildDialogState doesn't touch this button.
        EnableWidget(panel, kBuildFileListButton, IsTabulonCurrentClient() ? 1 : 0);
        // Has to come after the selections above, because it reads the output type list to decide
        // on the page-proof button.
        ShowBuildDialogState(panel);
    }
    // kInvalidWidgetID means that nothing is wrong. With no files the user gets an alert, and the
    // file list button is returned as the widget that needs attention, so the choices aren't
    // applied.
    WidgetID ValidateDialogFields() override {
        if (TabulonFileCount() > 0) return kInvalidWidgetID;
        CAlert::ErrorAlert(PMString("0x13c700kTabulonNoFilesToProcessErrorKey", PMString::kTranslateDuringCall));
        return kBuildFileListButton;
    }
    void ApplyDialogFields(WidgetID) override {
        TabulonDialogData* data = BuildDialogData();
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!data) return;
        const int32_t type = GetDropDownSelection(panel, kBuildOutputTypeList);
        const int32_t scope = GetDropDownSelection(panel, kBuildLayerScopeList);
        // A negative position means that nothing is selected, and the record then keeps its value:
        // with outputType 2, a selection of -1 leaves 2.
        if (type >= 0) data->outputType = type;
        if (scope >= 0) data->layerScope = scope;
    }
    void UserCancelled() override {
        if (TabulonDialogData* data = BuildDialogData()) data->cancelled = 1;
    }
};

class TabulonDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    // Buttons report through the boolean protocol and the output type list through the string list
    // protocol. Each attachment here needs its counterpart in AutoDetach with the same widget and
    // protocol.
    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        for (WidgetID button : {kBuildPageProofButton, kBuildFileListButton, kBuildPrefsButton})
            AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kBuildOutputTypeList, IID_ISTRINGLISTCONTROLDATA);
    }
    void AutoDetach() override {
        CDialogObserver::AutoDetach();
        for (WidgetID button : {kBuildPageProofButton, kBuildFileListButton, kBuildPrefsButton})
            DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kBuildOutputTypeList, IID_ISTRINGLISTCONTROLDATA);
    }
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override {
        CDialogObserver::Update(change, subject, protocol, data);
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
        // Only a button going down gets past this test. A change in the output type list skips it
        // and goes straight to the refresh at the end.
        if (view && change == kTrueStateMessage) {
            const WidgetID pressed = view->GetWidgetID();
            if (pressed == kBuildPageProofButton) {
                RunTabulonPageProof();
            } else if (pressed == kBuildFileListButton) {
                if (InterfacePtr<IBNXBatchProcessor> batch = QueryTabulonBatchProcessor())
                    batch->EditFileList(PluginID{kTabulonPrefix});
            } else if (pressed == kBuildPrefsButton) {
                // Asks for the tagger panel, which is also the one ChooseTabulonPrefsPanel falls
                // back to for an ID it doesn't know.
                ShowTabulonPrefsDialog(0x13C752);
            }
        }
        // Runs after every change, not just button presses: editing the file list can alter the
        // count, and a new output type can alter whether a page proof is offered.
        ShowBuildDialogState(panel);
    }
};

}  // namespace

// The pointer is set before the dialog opens because InitializeDialogFields already needs it, and
// cleared once the wait is over so that it never outlasts the caller's record.
bool RunTabulonBuildDialog(TabulonDialogData& data) {
    BuildDialogData() = &data;
    const int16_t made = OpenTabulonDialogAndWait(RsrcID{268}, 0);
    BuildDialogData() = nullptr;
    return made != 0;
}

REGISTER_IMPLEMENTATION(TabulonDialogController, 0x13C72E);
REGISTER_IMPLEMENTATION(TabulonDialogObserver, 0x13C72F);
