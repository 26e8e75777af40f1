// The page-proof dialog: what a proof of the front document shows.
#include "CDialogController.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "ui/TabulonDialogData.h"
#include "ui/TabulonDialogOpen.h"

namespace {

// Runs the page-proof dialog on a record that the caller owns. RunPageProofDialog puts the
// record's address in a static pointer, opens the dialog and waits. Meanwhile the controller fills
// the widgets from the record, then writes the choices back or marks it cancelled. The pointer is
// cleared afterwards, and the controller's methods leave everything alone when it is null.
constexpr WidgetID kProofOutputTypeList{0x13C764};
constexpr WidgetID kProofLayerScopeList{0x13C7FC};
constexpr WidgetID kProofTaggedTextBox{0x13C765};

// Returns a reference to the pointer itself so that the run function can set and clear it. There
// is one slot, so only one run of this dialog can be under way at a time.
PageProofDialogData*& ProofDialogData() {
    static PageProofDialogData* data = nullptr;
    return data;
}

bool HasProofWidget(const IPanelControlData* panel, WidgetID id) { return panel && panel->FindWidget(id); }

class PageProofDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override {
        PageProofDialogData* data = ProofDialogData();
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!data) return;
        // Cleared on opening, so a record used again after a cancelled run doesn't still read as
        // cancelled.
        data->cancelled = 0;
        SelectDropDownItem(panel, kProofOutputTypeList, data->outputType);
        SelectDropDownItem(panel, kProofLayerScopeList, data->layerScope);
        SetWidgetOn(panel, kProofTaggedTextBox, data->taggedText != 0);
    }
    void ApplyDialogFields(WidgetID) override {
        PageProofDialogData* data = ProofDialogData();
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!data) return;
        // A widget the resource lacks leaves its field as it was.
        if (HasProofWidget(panel, kProofOutputTypeList)) data->outputType = GetDropDownSelection(panel, kProofOutputTypeList);
        if (HasProofWidget(panel, kProofLayerScopeList)) data->layerScope = GetDropDownSelection(panel, kProofLayerScopeList);
        if (HasProofWidget(panel, kProofTaggedTextBox)) data->taggedText = IsWidgetOn(panel, kProofTaggedTextBox) ? 1 : 0;
    }
    void UserCancelled() override {
        if (PageProofDialogData* data = ProofDialogData()) data->cancelled = 1;
    }
};

}  // namespace

// The result reflects only what the opening call returned. Cancelling is reported separately in
// data.cancelled, so a caller needs to look at both.
bool RunPageProofDialog(PageProofDialogData& data) {
    ProofDialogData() = &data;
    const int16_t made = OpenTabulonDialogAndWait(RsrcID{263}, 0);
    ProofDialogData() = nullptr;
    return made != 0;
}

REGISTER_IMPLEMENTATION(PageProofDialogController, 0x13C724);
