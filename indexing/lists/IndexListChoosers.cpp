// Saving a tagger list under another name and opening one from another
// file, after asking which of the two lists is meant.
#include "CDialogController.h"
#include "FourCharCode.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "files/KVTFileSaveChooser.h"
#include "PlugInRegistration.h"
#include "SDKFileOpenChooser.h"
#include "dialogs/DropDowns.h"
#include "lists/IndexListFiles.h"
#include "panels/IndexTaggerDialogData.h"
#include "ui/TabulonDialogOpen.h"

namespace {

constexpr WidgetID kListKindDropDown{0x13C760};
constexpr RsrcID kListKindDialogView{261};

// One variable carries the answer out of the modal dialog: the controller's handlers write it, and
// ChooseListKind reads it once the dialog has closed.
int32_t& ListKindChoice() {
    static int32_t choice = kChooseCancelled;
    return choice;
}

// Holds no result of its own. Opening and cancelling both leave kChooseCancelled in
// ListKindChoice; applying the dialog is the one path here that stores a list kind.
class MfgOrEntryDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        SelectDropDownItem(panel, kListKindDropDown, 0);
        ListKindChoice() = kChooseCancelled;
    }
    void ApplyDialogFields(WidgetID) override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        // A negative count leaves no row to read, so the answer stays a cancel instead of being
        // taken from the selection.
        if (GetDropDownCount(panel, kListKindDropDown) < 0) {
            ListKindChoice() = kChooseCancelled;
            return;
        }
        // Row 0 stands for the entry list and any other selection for the manufacturer list, so
        // the order of the drop-down's rows must match this test.
        ListKindChoice() = GetDropDownSelection(panel, kListKindDropDown) == 0 ? kChooseEntryList : kChooseMfgList;
    }
    void UserCancelled() override { ListKindChoice() = kChooseCancelled; }
};

}  // namespace

int32_t ChooseListKind() {
    // Clears the previous call's answer first, since the variable outlives the dialog.
    ListKindChoice() = kChooseCancelled;
    if (OpenTabulonDialogAndWait(kListKindDialogView, 0) == 0) return 0;
    return ListKindChoice();
}

// Asks for the list before the file, because the prompt and the suggested name depend on it. Only
// the chosen file is written; the list's file state is left alone.
void SaveIndexListFile(IndexTaggerDialogData* data) {
    const int32_t kind = ChooseListKind();
    // Turns away both kChooseCancelled (2) and the 0 of a dialog that did not open.
    if (kind != kChooseEntryList && kind != kChooseMfgList) return;
    const bool entries = kind == kChooseEntryList;
    KVTFileSaveChooser chooser;
    chooser.AddFilter(MakeFourCharCode("R*ch"), MakeFourCharCode("TEXT"), PMString("txt", PMString::kNoTranslate),
                      PMString("Text Filter", PMString::kNoTranslate));
    chooser.SetTitle(PMString(entries ? "0x13c700kSaveEntryPromptKey" : "0x13c700kSaveMfgPromptKey"));
    chooser.SetFilename(PMString(entries ? "0x13c700kSaveEntryNameKey" : "0x13c700kSaveMfgNameKey"));
    if (!ShowSaveDialog(chooser)) return;
    const IDFile file(chooser.GetPath().GetUTF8String());
    if (entries) WriteEntryListFile(data, file);
    else WriteMfgListFile(data, file);
}

int32_t OpenIndexListFile(IndexTaggerDialogData* data) {
    const int32_t kind = ChooseListKind();
    if (kind != kChooseEntryList && kind != kChooseMfgList) return 0;
    const bool entries = kind == kChooseEntryList;
    SDKFileOpenChooser chooser;
    chooser.SetTitle(PMString(entries ? "0x13c700kOpenEntryPromptKey" : "0x13c700kOpenMfgPromptKey"));
    chooser.ShowDialog();
    if (!chooser.IsChosen() || !data) return 0;
    const IDFile& file = chooser.GetChosenFiles().front();
    // The state changes only after a successful read. Setting it to Loaded makes DetachIndexLists
    // write this list to its standard file: if mfg.txt existed but was refused at attach
    // (NotLoaded), opening another manufacturer file here means mfg.txt is overwritten at detach.
    if (entries ? !ReadEntryListFile(data, file) : !ReadMfgListFile(data, file)) return 0;
    (entries ? data->entryFileState : data->mfgFileState) = IndexListFileState::Loaded;
    return kind;
}

REGISTER_IMPLEMENTATION(MfgOrEntryDialogController, 0x13C760);
