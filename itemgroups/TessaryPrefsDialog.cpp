// The preferences dialog (view 250) and the routine that opens Tessary's
// modal dialogs.
#include <cstring>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "ResourceLocator.h"
#include "TessaryDialogs.h"
#include "TessaryIDs.h"
#include "TessaryPrefs.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"

// Without the string table service the locale is simply empty; without the dialog manager there is
// no dialog and the answer is null.
IDialog* CreateTessaryDialog(int32_t rsrcID) {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    if (!mgr) return nullptr;
    const ResourceLocator spec(strings ? strings->GetUILocale().GetUTF8String() : std::string(),
                               PluginID{kTessaryPrefix}, kViewRsrcType, RsrcID{static_cast<uint32_t>(rsrcID)}, 1);
    return mgr->CreateNewDialog(spec, IDialog::kMovableModal);
}

// True means that the dialog was opened and has ended, not that the user confirmed it. A caller
// that needs the outcome has to look at what the dialog changed.
bool ShowTessaryDialog(int32_t rsrcID) {
    InterfacePtr<IDialog> dialog(CreateTessaryDialog(rsrcID));
    if (!dialog) return false;
    dialog->Open();
    dialog->WaitForDialog();
    return true;
}

namespace {

struct TessaryCheckField {
    uint32_t widget;
    uint8_t TessaryAppPrefsRec::*field;
};

// Each row ties a check box to its byte in the block, and both loading and applying walk this
// table. A new check box therefore needs only a row here, provided its field is a uint8_t.
constexpr TessaryCheckField kTessaryCheckFields[] = {
    {kTessaryCopySettingsWidget, &TessaryAppPrefsRec::copyDocumentSettings},
    {kTessaryPlaceImportWidget, &TessaryAppPrefsRec::enablePlaceImport},
    {kTessaryReplaceGroupWidget, &TessaryAppPrefsRec::replacePreviousGroup},
    {kTessaryAddFrameWidget, &TessaryAppPrefsRec::addFrameToGroup},
    {kTessaryMatchRotationWidget, &TessaryAppPrefsRec::matchTargetRotation},
    {kTessaryLockedItemsWidget, &TessaryAppPrefsRec::includeLockedItems},
    {kTessaryHiddenItemsWidget, &TessaryAppPrefsRec::includeHiddenItems},
    {kTessaryMasterItemsWidget, &TessaryAppPrefsRec::includeMasterItems},
};

// The position is the stored value of pictureBoxAction: 0 keep, 1 delete, 2 resize. Reordering the
// entries would change the meaning of saved preferences.
constexpr uint32_t kTessaryBoxActionWidgets[3] = {kTessaryKeepFrameWidget, kTessaryDeleteFrameWidget,
                                                  kTessaryResizeFrameWidget};

WidgetID TessaryWidget(uint32_t id) { return WidgetID{id}; }

// Edits go through a private copy of the block: it is filled from the block in force when the
// fields are initialised, and goes back only when they are applied. Closing the dialog without
// applying therefore changes nothing.
class TessaryPrefsDialogController : public CDialogController {
public:
    explicit TessaryPrefsDialogController(IPMUnknown* boss)
        : CDialogController(boss), working_(new TessaryAppPrefsRec(TessaryPrefs())) {}
    ~TessaryPrefsDialogController() override { delete working_; }

    void InitializeDialogFields() override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!panel) return;
        // Taken afresh at each initialisation, since the block in force may have changed after the
        // constructor made its copy.
        std::memcpy(working_, &TessaryPrefs(), sizeof *working_);
        SelectDropDownItem(panel, TessaryWidget(kTessaryArrangementWidget), working_->defaultArrangement ? 1 : 0);
        for (const auto& f : kTessaryCheckFields) SetWidgetOn(panel, TessaryWidget(f.widget), working_->*f.field != 0);
        // A stored action outside 0 to 2 matches no index and leaves all three buttons off.
        for (int i = 0; i < 3; ++i)
            SetWidgetOn(panel, TessaryWidget(kTessaryBoxActionWidgets[i]), working_->pictureBoxAction == i);
        // Sets the starting state; later changes of the buttons are followed by the observer
        // below.
        EnableWidget(panel, TessaryWidget(kTessaryAddFrameWidget), working_->pictureBoxAction != 1);
    }

    void ApplyDialogFields(WidgetID) override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!panel) return;
        working_->defaultArrangement = GetDropDownSelection(panel, TessaryWidget(kTessaryArrangementWidget)) > 0;
        for (const auto& f : kTessaryCheckFields)
            working_->*f.field = IsWidgetOn(panel, TessaryWidget(f.widget)) ? 1 : 0;
        // If no button is on, the loop ends without an assignment and the action loaded earlier
        // stays.
        for (int16_t i = 0; i < 3; ++i) {
            if (IsWidgetOn(panel, TessaryWidget(kTessaryBoxActionWidgets[i]))) {
                working_->pictureBoxAction = i;
                break;
            }
        }
        // The whole block goes back, so fields without a widget, such as the product word and
        // version, return as they were loaded. The new settings are in force from here, before the
        // file is written, and stay so if writing fails.
        std::memcpy(&TessaryPrefs(), working_, sizeof *working_);
        WriteTessaryPrefs();
    }

private:
    // Owned by the controller: allocated in the constructor, deleted in the destructor.
    TessaryAppPrefsRec* working_;
};

// Keeps the add-frame check box in step with the three frame buttons while the dialog is open. It
// touches widgets only; the settings themselves change when the controller applies the fields.
class TessaryPrefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        for (uint32_t w : kTessaryBoxActionWidgets) AttachToWidget(TessaryWidget(w), IID_ITRISTATECONTROLDATA);
    }
    // Has to release the same widgets that AutoAttach took, so both loop over one table.
    void AutoDetach() override {
        CDialogObserver::AutoDetach();
        for (uint32_t w : kTessaryBoxActionWidgets) DetachFromWidget(TessaryWidget(w), IID_ITRISTATECONTROLDATA);
    }
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) override {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        // The base class has already seen the change; only a change of button state matters from
        // here on.
        if (protocol != ProtocolID{IID_ITRISTATECONTROLDATA.Get()}) return;
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!panel) return;
        // Deleting the frame leaves nothing to group the placed items with.
        const WidgetID addFrame = TessaryWidget(kTessaryAddFrameWidget);
        // The box is switched off as well as disabled, because ApplyDialogFields reads its state
        // without asking whether it is enabled. Choosing delete and then keep enables the box
        // again but leaves it off, so the user has to tick it anew.
        if (IsWidgetOn(panel, TessaryWidget(kTessaryDeleteFrameWidget))) {
            SetWidgetOn(panel, addFrame, false);
            EnableWidget(panel, addFrame, 0);
        } else {
            EnableWidget(panel, addFrame, 1);
        }
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(TessaryPrefsDialogController, kTessaryPrefix + 0x01);
REGISTER_IMPLEMENTATION(TessaryPrefsDialogObserver, kTessaryPrefix + 0x02);
