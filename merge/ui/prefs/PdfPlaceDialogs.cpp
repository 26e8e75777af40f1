/*
 * Runs two dialogs about placed PDF pages. The preferences dialog edits the crop choice and
 * transparency in a copy of the block behind PrefsDialogSource, writes it back on OK and clears
 * the pointer on OK and Cancel alike. The frame dialog works directly on the item in
 * EditControlBoxItem: it shows the frame's page data, checks the typed page and sets the data on
 * OK, while its remove button deletes the data and closes the dialog. EditControlBoxItem must
 * therefore be set before that dialog opens.
 */
#include "ui/prefs/PdfPlaceDialogs.h"

#include <cstdlib>
#include <string>

#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "alerts/Alerts.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "docops/marks/ControlBoxes.h"
#include "docops/marks/ItemMarks.h"
#include "docops/marks/PdfPageNumbers.h"
#include "ui/prefs/PrefsDialogIDs.h"
#include "ui/prefs/PrefsSource.h"

namespace {

// The box can be used only when a crop item other than 0 is chosen. ApplyDialogFields stores the
// box under the same condition, so the two must change together.
void EnableTransparency(const IPanelControlData* panel) {
    EnableWidget(panel, kPdfPlaceTransparentBox, GetDropDownSelection(panel, kPdfPlaceCropPopup) != 0 ? 1 : 0);
}

// The values read are dropped; only the result counts, where 0 means that the frame has page data.
bool FrameHasPdfPage() {
    int32_t page = 1, crop = 0;
    int16_t transparent = 0, json = 0;
    return GetFramePdfPageNumber(EditControlBoxItem, &page, &crop, &transparent, &json) == 0;
}

// The page text as a page number: a whole number from 1; 0 otherwise.
int32_t PageNumberOf(const IPanelControlData* panel) {
    const std::string text = GetWidgetText(panel, kPdfPagePageText).GetUTF8String();
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // 0 can stand for failure because valid pages begin at 1: "0", "-2", "3a" and an empty text
    // all give it.
    if (text.empty() || *end != 0 || value < 1 || value > INT32_MAX) return 0;
    return static_cast<int32_t>(value);
}

}  // namespace

void InstallPdfPageDialog() { OpenControlBoxDialogHook = &OpenPdfPageDialog; }

int16_t OpenPdfPageDialog() {
    OpenPluginDialogEx(kPdfPageDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    return 0;
}

VNCVPDFPlacePrefsDialogController::VNCVPDFPlacePrefsDialogController(IPMUnknown* boss)
    : CDialogController(boss), copy_(NewPrefsCopy()) {}

void VNCVPDFPlacePrefsDialogController::InitializeDialogFields() {
    if (!PrefsDialogSource || !copy_) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    *copy_ = *PrefsDialogSource;
    SelectDropDownItem(panel, kPdfPlaceCropPopup, copy_->pdfPageNumberMode);
    // Only the low byte of pdfPageNumber is the transparency flag; ApplyDialogFields keeps the
    // rest.
    SetWidgetOn(panel, kPdfPlaceTransparentBox, (copy_->pdfPageNumber & 0xFF) != 0);
    EnableTransparency(panel);
}

// A box the crop choice disables keeps the value it had.
void VNCVPDFPlacePrefsDialogController::ApplyDialogFields(WidgetID) {
    VNCVAppPrefsRec* source = PrefsDialogSource;
    // Cleared before the early return, so the pointer is dropped on every path through this
    // method.
    PrefsDialogSource = nullptr;
    if (!source || !copy_) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // A negative selection is stored as item 0, which also leaves the transparency flag as it was.
    copy_->pdfPageNumberMode = std::max(0, GetDropDownSelection(panel, kPdfPlaceCropPopup));
    if (copy_->pdfPageNumberMode != 0) {
        const int16_t on = IsWidgetOn(panel, kPdfPlaceTransparentBox) ? 1 : 0;
        // Replaces the low byte and keeps the high one: 0x0301 with the box off becomes 0x0300.
        copy_->pdfPageNumber = static_cast<int16_t>((copy_->pdfPageNumber & ~0xFF) | on);
    }
    *source = *copy_;
}

void VNCVPDFPlacePrefsDialogController::UserCancelled() { PrefsDialogSource = nullptr; }

void VNCVPDFPlacePrefsDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kPdfPlaceCropPopup, IID_ISTRINGLISTCONTROLDATA);
}

void VNCVPDFPlacePrefsDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kPdfPlaceCropPopup, IID_ISTRINGLISTCONTROLDATA);
}

void VNCVPDFPlacePrefsDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                             IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Recomputed on each message, whatever its source, since the result depends on the popup
    // alone.
    if (panel) EnableTransparency(panel);
}

void VNCVPDFPageDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Starting values of page 1, crop item 0 and no transparency, set before the call because its
    // failure does not stop the widgets from being filled. json is needed only to make the call.
    int32_t page = 1, crop = 0;
    int16_t transparent = 0, json = 0;
    const bool hasData = GetFramePdfPageNumber(EditControlBoxItem, &page, &crop, &transparent, &json) == 0;
    SetWidgetText(panel, kPdfPagePageText, PMString(std::to_string(page).c_str(), PMString::kNoTranslate));
    SelectDropDownItem(panel, kPdfPageCropPopup, crop);
    SetWidgetOn(panel, kPdfPageTransparentBox, transparent != 0);
    EnableWidget(panel, kPdfPageRemoveButton, hasData ? 1 : 0);
}

// A frame told to show page 0 would place nothing at the next merge,
// unseen until the output: such a page is refused where it is typed.
WidgetID VNCVPDFPageDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (PageNumberOf(panel) >= 1) return kInvalidWidgetID;
    ShowErrorAlertCStr("0x1DB400kVNCVPdfPageNumberInvalidKey");
    return kPdfPagePageText;
}

void VNCVPDFPageDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    const int32_t crop = std::max(0, GetDropDownSelection(panel, kPdfPageCropPopup));
    const int16_t transparent = IsWidgetOn(panel, kPdfPageTransparentBox) ? 1 : 0;
    // ValidateDialogFields has refused every text for which PageNumberOf gives 0, so the page set
    // here is at least 1.
    SetPdfPageNumber(EditControlBoxItem, PageNumberOf(panel), &crop, &transparent);
}

void VNCVPDFPageDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kPdfPageRemoveButton, IID_IBOOLEANCONTROLDATA);
}

void VNCVPDFPageDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kPdfPageRemoveButton, IID_IBOOLEANCONTROLDATA);
}

void VNCVPDFPageDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    if (change == kTrueStateMessage && view->GetWidgetID() == kPdfPageRemoveButton) {
        // The data goes at once, without waiting for OK. The dialog then closes and the method
        // returns, because the widgets still show the removed page.
        RemovePdfPageNumber(EditControlBoxItem);
        if (InterfacePtr<IDialog> dialog{this, IID_IDIALOG}) dialog->Close();
        return;
    }
    // Asks the frame itself, so the button follows the stored data and not what has been typed.
    EnableWidget(panel, kPdfPageRemoveButton, FrameHasPdfPage() ? 1 : 0);
}
