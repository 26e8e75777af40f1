// The three small dialogs of the item-group commands: choose a page of a
// multi-page file (251), enter a master-spread name (252), confirm replacing
// a master spread (253).
#include "CDialogController.h"
#include "CDialogObserver.h"
#include "GlobalErrorCode.h"
#include "IApplication.h"
#include "IBoolData.h"
#include "IDataBase.h"
#include "IDialog.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IDocumentUtils.h"
#include "IPageList.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "IStringData.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TessaryDialogs.h"
#include "TessaryIDs.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"

namespace {

// What dialog 251 works on while it is open.
struct ChoosePageState {
    // Set by ChooseTessaryPage, which opens the dialog only for two or more pages.
    int32_t pageCount = 0;
    // Borrowed: ChooseTessaryPage keeps the document open until the dialog has closed and the
    // state is cleared.
    UIDRef document;
    // Zero-based page index, which is also the row in the list.
    int32_t chosen = 0;
    bool cancelled = false;
};

// One shared state links ChooseTessaryPage with a controller it does not create itself. This works
// because the dialog is modal, so only one choice is under way at a time.
ChoosePageState& PageState() {
    static ChoosePageState state;
    return state;
}

const WidgetID kPageList{kTessaryPageListWidget};
const WidgetID kMasterName{kTessaryMasterNameWidget};

// Reads the document and page count from the shared state, and writes the choice or the
// cancellation back into it.
class TessaryChoosePageDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    // Clears the list before filling it, so rows left from an earlier opening do not mix with this
    // document's pages. The first page is preselected.
    void InitializeDialogFields() override {
        ChoosePageState& state = PageState();
        state.cancelled = false;
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        IDataBase* db = state.document.GetDataBase();
        InterfacePtr<IPageList> pages(db ? InstantiateAs<IPageList>(UIDRef(db, db->GetRootUID())) : nullptr);
        if (!panel) return;
        while (GetDropDownCount(panel, kPageList) > 0) RemoveDropDownItem(panel, kPageList, 0);
        // Each row is added at its page's index, so the selected row can be used as the page
        // number without a lookup.
        for (int32_t i = 0; pages && i < state.pageCount; ++i)
            AddDropDownItem(panel, kPageList, pages->GetPageName(pages->GetNthPageUID(i)), i);
        SelectDropDownItem(panel, kPageList, 0);
    }
    void ApplyDialogFields(WidgetID) override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        const int32_t index = panel ? GetDropDownSelection(panel, kPageList) : 0;
        // No selection is reported as a negative index and becomes the first page. Picking the
        // second row stores 1.
        PageState().chosen = index < 0 ? 0 : index;
    }
    void UserCancelled() override { PageState().cancelled = true; }
};

// Follows the page list; choosing a page needs no action until OK.
class TessaryChoosePageDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    // What is attached here must be detached in AutoDetach with the same widget and interface, so
    // change the two together.
    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        AttachToWidget(kPageList, IID_ISTRINGLISTCONTROLDATA);
    }
    void AutoDetach() override {
        CDialogObserver::AutoDetach();
        DetachFromWidget(kPageList, IID_ISTRINGLISTCONTROLDATA);
    }
};

// The dialog's own string and boolean data carry the name in and out.
class TessaryAskMasterDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    // The caller has put the default name into the string data before opening. The flag starts as
    // false, so closing without OK counts as a cancellation.
    void InitializeDialogFields() override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        InterfacePtr<IStringData> name(this, IID_ISTRINGDATA);
        if (panel && name) SetWidgetText(panel, kMasterName, name->GetString());
        SetConfirmed(false);
    }
    // Returning the name field marks it as the one at fault, and kInvalidWidgetID means no fault.
    // An empty name has to be refused because AskTessaryMasterName returns an empty string for a
    // cancelled dialog.
    WidgetID ValidateDialogFields() override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        return !panel || GetWidgetText(panel, kMasterName).IsEmpty() ? kMasterName : kInvalidWidgetID;
    }
    // Stores the name before setting the flag; the caller reads both after the dialog has closed.
    void ApplyDialogFields(WidgetID) override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        InterfacePtr<IStringData> name(this, IID_ISTRINGDATA);
        if (panel && name) name->Set(GetWidgetText(panel, kMasterName));
        SetConfirmed(true);
    }
    void UserCancelled() override { SetConfirmed(false); }

private:
    void SetConfirmed(bool value) {
        InterfacePtr<IBoolData> confirmed(this, IID_IBOOLDATA);
        if (confirmed) confirmed->Set(value);
    }
};

// Carries only a yes or no, in the dialog's boolean data. It starts as no, and only OK turns it
// into yes.
class TessaryReplaceMasterDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override { SetConfirmed(false); }
    void ApplyDialogFields(WidgetID) override { SetConfirmed(true); }
    void UserCancelled() override { SetConfirmed(false); }

private:
    void SetConfirmed(bool value) {
        InterfacePtr<IBoolData> confirmed(this, IID_IBOOLDATA);
        if (confirmed) confirmed->Set(value);
    }
};

// A dialog without boolean data counts as not confirmed, so an incomplete dialog never replaces
// anything.
bool Confirmed(IDialog* dialog) {
    InterfacePtr<IBoolData> confirmed(dialog, IID_IBOOLDATA);
    return confirmed && confirmed->Get();
}

}  // namespace

// Finds or opens the document, asks only if there is a real choice, and then closes what it
// opened. A single-page file gives (go on, 0) without a dialog. Page is meaningful only when goOn
// is true.
TessaryPageChoice ChooseTessaryPage(const IDFile& file) {
    TessaryPageChoice choice;
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocumentList> open(app, IID_IDOCUMENTLIST);
    if (!utils || !open) return choice;
    // A document the user has open is only looked at, never closed.
    UIDRef doc;
    // Remembers who owns the document, so that only one opened by this call is closed at the end.
    bool openedHere = false;
    if (InterfacePtr<IDocument> held(open->FindDocByFile(file)); held && held->GetDocumentDataBase()) {
        doc = UIDRef(held->GetDocumentDataBase(), held->GetDocumentDataBase()->GetRootUID());
    } else if (utils->OpenDocument(file, 0, false, &doc) == kSuccess && doc.GetDataBase()) {
        openedHere = true;
    } else {
        ClearGlobalErrorCode();
        return choice;
    }
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(UIDRef(doc.GetDataBase(), doc.GetDataBase()->GetRootUID())));
    const int32_t count = pages ? pages->GetPageCount() : 0;
    if (count >= 2) {
        ChoosePageState& state = PageState();
        // Must be filled before the dialog opens, because the controller builds its list from it.
        // The reference sees what the controller writes, so the result can be read from it
        // afterwards.
        state = ChoosePageState{count, doc, 0, false};
        if (!ShowTessaryDialog(kTessaryChoosePageDialog) || state.cancelled)
            choice.goOn = false;
        else
            choice.page = state.chosen;
        // Drops the document reference before the document may be closed below.
        state = ChoosePageState{};
    }
    if (openedHere) {
        InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc));
        if (handler && handler->Close(doc, 0, false, IDocFileHandler::kCloseWithoutSaving) != kSuccess)
            ClearGlobalErrorCode();
    }
    return choice;
}

// The dialog's string data carries the default in and the result out. After a cancellation it may
// still hold the default, so the flag decides whether the name counts.
PMString AskTessaryMasterName(const PMString& defaultName) {
    InterfacePtr<IDialog> dialog(CreateTessaryDialog(kTessaryMasterNameDialog));
    InterfacePtr<IStringData> name(dialog, IID_ISTRINGDATA);
    if (!dialog || !name) return PMString();
    name->Set(defaultName);
    dialog->Open();
    // The dialog must have closed before the flag and the name are read.
    dialog->WaitForDialog();
    return Confirmed(dialog.get()) ? name->GetString() : PMString();
}

bool ConfirmTessaryMasterReplace() {
    InterfacePtr<IDialog> dialog(CreateTessaryDialog(kTessaryReplaceMasterDialog));
    // If no dialog can be made, the answer is no, and the existing master spread is kept.
    if (!dialog) return false;
    dialog->Open();
    dialog->WaitForDialog();
    return Confirmed(dialog.get());
}

// Implementation numbers are counted apart from widgets and actions, so offset 0x03 here does not
// clash with theirs.
REGISTER_IMPLEMENTATION(TessaryChoosePageDialogController, kTessaryPrefix + 0x03);
REGISTER_IMPLEMENTATION(TessaryChoosePageDialogObserver, kTessaryPrefix + 0x04);
REGISTER_IMPLEMENTATION(TessaryAskMasterDialogController, kTessaryPrefix + 0x15);
REGISTER_IMPLEMENTATION(TessaryReplaceMasterDialogController, kTessaryPrefix + 0x16);
