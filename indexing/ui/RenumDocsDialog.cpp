// The renumber dialog: how the documents of a batch are renumbered.
#include "CDialogController.h"
#include "CDialogObserver.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"
#include "ui/TabulonDialogData.h"
#include "ui/TabulonDialogOpen.h"
#include "ui/TabulonPrefsDialog.h"

namespace {

// Lets the user edit the settings for renumbering a batch's documents, held in a record that the
// caller owns. RunRenumDocsDialog lends the record to the controller through a static pointer for
// as long as the dialog is open. The controller turns its fields into widget text, list positions
// and a check box, and turns them back when the dialog is applied. Cancelling sets a flag and
// leaves the other fields as they were.
constexpr WidgetID kRenumPrefixText{0x13C7ED};
constexpr WidgetID kRenumStartNumberText{0x13C7EF};
constexpr WidgetID kRenumStyleList{0x13C7F1};
constexpr WidgetID kRenumDeleteSectionsBox{0x13C7F2};
constexpr WidgetID kRenumStartPageText{0x13C7F4};
constexpr WidgetID kRenumAllDocumentsList{0x13C7F6};
constexpr int32_t kRenumCheckBoxOn = 2;

RenumDocsDialogData*& RenumDialogData() {
    static RenumDocsDialogData* data = nullptr;
    return data;
}

// Both number fields are plain text widgets, so their values are parsed from the text on the way
// back, the reverse of PMString::AsNumber on the way in.
int32_t RenumNumberOf(const IPanelControlData* panel, WidgetID id) {
    return GetWidgetText(panel, id).GetAsNumber();
}

class RenumDocsDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override {
        RenumDocsDialogData* data = RenumDialogData();
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!data) return;
        data->cancelled = 0;
        // The prefix is the user's own text. It is marked as not translatable, so that a prefix
        // that happens to match a string key is shown as typed.
        SetWidgetTextTranslatable(panel, kRenumPrefixText, PMString(data->prefix.c_str(), PMString::kNoTranslate),
                                  false);
        SetWidgetTextTranslatable(panel, kRenumStartNumberText, PMString::AsNumber(data->startNumber), false);
        SelectDropDownItem(panel, kRenumStyleList, data->style);
        // Any nonzero deleteSections shows the box as on, but applying the dialog writes back only
        // 0 or 1.
        SetIntWidgetValue(this, kRenumDeleteSectionsBox, data->deleteSections != 0 ? kRenumCheckBoxOn : 0);
        SetWidgetTextTranslatable(panel, kRenumStartPageText, PMString::AsNumber(data->startPage), false);
        SelectDropDownItem(panel, kRenumAllDocumentsList, data->allDocuments);
    }
    void ApplyDialogFields(WidgetID) override {
        RenumDocsDialogData* data = RenumDialogData();
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!data) return;
        // Stored as a platform string, not as UTF-8, so code that reads the prefix must treat its
        // bytes as being in the platform's encoding.
        data->prefix = GetWidgetText(panel, kRenumPrefixText).GetPlatformString();
        data->startNumber = RenumNumberOf(panel, kRenumStartNumberText);
        data->style = GetDropDownSelection(panel, kRenumStyleList);
        data->deleteSections = IsWidgetOn(panel, kRenumDeleteSectionsBox) ? 1 : 0;
        data->startPage = RenumNumberOf(panel, kRenumStartPageText);
        data->allDocuments = GetDropDownSelection(panel, kRenumAllDocumentsList);
    }
    void UserCancelled() override {
        if (RenumDocsDialogData* data = RenumDialogData()) data->cancelled = 1;
    }
};

// Adds nothing to the base observer. It gives the dialog an observer class of its own to register
// below.
class RenumDocsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};

}  // namespace

// The record must outlive the call, which waits for the dialog. As with the page proof, a
// cancelled dialog shows up in data.cancelled and not in the result.
bool RunRenumDocsDialog(RenumDocsDialogData& data) {
    RenumDialogData() = &data;
    const int16_t made = OpenTabulonDialogAndWait(RsrcID{275}, 0);
    RenumDialogData() = nullptr;
    return made != 0;
}

REGISTER_IMPLEMENTATION(RenumDocsDialogController, 0x13C74A);
REGISTER_IMPLEMENTATION(RenumDocsDialogObserver, 0x13C74B);
