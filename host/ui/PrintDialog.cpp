// The print dialog: its controller fills the fields from the print data it
// was opened with and gives back, on OK, every field no print-data helper
// strategy claims.
#include <cmath>

#include "CDialogController.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "ITextControlData.h"
#include "ITextValue.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "PrintCommand.h"

namespace host::print {
namespace {

inline constexpr PluginID kHostPrefix{0x7F0000};
inline constexpr ImplementationID kPrintDialogControllerImpl{0x7F4412};

// The dialog is modal: the data it edits while it is open.
PrintData* gEditing = nullptr;
// Points to the caller's vector, which this code doesn't own. RunPrintDialog sets it just before
// Open and clears it just after.
const std::vector<IPrintDataHelperStrategy*>* gStrategies = nullptr;
bool gConfirmed = false;

// Gives null when the dialog has no panel or no such widget; the callers then skip that field.
template <class T>
InterfacePtr<T> WidgetOf(const IPMUnknown* dialog, WidgetID id, PMIID iid) {
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    return InterfacePtr<T>(panel ? panel->FindWidget(id) : nullptr, iid);
}

// One strategy's claim is enough. Null entries are skipped, and without a strategy list no item
// counts as claimed.
bool Controlled(int32_t item) {
    if (gStrategies)
        for (IPrintDataHelperStrategy* s : *gStrategies)
            if (s && s->IsDriverControlledSetting(item)) return true;
    return false;
}

// Moves values between the widgets and the print data behind gEditing. Filling ignores the
// strategies, so a claimed field is still shown; only writing back asks Controlled.
class PrintDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        if (!gEditing) return;
        const PrintData& d = *gEditing;
        if (auto box = WidgetOf<ITriStateControlData>(this, kPrintToFileWidget, IID_ITRISTATECONTROLDATA))
            box->SetState(d.printToFile ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, true, false);
        if (auto box = WidgetOf<ITriStateControlData>(this, kPrintDocumentSizeWidget, IID_ITRISTATECONTROLDATA))
            box->SetState(d.printAtDocumentSize ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected,
                          true, false);
        // File and printer names are data, so they are marked as not to be translated.
        if (auto text = WidgetOf<ITextControlData>(this, kPrintOutputFileWidget, IID_ITEXTCONTROLDATA))
            text->SetString(PMString(d.outputFile.c_str(), PMString::kNoTranslate), true, false);
        if (auto text = WidgetOf<ITextControlData>(this, kPrintPrinterWidget, IID_ITEXTCONTROLDATA))
            text->SetString(PMString(d.printerName.c_str(), PMString::kNoTranslate), true, false);
        if (auto number = WidgetOf<ITextValue>(this, kPrintOrientationWidget, IID_ITEXTVALUE))
            number->SetTextFromValue(d.orientation, true, false);
    }

    void ApplyDialogFields(WidgetID) override {
        if (!gEditing) return;
        PrintData& d = *gEditing;
        // Confirming doesn't depend on the fields: if every item is claimed, RunPrintDialog still
        // returns true, with the data unchanged.
        gConfirmed = true;
        // Each field below follows the same pattern: the old value stays if the widget is missing
        // or a strategy claims the item. A new field needs its own item number for that check.
        if (auto box = WidgetOf<ITriStateControlData>(this, kPrintToFileWidget, IID_ITRISTATECONTROLDATA);
            box && !Controlled(kPrintToFileItem))
            d.printToFile = box->IsSelected();
        if (auto box = WidgetOf<ITriStateControlData>(this, kPrintDocumentSizeWidget, IID_ITRISTATECONTROLDATA);
            box && !Controlled(kDocumentSizeItem))
            d.printAtDocumentSize = box->IsSelected();
        if (auto text = WidgetOf<ITextControlData>(this, kPrintOutputFileWidget, IID_ITEXTCONTROLDATA);
            text && !Controlled(kOutputFileItem))
            d.outputFile = text->GetString().GetUTF8String();
        if (auto text = WidgetOf<ITextControlData>(this, kPrintPrinterWidget, IID_ITEXTCONTROLDATA);
            text && !Controlled(kPrinterNameItem))
            d.printerName = text->GetString().GetUTF8String();
        if (auto number = WidgetOf<ITextValue>(this, kPrintOrientationWidget, IID_ITEXTVALUE);
            number && !Controlled(kOrientationItem)) {
            bool error = false;
            const double v = number->GetTextAsValue(&error);
            // Only 0 or 1 is stored. The number is rounded first, so 0.4 gives 0, while 1, 7 and
            // -3 all give 1. Text that can't be read or isn't finite keeps the old orientation.
            if (!error && std::isfinite(v)) d.orientation = int16_t(std::lround(v) != 0);
        }
    }
};

REGISTER_IMPLEMENTATION(PrintDialogController, kPrintDialogControllerImpl.Get());

}  // namespace

// Returns true only when the dialog was confirmed; on false the caller's data is untouched. The
// strategies must stay valid until the call returns.
bool RunPrintDialog(PrintData* data, const std::vector<IPrintDataHelperStrategy*>& strategies) {
    // While the dialog is open gEditing is set, so a second call from within it is refused instead
    // of replacing the globals the first one uses.
    if (!data || gEditing) return false;
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    if (!mgr) return false;
    const ResourceLocator view(strings ? strings->GetUILocale().GetUTF8String() : std::string(), kHostPrefix,
                               kViewRsrcType, kPrintDialogView, 1);
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(view, IDialog::kMovableModal));
    if (!dialog) return false;
    // Edits go to a copy, which is written to the caller's data only after OK.
    PrintData edited = *data;
    // The three globals are set before Open because the controller has no other way to reach the
    // data and the strategies.
    gEditing = &edited;
    gStrategies = &strategies;
    gConfirmed = false;
    dialog->Open();
    // Both pointers would dangle after this function returns, and a gEditing left set would block
    // every later call.
    gEditing = nullptr;
    gStrategies = nullptr;
    if (!gConfirmed) return false;
    *data = edited;
    return true;
}

}  // namespace host::print
